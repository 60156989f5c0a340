#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/math/color.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/field_visitor.h"
#include "engine/core/handle.h"
#include "engine/core/method_arg.h"
#include "engine/core/routine.h"

namespace engine {

class ComponentRegistry;
class Engine;
class EventList;
class GameObject;
class Transform;

ComponentRegistry& registryOf(Engine& engine);

// ---------------------------------------------------------------------------------------------
// What field readers get from the content loader: reference resolution and messages that name
// the file and the field being read.
class FieldReader {
  public:
    virtual ~FieldReader() = default;

    // {"ref": id} to an object of the same file, or {"asset": path} to a template's root; null
    // for none. A reference that names nothing warns and gives an empty handle.
    virtual Handle<GameObject> objectRef(const Json& ref) = 0;
    // {"ref": id} to a component (or an object: its first matching component) of the same
    // file, or {"asset": path}: the first matching component on a template's root.
    virtual Handle<Component> componentRef(const Json& ref, bool (*matches)(const Component&)) = 0;
    // {"asset": path} or a bare path string.
    virtual std::shared_ptr<Asset> assetRef(const Json& ref, bool (*matches)(const Asset&)) = 0;

    virtual void warning(std::string_view text) = 0;
    virtual void error(std::string_view text) = 0;
    virtual const ComponentRegistry& registry() const = 0;

    // "content/scenes/Garage.json", and the field path being read ("CarSpot.wheels[2].size").
    virtual std::string where() const = 0;
    void pushField(std::string_view name);
    void popField();

