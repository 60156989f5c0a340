/*
 * Evaluates easing curves on progress from 0 to 1 and translates between curves and their content
 * names. Evaluation clamps its input and settles both ends before choosing a formula, so the
 * formulas deal only with values strictly between. One table serves both name lookups, which keeps
 * reading and writing names consistent.
 */
#include "engine/media/tween/ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/math/scalar.h"

namespace engine {

namespace {

// A curve needs an entry here to be found by name; easeName reports one without an entry as
// "linear".
constexpr std::array<std::pair<Ease, std::string_view>, 13> kNames{{
    {Ease::Linear, "linear"},
    {Ease::InQuad, "easeInQuad"},
    {Ease::OutQuad, "easeOutQuad"},
    {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},
    {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InSine, "easeInSine"},
    {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},
    {Ease::OutExpo, "easeOutExpo"},
    {Ease::InOutExpo, "easeInOutExpo"},
}};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: std::tolower is undefined for negative values, which a plain
               // char can hold.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    t = math::clamp01(t);
    // The ends are exact for every curve, so a finished tween lands on its end value.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    constexpr float kHalfPi = math::kPi * 0.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The halves meet at 0.5, where both give 0.5. At 0.75 the second gives 1 - 2 * 0.25 *
            // 0.25 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) {
                // Same join as the quadratic: 4 * 0.125 = 0.5 at the middle.
                return 4.0f * t * t * t;
            }
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * math::kPi));
        case Ease::InExpo:
            // Close to 0 this tends to 2^-10, about 0.001, and not to 0; the early return above
            // supplies the exact start.
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            // Most of the change comes early: at 0.5 it is already 1 - 2^-5, about 0.97. It would
            // stop near 0.999 at the end without the early return for 1.
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            // Each half is a scaled exponential, and both reach 0.5 at the middle, where the
            // exponent is 0.
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    }
    // Reached only by a value outside the cases above, which then runs linearly.
    return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [ease, text] : kNames) {
        // The whole name must match apart from case, so "inQuad" without its "ease" is not found.
        if (equalsIgnoreCase(name, text)) {
            return ease;
        }
    }
    return std::nullopt;
}

std::string_view easeName(Ease ease) {
    for (const auto& [e, text] : kNames) {
        if (e == ease) {
            return text;
        }
    }
    return "linear";
}

}  // namespace engine
