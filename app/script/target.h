#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace engine {
class Asset;
class Component;
class ComponentRegistry;
class Engine;
class GameObject;
struct FieldInfo;
}  // namespace engine
struct ScriptStaticClass;

namespace app::script {

// What an `inspect`/`print` target names: an object (of a scene, or a template's root), the
// statics of a class (`@manager`), the device facts (`@device`) or a resource (`res:PATH`).
struct Target {
    enum class Kind { Object, Statics, Device, Resource };
    Kind kind = Kind::Object;
    engine::Handle<engine::GameObject> object;
    const ScriptStaticClass* statics = nullptr;
    std::shared_ptr<engine::Asset> asset;
};

// Resolves a target text: an object path, `@car` and `@camera` (either followed by
// `/child/path`), `@manager`, `@device`, `res:PATH`, each step `>Type.field[i]` (or
// `>field[i]` after `@manager`) following a reference to its object, `/child/path` after a
// step. Throws a status-2 failure naming the part that failed.
Target ResolveTarget(engine::Engine& engine, std::string_view text);

// The object a target names; status 2 when it names something else.
engine::GameObject& ResolveObject(engine::Engine& engine, std::string_view text);

// A component on `object` by its type name, "Type" or "Type#2" for the second one (a subclass
// counts as its registered base too); nullptr when absent.
engine::Component* FindComponent(engine::GameObject& object, std::string_view typeText);

// The registered field of that name on the component's type and its bases, or nullptr.
const engine::FieldInfo* FindField(const engine::ComponentRegistry& registry,
                                   const engine::Component& component, std::string_view name);

// True when the component is of the registered type `typeName` or derives from it.
bool IsOfType(const engine::ComponentRegistry& registry, const engine::Component& component,
              std::string_view typeName);

}  // namespace app::script