  protected:
    std::vector<std::string> fieldPath_;
};

// What field copies get while instantiating: the source-to-copy map of the cloned hierarchy.
class CloneMap {
  public:
    virtual ~CloneMap() = default;
    // The copy of a source object / component, or nullptr when it lies outside the source.
    virtual GameObject* mapObject(const GameObject* source) const = 0;
    virtual Component* mapComponent(const Component* source) const = 0;
    virtual const ComponentRegistry& registry() const = 0;
};

void remapHandle(Handle<GameObject>& handle, const CloneMap& map);
void remapHandle(Handle<Transform>& handle, const CloneMap& map);
void remapHandle(Handle<Component>& handle, const CloneMap& map);
template <class T>
void remapHandle(Handle<T>& handle, const CloneMap& map) {
    Handle<Component> base = handle;
    remapHandle(base, map);
    handle = handleCast<T>(base);
}

struct RecordType;
const RecordType* findRecordType(const ComponentRegistry& registry, std::type_index type);
bool readRecord(const RecordType& type, void* record, const Json& json, FieldReader& reader);
void remapRecord(const RecordType& type, void* record, const CloneMap& map);
std::optional<std::int64_t> enumValueOf(const ComponentRegistry& registry, std::type_index type,
                                        const Json& json);

// ---------------------------------------------------------------------------------------------
// Field types. read() returns false for JSON of the wrong type (the caller logs it and keeps
// the default); remap() rewrites references into a cloned hierarchy.
template <class T, class Enable = void>
struct FieldTraits {
    // Anything else is a nested record registered with ComponentRegistry::record<T>().
    static constexpr bool kHasReferences = true;
    static const char* typeName() { return "record"; }
    static bool read(const Json& json, T& out, FieldReader& reader) {
        const RecordType* type = findRecordType(reader.registry(), typeid(T));
        if (!type) {
            reader.error("record type " + detail::readableTypeName(typeid(T)) +
                         " is not registered");
            return true;
        }
        return readRecord(*type, &out, json, reader);
    }
    static void remap(T& value, const CloneMap& map) {
        if (const RecordType* type = findRecordType(map.registry(), typeid(T))) {
            remapRecord(*type, &value, map);
        }
    }
    static void visit(const T& value, FieldVisitor& visitor, const ComponentRegistry& registry) {
        visitor.visitRecord(findRecordType(registry, typeid(T)), &value);
    }
};

template <class T>
struct PlainFieldTraits {
    static constexpr bool kHasReferences = false;
    static void remap(T&, const CloneMap&) {}
};

// Visits a plain value through the visitor call of its type.
void visitPlain(bool value, FieldVisitor& visitor);
void visitPlain(int value, FieldVisitor& visitor);
void visitPlain(float value, FieldVisitor& visitor);
void visitPlain(const std::string& value, FieldVisitor& visitor);
void visitPlain(const Vector2& value, FieldVisitor& visitor);
void visitPlain(const Vector3& value, FieldVisitor& visitor);
void visitPlain(const Quaternion& value, FieldVisitor& visitor);
void visitPlain(const Color& value, FieldVisitor& visitor);
void visitPlain(const HsbColor& value, FieldVisitor& visitor);

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool> {
    static void visit(const bool& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "bool"; }
    static bool read(const Json& json, bool& out, FieldReader& reader);
};
template <>
struct FieldTraits<int> : PlainFieldTraits<int> {
    static void visit(const int& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "int"; }
    static bool read(const Json& json, int& out, FieldReader& reader);
};
template <>
struct FieldTraits<float> : PlainFieldTraits<float> {
    static void visit(const float& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "float"; }
    static bool read(const Json& json, float& out, FieldReader& reader);
};
template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string> {
    static void visit(const std::string& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "string"; }
    static bool read(const Json& json, std::string& out, FieldReader& reader);
};
template <>
struct FieldTraits<Vector2> : PlainFieldTraits<Vector2> {
    static void visit(const Vector2& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "Vector2"; }
    static bool read(const Json& json, Vector2& out, FieldReader& reader);
};
template <>
struct FieldTraits<Vector3> : PlainFieldTraits<Vector3> {
    static void visit(const Vector3& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "Vector3"; }
    static bool read(const Json& json, Vector3& out, FieldReader& reader);
};
template <>
struct FieldTraits<Quaternion> : PlainFieldTraits<Quaternion> {
    static void visit(const Quaternion& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "rotation"; }
    static bool read(const Json& json, Quaternion& out, FieldReader& reader);
};
template <>
struct FieldTraits<Color> : PlainFieldTraits<Color> {
    static void visit(const Color& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "Color"; }
    static bool read(const Json& json, Color& out, FieldReader& reader);
};
template <>
struct FieldTraits<HsbColor> : PlainFieldTraits<HsbColor> {
    static void visit(const HsbColor& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitPlain(value, visitor);
    }
    static const char* typeName() { return "HsbColor"; }
    static bool read(const Json& json, HsbColor& out, FieldReader& reader);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainFieldTraits<E> {
    static const char* typeName() { return "enum"; }
    static bool read(const Json& json, E& out, FieldReader& reader) {
        const auto value = enumValueOf(reader.registry(), typeid(E), json);
        if (!value) {
            return false;
        }
        out = static_cast<E>(*value);
        return true;
    }
    static void visit(const E& value, FieldVisitor& visitor, const ComponentRegistry&) {
        visitor.visitEnum(typeid(E), static_cast<std::int64_t>(value));
    }
};

template <>
struct FieldTraits<Handle<GameObject>> {
    static constexpr bool kHasReferences = true;
    static const char* typeName() { return "object reference"; }
    static bool read(const Json& json, Handle<GameObject>& out, FieldReader& reader);
    static void remap(Handle<GameObject>& h, const CloneMap& map) { remapHandle(h, map); }
    static void visit(const Handle<GameObject>& h, FieldVisitor& visitor,
                      const ComponentRegistry&) {
        visitor.visitObject(h.get());
    }
};
template <>
struct FieldTraits<Handle<Transform>> {
    static constexpr bool kHasReferences = true;
    static const char* typeName() { return "transform reference"; }
    static bool read(const Json& json, Handle<Transform>& out, FieldReader& reader);
    static void remap(Handle<Transform>& h, const CloneMap& map) { remapHandle(h, map); }
    static void visit(const Handle<Transform>& h, FieldVisitor& visitor, const ComponentRegistry&);
};
template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr bool kHasReferences = true;
    static const char* typeName() { return "component reference"; }
    static bool read(const Json& json, Handle<C>& out, FieldReader& reader) {
        if (!json.is_null() && !json.is_object()) {
            return false;
        }
        out = handleCast<C>(reader.componentRef(json, [](const Component& c) {
            if constexpr (std::is_same_v<C, Component>) {
                return true;  // any component
            } else {
                return dynamic_cast<const C*>(&c) != nullptr;
            }
        }));
        return true;
    }
    static void remap(Handle<C>& h, const CloneMap& map) { remapHandle(h, map); }
    static void visit(const Handle<C>& h, FieldVisitor& visitor, const ComponentRegistry&) {
        visitor.visitComponent(h.get());
    }
};
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    // Assets are shared, never copied: a clone points at the same asset.
    static constexpr bool kHasReferences = false;
    static const char* typeName() { return "asset reference"; }
    static bool read(const Json& json, std::shared_ptr<A>& out, FieldReader& reader) {
        if (!json.is_null() && !json.is_object() && !json.is_string()) {
            return false;
        }
        out = std::dynamic_pointer_cast<A>(reader.assetRef(
            json, [](const Asset& a) { return dynamic_cast<const A*>(&a) != nullptr; }));
        return true;
    }
    static void remap(std::shared_ptr<A>&, const CloneMap&) {}
    static void visit(const std::shared_ptr<A>& a, FieldVisitor& visitor,
                      const ComponentRegistry&) {
        visitor.visitAsset(a.get());
    }
};
template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr bool kHasReferences = FieldTraits<T>::kHasReferences;
    static const char* typeName() { return "array"; }
    static bool read(const Json& json, std::vector<T>& out, FieldReader& reader) {
        if (!json.is_array()) {
            return false;
        }
        std::vector<T> values(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            reader.pushField("[" + std::to_string(i) + "]");
            const bool ok = FieldTraits<T>::read(json[i], values[i], reader);
            if (!ok) {
                // Reported here, naming the entry; the whole array keeps its default.
                reader.error(std::string("expected ") + FieldTraits<T>::typeName() + ", got " +
                             jsonExcerpt(json[i]) + "; the array keeps its default");
            }
            reader.popField();
            if (!ok) {
                return true;
            }
        }
        out = std::move(values);
        return true;
    }
    static void remap(std::vector<T>& values, const CloneMap& map) {
        for (T& v : values) {
            FieldTraits<T>::remap(v, map);
        }
    }
    static void visit(const std::vector<T>& values, FieldVisitor& visitor,
                      const ComponentRegistry& registry) {
        visitor.visitList(values.size(), [&](std::size_t i, FieldVisitor& element) {
            FieldTraits<T>::visit(values[i], element, registry);
        });
    }
};
template <>
struct FieldTraits<EventList> {
    static constexpr bool kHasReferences = true;
    static const char* typeName() { return "event list"; }
    static bool read(const Json& json, EventList& out, FieldReader& reader);
    static void remap(EventList& list, const CloneMap& map);
    static void visit(const EventList& list, FieldVisitor& visitor, const ComponentRegistry&);
};

