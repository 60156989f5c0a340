#pragma once

#include <string>
#include <vector>

#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/core/field_visitor.h"

namespace engine {
class ComponentRegistry;
struct FieldInfo;
}  // namespace engine

namespace app::script {

// One line of `inspect`: the key and the value text.
struct ValueLine {
    std::string key;
    std::string text;
};

// The value text scripts read: floats as the shortest text that reads back to the same
// float32, "(x, y, z)" vectors and "(r, g, b, a)" colours, rotations as Euler angles in
// [0, 360), True/False, enumerations by name, references as the target's path or "null",
// assets by resource path. A record gives one line per member ("key.member"), a list one line
// per entry ("key[i]"), or "[]" when empty.
std::vector<ValueLine> FieldLines(const engine::FieldInfo& field, const void* owner,
                                  const engine::ComponentRegistry& registry,
                                  const std::string& key);

// Lines of a value handed over by `visit(visitor)`.
template <class Visit>
std::vector<ValueLine> ValueLines(const engine::ComponentRegistry& registry, const std::string& key,
                                  Visit&& visit);

std::string FloatText(float value);
std::string Vector3Text(const engine::Vector3& value);
// Three decimals, for `print`.
std::string Float3Text(float value);
std::string Vector3Text3(const engine::Vector3& value);

// Collects value lines; public so that tables outside the registry (the statics of a class)
// use the same text.
class ValueLineVisitor : public engine::FieldVisitor {
  public:
    ValueLineVisitor(const engine::ComponentRegistry& registry, std::string key,
                     std::vector<ValueLine>& out)
        : registry_(registry), key_(std::move(key)), out_(out) {}

    void visitBool(bool value) override;
    void visitInt(std::int64_t value) override;
    void visitFloat(float value) override;
    void visitText(std::string_view value) override;
    void visitVector2(const engine::Vector2& value) override;
    void visitVector3(const engine::Vector3& value) override;
    void visitRotation(const engine::Quaternion& value) override;
    void visitColor(const engine::Color& value) override;
    void visitHsbColor(const engine::HsbColor& value) override;
    void visitEnum(std::type_index type, std::int64_t value) override;
    void visitObject(const engine::GameObject* target) override;
    void visitComponent(const engine::Component* target) override;
    void visitAsset(const engine::Asset* target) override;
    void visitRecord(const engine::RecordType* type, const void* record) override;
    void visitList(std::size_t size,
                   const std::function<void(std::size_t, FieldVisitor&)>& element) override;
    void visitEventList(std::size_t persistentListeners) override;

  private:
    void line(std::string text) { out_.push_back({key_, std::move(text)}); }

    const engine::ComponentRegistry& registry_;
    std::string key_;
    std::vector<ValueLine>& out_;
};

template <class Visit>
std::vector<ValueLine> ValueLines(const engine::ComponentRegistry& registry, const std::string& key,
                                  Visit&& visit) {
    std::vector<ValueLine> out;
    ValueLineVisitor visitor(registry, key, out);
    visit(visitor);
    return out;
}

}  // namespace app::script
