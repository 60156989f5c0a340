#pragma once

#include "engine/base/math/scalar.h"

namespace engine {

// Hue, saturation, brightness and alpha, each in [0, 1]; hue 1 is the same colour as hue 0.
struct HsbColor {
    float h = 0.0f;
    float s = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color& o) const = default;

    static Color lerp(const Color& x, const Color& y, float t) {
        return x + (y - x) * math::clamp01(t);
    }

    // RGB to HSB; hue in [0, 1), a grey has hue 0 and saturation 0. Alpha is carried over.
    HsbColor toHsb() const;
    // HSB to RGB; hue wraps, so hue 1 equals hue 0. Saturation and brightness are clamped.
    static Color fromHsb(const HsbColor& hsb);
    static Color fromHsb(float h, float s, float b, float a = 1.0f) {
        return fromHsb({h, s, b, a});
    }
};

}  // namespace engine