// ---------------------------------------------------------------------------------------------
// Field tables.
// A field without `read` is run-time state: inspectors see it, content and copies do not.
struct FieldInfo {
    std::string name;
    const char* typeName = "";
    // `owner` is the Component* of a component, the record itself for a record, the Asset* of
    // an asset.
    std::function<bool(void* owner, const Json& json, FieldReader& reader)> read;
    std::function<void(void* target, const void* source)> copy;
    std::function<void(void* owner, const CloneMap& map)> remap;  // empty when no references
    // Hands the current value to an inspector.
    std::function<void(const void* owner, FieldVisitor& visitor, const ComponentRegistry& registry)>
        visit;
};
using FieldTable = std::vector<FieldInfo>;

// Reads the members of a JSON object into fields (of a component, record or asset): unknown
// members warn, members of the wrong type log an error and keep the default.
void readFieldTable(const std::vector<const FieldInfo*>& fields, void* owner, const Json& json,
                    FieldReader& reader);

// The plausible values of a number read from content. A value outside them, or not finite, is
// logged (naming the object and field) and the field keeps its default: the constructor's
// value. Bounds exist where a wild value would hang, exhaust memory or poison a simulation.
struct FieldRange {
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
};
// A duration the game waits on: finite and at most an hour (values below zero keep the
// meaning each reader gives them).
inline constexpr FieldRange kDurationRange{-std::numeric_limits<double>::max(), 3600.0};

