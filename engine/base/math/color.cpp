/*
 * Converts between RGB and HSB by splitting the hue circle into six sectors, each a sixth of a
 * turn wide.
 */
#include "engine/base/math/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

HsbColor Color::toHsb() const {
    const float maxC = std::max({r, g, b});
    const float minC = std::min({r, g, b});
    const float delta = maxC - minC;
    HsbColor out{0.0f, 0.0f, maxC, a};
    // Black and greys leave here, which also keeps both divisions below from dividing by zero.
    if (maxC <= 0.0f || delta <= 0.0f) {
        return out;
    }
    out.s = delta / maxC;
    float h;
    if (r == maxC) {
        h = (g - b) / delta;
    } else if (g == maxC) {
        h = 2.0f + (b - r) / delta;
    } else {
        h = 4.0f + (r - g) / delta;
    }
    h /= 6.0f;
    // Red 1, green 0, blue 0.5 gives -0.5 / 6, about -0.083, which wraps to 0.917.
    if (h < 0.0f) {
        h += 1.0f;
    }
    // Adding 1 to a tiny negative hue can round to exactly 1.
    if (h >= 1.0f) {
        h -= 1.0f;
    }
    out.h = h;
    return out;
}

Color Color::fromHsb(const HsbColor& hsb) {
    const float s = math::clamp01(hsb.s);
    const float v = math::clamp01(hsb.b);
    float h = hsb.h - std::floor(hsb.h);  // wraps, so 1 == 0
    // An infinite or NaN hue arrives here as NaN and is treated as 0.
    if (!std::isfinite(h)) {
        h = 0.0f;
    }
    const float scaled = h * 6.0f;
    // Rounding can make h exactly 1, so 6 is held to sector 5.
    const int sector = std::min(5, static_cast<int>(scaled));
    const float f = scaled - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, hsb.a};
        case 1:
            return {q, v, p, hsb.a};
        case 2:
            return {p, v, t, hsb.a};
        case 3:
            return {p, q, v, hsb.a};
        case 4:
            return {t, p, v, hsb.a};
        default:
            return {v, p, q, hsb.a};
    }
}

}  // namespace engine
