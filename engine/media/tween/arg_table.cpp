/*
 * Turns a loosely typed argument table into a tween spec and works out the pose that spec gives at
 * an eased factor. Parsing starts from the spec's defaults and overwrites a field when an entry is
 * valid, so a bad entry costs that one setting and not the tween. The two pose functions keep no
 * state: the caller supplies the start pose and the factor, and an axis without a target comes
 * back unchanged.
 */
#include "engine/media/tween/arg_table.h"

#include <algorithm>

#include "engine/base/math/scalar.h"
#include "engine/media/lower_case.h"

namespace engine {

namespace {

// Whole numbers written as int are accepted too. A bool is not converted, so {"x", true} is
// reported as a problem.
std::optional<float> asFloat(const ArgValue& value) {
    if (const auto* f = std::get_if<float>(&value)) {
        return *f;
    }
    if (const auto* i = std::get_if<int>(&value)) {
        return static_cast<float>(*i);
    }
    return std::nullopt;
}

}  // namespace

ArgTweenSpec parseArgTable(const ArgTable& table, std::vector<std::string>* problems) {
    ArgTweenSpec spec;
    const auto problem = [&](std::string text) {
        if (problems != nullptr) {
            problems->push_back(std::move(text));
        }
    };
    // Entries apply in table order and later ones win: "position" followed by "y" changes just y,
    // while "y" followed by "position" loses the y.
    for (const auto& [rawKey, value] : table) {
        // Matching uses the lower-case key; messages quote the key as it was written.
        const std::string key = lowerCase(rawKey);
        if (key == "x" || key == "y" || key == "z" || key == "time" || key == "delay") {
            const auto number = asFloat(value);
            if (!number) {
                problem("argument '" + rawKey + "' needs a number");
                continue;
            }
            if (key == "x") {
                spec.x = number;
            } else if (key == "y") {
                spec.y = number;
            } else if (key == "z") {
                spec.z = number;
            } else if (key == "time") {
                // A negative time becomes 0, which ArgTweens treats as ending on its first step.
                spec.time = std::max(0.0f, *number);
            } else {
                spec.delay = std::max(0.0f, *number);
            }
        } else if (key == "position" || key == "rotation") {
            const auto* v = std::get_if<Vector3>(&value);
            if (v == nullptr) {
                problem("argument '" + rawKey + "' needs a vector");
                continue;
            }
            spec.x = v->x;
            spec.y = v->y;
            spec.z = v->z;
        } else if (key == "easetype" || key == "ease") {
            const auto* name = std::get_if<std::string>(&value);
            // A value that is not a string takes the same path as an unknown name, and the easing
            // set so far stays.
            const auto ease = name != nullptr ? easeFromName(*name) : std::nullopt;
            if (!ease) {
                problem("unknown easing in argument '" + rawKey + "'");
                continue;
            }
            spec.ease = *ease;
        } else if (key == "looptype") {
            const auto* name = std::get_if<std::string>(&value);
            const std::string loop = name != nullptr ? lowerCase(*name) : std::string();
            if (loop == "none") {
                spec.loop = ArgLoop::None;
            } else if (loop == "pingpong") {
                spec.loop = ArgLoop::PingPong;
            } else if (loop == "loop") {
                spec.loop = ArgLoop::Loop;
            } else {
                problem("unknown loop type in argument '" + rawKey + "'");
            }
        } else if (key == "islocal") {
            const auto* flag = std::get_if<bool>(&value);
            if (flag == nullptr) {
                problem("argument '" + rawKey + "' needs a bool");
                continue;
            }
            spec.isLocal = *flag;
        } else {
            problem("unknown argument '" + rawKey + "'");
        }
    }
    return spec;
}

Vector3 argTweenPosition(const Vector3& from, const ArgTweenSpec& spec, float f) {
    const auto axis = [f](float a, const std::optional<float>& to) {
        if (!to) {
            return a;
        }
        // Interpolation can miss the target by a rounding error, so factor 1 returns the target
        // itself.
        return f == 1.0f ? *to : math::lerpUnclamped(a, *to, f);  // the end exactly
    };
    return {axis(from.x, spec.x), axis(from.y, spec.y), axis(from.z, spec.z)};
}

Vector3 argTweenEuler(const Vector3& fromEuler, const ArgTweenSpec& spec, float f) {
    const auto axis = [f](float a, const std::optional<float>& to) {
        // The signed difference picks the short way: from 350 to 10 it is +20, so factor 0.5 gives
        // 360 and factor 1 gives 370. The result is the same angle as the target but is not
        // wrapped back to 10.
        return to ? a + math::deltaAngle(a, *to) * f : a;
    };
    return {axis(fromEuler.x, spec.x), axis(fromEuler.y, spec.y), axis(fromEuler.z, spec.z)};
}

}  // namespace engine
