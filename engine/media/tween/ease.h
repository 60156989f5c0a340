#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Easing curves shared by both tween libraries. Each maps progress t in [0, 1] to a factor that
// is 0 at t = 0 and 1 at t = 1.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
};

float evaluateEase(Ease ease, float t);

// Names as content and the argument-table library spell them: "linear", "easeInQuad",
// "easeOutQuad", "easeInOutQuad", "easeInCubic", ..., "easeInOutExpo" (any case). Empty when
// unknown.
std::optional<Ease> easeFromName(std::string_view name);
std::string_view easeName(Ease ease);

// How a looping tween starts its next cycle: again from the start, or back from the end.
enum class LoopType { Restart, PingPong };

}  // namespace engine