// Logs a value refused by its FieldRange.
void reportOutOfRange(const Json& json, const FieldRange& range, FieldReader& reader);

// Sets one field of `owner` from JSON as content would (tools, scripts); references cannot be
// given this way. Returns false (logged) when the value does not fit or the field is state.
bool setFieldFromJson(const ComponentRegistry& registry, const FieldInfo& field, void* owner,
                      const Json& json);

template <class Owner, class Base, class V>
FieldInfo makeField(std::string_view name, V Owner::*member,
                    std::optional<FieldRange> range = std::nullopt) {
    static_assert(std::is_default_constructible_v<V>, "field types must be default-constructible");
    FieldInfo f;
    f.name = std::string(name);
    f.typeName = FieldTraits<V>::typeName();
    auto ownerOf = [](void* p) -> Owner& {
        if constexpr (std::is_same_v<Base, void>) {
            return *static_cast<Owner*>(p);
        } else {
            return static_cast<Owner&>(*static_cast<Base*>(p));
        }
    };
    if constexpr (std::is_arithmetic_v<V>) {
        if (range) {
            f.read = [member, ownerOf, r = *range](void* owner, const Json& json,
                                                   FieldReader& reader) {
                V value = ownerOf(owner).*member;
                if (!FieldTraits<V>::read(json, value, reader)) {
                    return false;
                }
                const double d = static_cast<double>(value);
                if (std::isfinite(d) && d >= r.min && d <= r.max) {
                    ownerOf(owner).*member = value;
                } else {
                    reportOutOfRange(json, r, reader);
                }
                return true;
            };
        }
    }
    if (!f.read) {
        f.read = [member, ownerOf](void* owner, const Json& json, FieldReader& reader) {
            return FieldTraits<V>::read(json, ownerOf(owner).*member, reader);
        };
    }
    f.copy = [member, ownerOf](void* target, const void* source) {
        ownerOf(target).*member = ownerOf(const_cast<void*>(source)).*member;
    };
    f.visit = [member, ownerOf](const void* owner, FieldVisitor& visitor,
                                const ComponentRegistry& registry) {
        FieldTraits<V>::visit(ownerOf(const_cast<void*>(owner)).*member, visitor, registry);
    };
    if constexpr (FieldTraits<V>::kHasReferences) {
        f.remap = [member, ownerOf](void* owner, const CloneMap& map) {
            FieldTraits<V>::remap(ownerOf(owner).*member, map);
        };
    }
    return f;
}

