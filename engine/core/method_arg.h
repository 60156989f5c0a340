#pragma once

#include <string>
#include <variant>

#include "engine/base/math/color.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/core/handle.h"

namespace engine {

class GameObject;
class Component;

// The one argument a method called by name (messages, delayed calls, event listeners, routines
// by name) can take.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Handle<GameObject>,
                               Handle<Component>, Vector2, Vector3, Color, HsbColor>;

// "none", "int", "float", "bool", "string", "object", "component", "Vector2", "Vector3",
// "Color", "HsbColor".
const char* methodArgTypeName(std::size_t variantIndex);

}  // namespace engine
