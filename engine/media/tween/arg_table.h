#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/math/vector3.h"
#include "engine/media/tween/ease.h"

namespace engine {

// The argument table of a move or rotate, written the way the menus spell them:
//   {{"y", 1.0f}, {"time", 1.0f}, {"islocal", true}, {"easetype", "easeInOutCubic"}}
using ArgValue = std::variant<float, int, bool, std::string, Vector3>;
using ArgTable = std::vector<std::pair<std::string, ArgValue>>;

enum class ArgLoop { None, PingPong, Loop };

// What a table asks for. Only the named axes move; "position" or "rotation" names all three.
struct ArgTweenSpec {
    std::optional<float> x, y, z;
    float time = 1.0f;
    float delay = 0.0f;
    // With no easing named the curve is an exponential ease-out.
    Ease ease = Ease::OutExpo;
    ArgLoop loop = ArgLoop::None;
    bool isLocal = false;
};

// Reads the keys "x", "y", "z", "position", "rotation", "time", "delay", "easetype" (or
// "ease"), "looptype" ("none", "pingPong", "loop") and "islocal", any case. Unknown keys, wrong
// value types and unknown easing or loop names are skipped and described in 'problems'.
ArgTweenSpec parseArgTable(const ArgTable& table, std::vector<std::string>* problems = nullptr);

// The position at eased factor f between 'from' and the tween's target: unnamed axes keep
// their 'from' value.
Vector3 argTweenPosition(const Vector3& from, const ArgTweenSpec& spec, float f);
// The Euler angles at eased factor f: each named axis turns the short way round towards its
// target angle; unnamed axes keep their 'from' angle.
Vector3 argTweenEuler(const Vector3& fromEuler, const ArgTweenSpec& spec, float f);

}  // namespace engine