// ---------------------------------------------------------------------------------------------
// Methods and routines callable by name.
namespace detail {

template <class P>
struct MethodParam;
template <class P, std::size_t I>
struct DirectParam {
    static constexpr std::size_t kIndex = I;
    static std::optional<P> from(const MethodArg& arg) {
        if (arg.index() == I) {
            return std::get<I>(arg);
        }
        return std::nullopt;
    }
};
template <>
struct MethodParam<int> : DirectParam<int, 1> {};
template <>
struct MethodParam<float> {
    static constexpr std::size_t kIndex = 2;
    // An int argument widens to float.
    static std::optional<float> from(const MethodArg& arg) {
        if (const float* f = std::get_if<float>(&arg)) {
            return *f;
        }
        if (const int* i = std::get_if<int>(&arg)) {
            return static_cast<float>(*i);
        }
        return std::nullopt;
    }
};
template <>
struct MethodParam<bool> : DirectParam<bool, 3> {};
template <>
struct MethodParam<std::string> : DirectParam<std::string, 4> {};
template <>
struct MethodParam<std::string_view> {
    static constexpr std::size_t kIndex = 4;
    static std::optional<std::string_view> from(const MethodArg& arg) {
        if (const std::string* s = std::get_if<std::string>(&arg)) {
            return std::string_view(*s);
        }
        return std::nullopt;
    }
};
template <>
struct MethodParam<Handle<GameObject>> : DirectParam<Handle<GameObject>, 5> {};
template <>
struct MethodParam<Handle<Component>> : DirectParam<Handle<Component>, 6> {};
template <>
struct MethodParam<Vector2> : DirectParam<Vector2, 7> {};
template <>
struct MethodParam<Vector3> : DirectParam<Vector3, 8> {};
template <>
struct MethodParam<Color> : DirectParam<Color, 9> {};
template <>
struct MethodParam<HsbColor> : DirectParam<HsbColor, 10> {};
// A handle to a particular component type (an animator, a button) takes a component argument
// of that type.
template <class C>
struct MethodParam<Handle<C>> {
    static constexpr std::size_t kIndex = 6;
    static std::optional<Handle<C>> from(const MethodArg& arg) {
        if (const auto* h = std::get_if<Handle<Component>>(&arg)) {
            if (h->isEmpty() || h->isDead()) {
                return Handle<C>();
            }
            if (auto cast = handleCast<C>(*h)) {
                return cast;
            }
        }
        return std::nullopt;
    }
};

}  // namespace detail

struct MethodEntry {
    std::string name;
    // The MethodArg alternative the method takes; 0 (monostate) for none.
    std::size_t argIndex = 0;
    // Returns false when `arg` does not fit the parameter.
    std::function<bool(Component& target, const MethodArg& arg)> call;
};

struct RoutineEntry {
    std::string name;
    std::size_t argIndex = 0;
    std::function<std::optional<Routine>(Component& target, const MethodArg& arg)> make;
};

// ---------------------------------------------------------------------------------------------
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index base = typeid(Component);
    std::function<std::unique_ptr<Component>()> create;
    int priority = 0;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
    FieldTable fields;
    std::vector<MethodEntry> methods;
    std::vector<RoutineEntry> routines;
};

struct RecordType {
    std::string name;
    std::type_index type = typeid(void);
    FieldTable fields;
};

struct AssetType {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index base = typeid(Asset);
    std::function<std::shared_ptr<Asset>()> create;
    FieldTable fields;
};

template <class T>
class ComponentBuilder {
  public:
    ComponentBuilder(ComponentType& type) : type_(&type) {}

