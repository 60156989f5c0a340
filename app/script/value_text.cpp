/*
 * Turns engine values into the text scripts read, as lines of key and text. FieldLines starts the
 * walk: the field's own visit function calls the visitor method for its kind, which formats the
 * value and appends a line under the visitor's key. Records go back through FieldLines and lists
 * through a nested visitor, each with a longer key, so the nesting of a value can be read from its
 * keys.
 */
#include "app/script/value_text.h"

#include "app/script/object_path.h"
#include "engine/base/format.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace app::script {
namespace {

// The braced list needs at least one argument, all of one type. Tuple(1.0f, -0.0f) gives "(1, 0)",
// since the parts go through FloatText.
template <class... F>
std::string Tuple(F... values) {
    std::string out = "(";
    bool first = true;
    for (float v : {values...}) {
        out += (first ? "" : ", ") + FloatText(v);
        first = false;
    }
    return out + ")";
}

}  // namespace

std::string FloatText(float value) {
    // -0 reads as 0 in every other text of the game; keep it so here.
    return engine::formatFloat(value == 0.0f ? 0.0f : value);
}

std::string Vector3Text(const engine::Vector3& value) {
    return Tuple(value.x, value.y, value.z);
}

std::string Float3Text(float value) {
    return engine::formatNumber(value, "F3");
}

std::string Vector3Text3(const engine::Vector3& value) {
    return "(" + Float3Text(value.x) + ", " + Float3Text(value.y) + ", " + Float3Text(value.z) +
           ")";
}

std::vector<ValueLine> FieldLines(const engine::FieldInfo& field, const void* owner,
                                  const engine::ComponentRegistry& registry,
                                  const std::string& key) {
    return ValueLines(registry, key, [&](engine::FieldVisitor& visitor) {
        // A field without a visit function yields no lines, so callers must cope with an empty
        // result.
        if (field.visit) {
            field.visit(owner, visitor, registry);
        }
    });
}

void ValueLineVisitor::visitBool(bool value) {
    line(engine::formatBool(value));
}
void ValueLineVisitor::visitInt(std::int64_t value) {
    line(engine::formatInt(value));
}
void ValueLineVisitor::visitFloat(float value) {
    line(FloatText(value));
}
void ValueLineVisitor::visitText(std::string_view value) {
    line(std::string(value));
}
void ValueLineVisitor::visitVector2(const engine::Vector2& value) {
    line(Tuple(value.x, value.y));
}
void ValueLineVisitor::visitVector3(const engine::Vector3& value) {
    line(Vector3Text(value));
}
void ValueLineVisitor::visitRotation(const engine::Quaternion& value) {
    line(Vector3Text(value.eulerAngles()));
}
void ValueLineVisitor::visitColor(const engine::Color& value) {
    line(Tuple(value.r, value.g, value.b, value.a));
}
void ValueLineVisitor::visitHsbColor(const engine::HsbColor& value) {
    line(Tuple(value.h, value.s, value.b, value.a));
}
void ValueLineVisitor::visitEnum(std::type_index type, std::int64_t value) {
    const std::string* name = registry_.enumName(type, value);
    // A value the registry has no name for still gets a line, with its number as the text.
    line(name ? *name : engine::formatInt(value));
}
void ValueLineVisitor::visitObject(const engine::GameObject* target) {
    line(target ? ObjectPathOf(*target) : "null");
}
void ValueLineVisitor::visitComponent(const engine::Component* target) {
    // The text is the path of the owning object, so two components on one object read the same.
    line(target ? ObjectPathOf(target->gameObject()) : "null");
}
void ValueLineVisitor::visitAsset(const engine::Asset* target) {
    if (!target) {
        line("null");
    } else {
        // A run-time asset (an own copy of a material) has no path; its name tells it apart.
        line(!target->path().empty() ? target->path() : target->name());
    }
}
void ValueLineVisitor::visitRecord(const engine::RecordType* type, const void* record) {
    if (!type) {
        line("(unregistered record)");
        return;
    }
    // Member x of a record under key "a.pos" is listed as "a.pos.x". A type without fields adds no
    // line.
    for (const engine::FieldInfo& member : type->fields) {
        for (ValueLine& l : FieldLines(member, record, registry_, key_ + "." + member.name)) {
            out_.push_back(std::move(l));
        }
    }
}
void ValueLineVisitor::visitList(std::size_t size,
                                 const std::function<void(std::size_t, FieldVisitor&)>& element) {
    // The "[]" line keeps the key of an empty list present, so a lookup by key still finds it.
    if (size == 0) {
        line("[]");
        return;
    }
    for (std::size_t i = 0; i < size; ++i) {
        // The nested visitor appends to the same out_, which keeps the entries in index order. Key
        // "a" gives "a[0]", "a[1]", and an entry that is a record gives "a[0].member".
        ValueLineVisitor entry(registry_, key_ + "[" + std::to_string(i) + "]", out_);
        element(i, entry);
    }
}
void ValueLineVisitor::visitEventList(std::size_t persistentListeners) {
    line(std::to_string(persistentListeners) + " listeners");
}

}  // namespace app::script
