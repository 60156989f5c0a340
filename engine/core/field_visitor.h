#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <typeindex>

#include "engine/base/math/color.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"

namespace engine {

class Asset;
class Component;
class GameObject;
struct RecordType;

// Receives the current value of one registered field, typed, so that inspection tools read
// every field through the registry instead of knowing each component. References arrive as
// their target, or nullptr when empty or dead.
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void visitBool(bool value) = 0;
    virtual void visitInt(std::int64_t value) = 0;
    virtual void visitFloat(float value) = 0;
    virtual void visitText(std::string_view value) = 0;
    virtual void visitVector2(const Vector2& value) = 0;
    virtual void visitVector3(const Vector3& value) = 0;
    virtual void visitRotation(const Quaternion& value) = 0;
    virtual void visitColor(const Color& value) = 0;
    virtual void visitHsbColor(const HsbColor& value) = 0;
    virtual void visitEnum(std::type_index type, std::int64_t value) = 0;
    virtual void visitObject(const GameObject* target) = 0;
    virtual void visitComponent(const Component* target) = 0;
    virtual void visitAsset(const Asset* target) = 0;
    // `type` is null for a record type nobody registered.
    virtual void visitRecord(const RecordType* type, const void* record) = 0;
    // `element(i, visitor)` visits entry i.
    virtual void visitList(std::size_t size,
                           const std::function<void(std::size_t, FieldVisitor&)>& element) = 0;
    virtual void visitEventList(std::size_t persistentListeners) = 0;
};

}  // namespace engine