    template <class Owner, class V>
    ComponentBuilder& field(std::string_view name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "field of another class");
        type_->fields.push_back(makeField<Owner, Component>(name, member));
        return *this;
    }
    // A number field with plausible bounds (see FieldRange).
    template <class Owner, class V>
    ComponentBuilder& field(std::string_view name, V Owner::*member, FieldRange range) {
        static_assert(std::is_base_of_v<Owner, T>, "field of another class");
        static_assert(std::is_arithmetic_v<V>, "only numbers have a range");
        type_->fields.push_back(makeField<Owner, Component>(name, member, range));
        return *this;
    }
    // Run-time state shown to inspectors through a getter; never read from content or copied.
    template <class Owner, class V>
    ComponentBuilder& state(std::string_view name, V (Owner::*getter)() const) {
        static_assert(std::is_base_of_v<Owner, T>, "state of another class");
        FieldInfo f;
        f.name = std::string(name);
        f.typeName = FieldTraits<std::remove_cvref_t<V>>::typeName();
        f.visit = [getter](const void* owner, FieldVisitor& visitor,
                           const ComponentRegistry& registry) {
            const auto& self = static_cast<const T&>(*static_cast<const Component*>(owner));
            FieldTraits<std::remove_cvref_t<V>>::visit((self.*getter)(), visitor, registry);
        };
        type_->fields.push_back(std::move(f));
        return *this;
    }
    template <class Owner>
    ComponentBuilder& method(std::string_view name, void (Owner::*fn)()) {
        type_->methods.push_back({std::string(name), 0, [fn](Component& c, const MethodArg&) {
                                      (static_cast<T&>(c).*fn)();
                                      return true;
                                  }});
        return *this;
    }
    template <class Owner, class P>
    ComponentBuilder& method(std::string_view name, void (Owner::*fn)(P)) {
        using Param = detail::MethodParam<std::remove_cvref_t<P>>;
        type_->methods.push_back(
            {std::string(name), Param::kIndex, [fn](Component& c, const MethodArg& arg) {
                 auto value = Param::from(arg);
                 if (!value) {
                     return false;
                 }
                 (static_cast<T&>(c).*fn)(*value);
                 return true;
             }});
        return *this;
    }
    template <class Owner>
    ComponentBuilder& routine(std::string_view name, Routine (Owner::*fn)()) {
        type_->routines.push_back(
            {std::string(name), 0, [fn](Component& c, const MethodArg&) -> std::optional<Routine> {
                 return (static_cast<T&>(c).*fn)();
             }});
        return *this;
    }
    template <class Owner, class P>
    ComponentBuilder& routine(std::string_view name, Routine (Owner::*fn)(P)) {
        using Param = detail::MethodParam<std::remove_cvref_t<P>>;
        type_->routines.push_back(
            {std::string(name), Param::kIndex,
             [fn](Component& c, const MethodArg& arg) -> std::optional<Routine> {
                 auto value = Param::from(arg);
                 if (!value) {
                     return std::nullopt;
                 }
                 return (static_cast<T&>(c).*fn)(*value);
             }});
        return *this;
    }
    // Lower runs first in every pass; the default is 0.
    ComponentBuilder& priority(int priority) {
        type_->priority = priority;
        return *this;
    }

  private:
    ComponentType* type_;
};

template <class T>
class RecordBuilder {
  public:
    RecordBuilder(RecordType& type) : type_(&type) {}
    template <class V>
    RecordBuilder& field(std::string_view name, V T::*member) {
        type_->fields.push_back(makeField<T, void>(name, member));
        return *this;
    }
    template <class V>
    RecordBuilder& field(std::string_view name, V T::*member, FieldRange range) {
        static_assert(std::is_arithmetic_v<V>, "only numbers have a range");
        type_->fields.push_back(makeField<T, void>(name, member, range));
        return *this;
    }

  private:
    RecordType* type_;
};

template <class T>
class AssetBuilder {
  public:
    AssetBuilder(AssetType& type) : type_(&type) {}
    template <class Owner, class V>
    AssetBuilder& field(std::string_view name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "field of another class");
        type_->fields.push_back(makeField<Owner, Asset>(name, member));
        return *this;
    }
    template <class Owner, class V>
    AssetBuilder& field(std::string_view name, V Owner::*member, FieldRange range) {
        static_assert(std::is_base_of_v<Owner, T>, "field of another class");
        static_assert(std::is_arithmetic_v<V>, "only numbers have a range");
        type_->fields.push_back(makeField<Owner, Asset>(name, member, range));
        return *this;
    }

  private:
    AssetType* type_;
};

