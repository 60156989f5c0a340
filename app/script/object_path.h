#pragma once

#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app::script {

// An object path of a script: "Root/Child/Grandchild", where a segment "Name[n]" takes the n-th
// object of that name (from 0) among its siblings. Searched in every loaded scene and among
// the objects kept across loads, inactive objects included; the first match in scene order
// wins.
struct ObjectPathResult {
    engine::Handle<engine::GameObject> object;
    // When nothing matched: why, naming the part of the path that failed.
    std::string problem;
};
ObjectPathResult FindObjectPath(engine::Engine& engine, std::string_view path);

// The same search below `from` (a path relative to it).
ObjectPathResult FindChildPath(engine::GameObject& from, std::string_view path);

// The path that finds `object` again: names from the root, with "[n]" on a segment that has an
// earlier sibling of the same name.
std::string ObjectPathOf(const engine::GameObject& object);

}  // namespace app::script