// The per-engine table of component, record, asset and enum types: factories, content fields,
// methods and routines by name, and pass priorities. Engine modules and the game register
// through the same calls, e.g.
//   reg.add<Spinner>("Spinner").field("speed", &Spinner::speed).method("Stop", &Spinner::Stop);
// Fields absent from content keep the values the constructor gave them.
class ComponentRegistry {
  public:
    explicit ComponentRegistry(Log& log);
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Registers T (a subclass of Base, whose fields, methods and routines it inherits; Base
    // must be Component or a registered type). Registering a name again replaces its tables.
    template <class T, class Base = Component>
    ComponentBuilder<T> add(std::string_view name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base of T");
        ComponentType& type = addType(name, typeid(T), typeid(Base));
        fillType<T>(type);
        return ComponentBuilder<T>(type);
    }
    template <class T>
    RecordBuilder<T> record(std::string_view name) {
        return RecordBuilder<T>(addRecord(name, typeid(T)));
    }
    template <class T, class Base = Asset>
    AssetBuilder<T> asset(std::string_view name) {
        static_assert(std::is_base_of_v<Asset, T>, "assets derive from Asset");
        AssetType& type = addAsset(name, typeid(T), typeid(Base));
        type.create = [] { return std::make_shared<T>(); };
        return AssetBuilder<T>(type);
    }
    // Names an enum's values for content, which may give either the name or the number.
    template <class E>
    void enumNames(std::initializer_list<std::pair<std::string_view, E>> names) {
        auto& table = enums_[typeid(E)];
        table.clear();
        for (const auto& [name, value] : names) {
            table.emplace_back(std::string(name), static_cast<std::int64_t>(value));
        }
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    // The type of T; an unregistered T is registered on the spot under its C++ name, without
    // content fields or methods.
    template <class T>
    const ComponentType& typeFor() {
        if (const ComponentType* type = find(typeid(T))) {
            return *type;
        }
        ComponentType& type =
            addType(detail::readableTypeName(typeid(T)), typeid(T), typeid(Component));
        fillType<T>(type);
        return type;
    }
    const ComponentType* baseOf(const ComponentType& type) const;
    const RecordType* findRecord(std::type_index type) const;
    const AssetType* findAsset(std::string_view name) const;
    const AssetType* findAsset(std::type_index type) const;
    const AssetType* baseOf(const AssetType& type) const;
    std::optional<std::int64_t> enumValue(std::type_index type, const Json& json) const;
    // The registered name of an enum value, or nullptr when the enum or the value has none.
    const std::string* enumName(std::type_index type, std::int64_t value) const;

    // Fields of the type and its registered bases, base fields first.
    std::vector<const FieldInfo*> fieldsOf(const ComponentType& type) const;
    std::vector<const FieldInfo*> fieldsOf(const AssetType& type) const;

    // Looks through the type and its registered bases.
    const MethodEntry* findMethod(const ComponentType& type, std::string_view name) const;
    const RoutineEntry* findRoutine(const ComponentType& type, std::string_view name) const;

    // Invokes a registered method by name. An unknown name or a wrong argument type logs an
    // error and returns false. Exceptions of the method itself reach the caller, which isolates
    // them (every dispatch point does).
    bool invoke(Component& target, std::string_view method, const MethodArg& arg = {}) const;
    bool hasMethod(const Component& target, std::string_view method) const;
    // A registered routine by name (a member returning Routine), or nullopt (logged) when
    // unknown or given the wrong argument type.
    std::optional<Routine> makeRoutine(Component& target, std::string_view name,
                                       const MethodArg& arg = {}) const;

    Log& log() const { return *log_; }

  private:
    template <class T>
    static void fillType(ComponentType& type) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            type.create = [] { return std::make_unique<T>(); };
        } else {
            type.create = nullptr;
        }
        type.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        type.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        type.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    }
    ComponentType& addType(std::string_view name, std::type_index type, std::type_index base);
    RecordType& addRecord(std::string_view name, std::type_index type);
    AssetType& addAsset(std::string_view name, std::type_index type, std::type_index base);

    Log* log_;
    std::deque<ComponentType> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    std::deque<RecordType> records_;
    std::unordered_map<std::type_index, RecordType*> recordsByType_;
    std::deque<AssetType> assets_;
    std::unordered_map<std::string, AssetType*> assetsByName_;
    std::unordered_map<std::type_index, AssetType*> assetsByType_;
    std::unordered_map<std::type_index, std::vector<std::pair<std::string, std::int64_t>>> enums_;
};

}  // namespace engine
