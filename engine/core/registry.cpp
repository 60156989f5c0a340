/*
 * Holds the descriptions of component, record and asset types, finds them by name or C++ type, and
 * uses them to call methods, make routines, read fields from JSON and remap handles after cloning.
 * The lookup maps store pointers to the entries, so registering a type again rewrites its entry in
 * place. Inherited fields, methods and routines are found by following base types from entry to
 * entry. Field reading runs from readFieldTable into each field's read function, with a
 * FieldReader carrying the path and reporting problems, so one bad member does not stop the rest.
 */
#include "engine/core/registry.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

// A free function, so the template typeForAdd in game_object.h can reach the registry where Engine
// is merely forward declared.
ComponentRegistry& registryOf(Engine& engine) {
    return engine.registry();
}

ComponentRegistry::ComponentRegistry(Log& log) : log_(&log) {}

// Registering a type a second time empties its entry but keeps the address, so the type_ pointers
// held by existing components stay valid. The entry comes back with name, type and base set and
// the rest at defaults.
ComponentType& ComponentRegistry::addType(std::string_view name, std::type_index type,
                                          std::type_index base) {
    ComponentType* entry = nullptr;
    if (auto it = byType_.find(type); it != byType_.end()) {
        entry = it->second;
        // Must come before the reset, which wipes the old name. If a type registered as "Car"
        // returns as "Truck", "Car" would otherwise still find it.
        byName_.erase(entry->name);
        *entry = ComponentType();
    } else {
        // Both maps keep this address, so types_ must be a container that does not move its
        // elements when it grows.
        entry = &types_.emplace_back();
    }
    entry->name = std::string(name);
    entry->type = type;
    entry->base = base;
    byName_[entry->name] = entry;
    byType_[type] = entry;
    return *entry;
}

// Records have neither a name index nor a base, so registering one again just resets the entry
// where it stands.
RecordType& ComponentRegistry::addRecord(std::string_view name, std::type_index type) {
    if (auto it = recordsByType_.find(type); it != recordsByType_.end()) {
        *it->second = RecordType();
        it->second->name = std::string(name);
        it->second->type = type;
        return *it->second;
    }
    RecordType& entry = records_.emplace_back();
    entry.name = std::string(name);
    entry.type = type;
    recordsByType_[type] = &entry;
    return entry;
}

// Follows the same scheme as addType: reuse the entry, drop the old name, then index it again
// under both keys.
AssetType& ComponentRegistry::addAsset(std::string_view name, std::type_index type,
                                       std::type_index base) {
    AssetType* entry = nullptr;
    if (auto it = assetsByType_.find(type); it != assetsByType_.end()) {
        entry = it->second;
        assetsByName_.erase(entry->name);
        *entry = AssetType();
    } else {
        entry = &assets_.emplace_back();
    }
    entry->name = std::string(name);
    entry->type = type;
    entry->base = base;
    assetsByName_[entry->name] = entry;
    assetsByType_[type] = entry;
    return *entry;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Null means the end of the chain, either because the base is Component itself or because the base
// was never registered. In the second case anything declared further up is not found.
const ComponentType* ComponentRegistry::baseOf(const ComponentType& type) const {
    return type.base == typeid(Component) ? nullptr : find(type.base);
}

const RecordType* ComponentRegistry::findRecord(std::type_index type) const {
    const auto it = recordsByType_.find(type);
    return it == recordsByType_.end() ? nullptr : it->second;
}

const AssetType* ComponentRegistry::findAsset(std::string_view name) const {
    const auto it = assetsByName_.find(std::string(name));
    return it == assetsByName_.end() ? nullptr : it->second;
}

const AssetType* ComponentRegistry::findAsset(std::type_index type) const {
    const auto it = assetsByType_.find(type);
    return it == assetsByType_.end() ? nullptr : it->second;
}

const AssetType* ComponentRegistry::baseOf(const AssetType& type) const {
    return type.base == typeid(Asset) ? nullptr : findAsset(type.base);
}

std::optional<std::int64_t> ComponentRegistry::enumValue(std::type_index type,
                                                         const Json& json) const {
    // Integers are accepted as they are, without checking that a registered name has that value.
    if (json.is_number_integer()) {
        return json.get<std::int64_t>();
    }
    if (!json.is_string()) {
        return std::nullopt;
    }
    const auto& text = json.get_ref<const std::string&>();
    if (const auto it = enums_.find(type); it != enums_.end()) {
        for (const auto& [name, value] : it->second) {
            if (name == text) {
                return value;
            }
        }
    }
    // Reached when no registered name matches exactly, including when the enum type itself is
    // unregistered. Names are tried first, so a name made of digits wins over its numeric reading.
    return parseIntText(text);
}

// When several names share a value, the one registered earliest in the list is returned. The
// pointer leads into the registry's own table.
const std::string* ComponentRegistry::enumName(std::type_index type, std::int64_t value) const {
    if (const auto it = enums_.find(type); it != enums_.end()) {
        for (const auto& [name, v] : it->second) {
            if (v == value) {
                return &name;
            }
        }
    }
    return nullptr;
}

namespace {

// Lists a type followed by its bases, most derived first. The limit of 32 entries ends the walk
// even if base links form a loop.
template <class Type, class BaseOf>
std::vector<const Type*> chainOf(const Type& type, BaseOf baseOf) {
    std::vector<const Type*> chain;
    for (const Type* t = &type; t && chain.size() < 32; t = baseOf(*t)) {
        chain.push_back(t);
    }
    return chain;
}

}  // namespace

// The chain is walked backwards so that base fields come first: for Car deriving from Vehicle it
// is Car, Vehicle, and the result holds Vehicle's fields and then Car's. With a name declared in
// both, readFieldTable takes the first match, which is Vehicle's. The pointers lead into the
// entries and do not survive a new registration of those types.
std::vector<const FieldInfo*> ComponentRegistry::fieldsOf(const ComponentType& type) const {
    std::vector<const FieldInfo*> out;
    const auto chain = chainOf(type, [this](const ComponentType& t) { return baseOf(t); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& f : (*it)->fields) {
            out.push_back(&f);
        }
    }
    return out;
}

// Base fields come first here too, with the walk ending at Asset.
std::vector<const FieldInfo*> ComponentRegistry::fieldsOf(const AssetType& type) const {
    std::vector<const FieldInfo*> out;
    const auto chain = chainOf(type, [this](const AssetType& t) { return baseOf(t); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& f : (*it)->fields) {
            out.push_back(&f);
        }
    }
    return out;
}

// Searches from the type itself upwards, so a derived method hides a base method of the same name.
// The depth limit matches the one in chainOf.
const MethodEntry* ComponentRegistry::findMethod(const ComponentType& type,
                                                 std::string_view name) const {
    int depth = 0;
    for (const ComponentType* t = &type; t && depth < 32; t = baseOf(*t), ++depth) {
        for (const MethodEntry& m : t->methods) {
            if (m.name == name) {
                return &m;
            }
        }
    }
    return nullptr;
}

// Same search order as findMethod, over routines.
const RoutineEntry* ComponentRegistry::findRoutine(const ComponentType& type,
                                                   std::string_view name) const {
    int depth = 0;
    for (const ComponentType* t = &type; t && depth < 32; t = baseOf(*t), ++depth) {
        for (const RoutineEntry& r : t->routines) {
            if (r.name == name) {
                return &r;
            }
        }
    }
    return nullptr;
}

namespace {

std::string onWhat(const Component& target) {
    return std::string(target.typeName()) + " on '" + target.gameObject().name() + "'";
}

}  // namespace

// Returns false, after logging, when the method is missing or the argument does not fit. An
// exception from the method itself is not caught here; deliver relies on Engine::isolated for
// that.
bool ComponentRegistry::invoke(Component& target, std::string_view method,
                               const MethodArg& arg) const {
    const MethodEntry* entry = findMethod(target.type(), method);
    if (!entry) {
        log_->error("No method \"" + std::string(method) + "\" on " + onWhat(target) + ".");
        return false;
    }
    // A false result means the argument has the wrong type: a method taking float that is sent a
    // string logs "takes float, not string".
    if (!entry->call(target, arg)) {
        log_->error("Method \"" + std::string(method) + "\" on " + onWhat(target) + " takes " +
                    methodArgTypeName(entry->argIndex) + ", not " + methodArgTypeName(arg.index()) +
                    ".");
        return false;
    }
    return true;
}

bool ComponentRegistry::hasMethod(const Component& target, std::string_view method) const {
    return findMethod(target.type(), method) != nullptr;
}

// Makes the routine and hands it to the caller without scheduling it. Both failures are logged
// here, so a caller receiving nullopt need not report them again.
std::optional<Routine> ComponentRegistry::makeRoutine(Component& target, std::string_view name,
                                                      const MethodArg& arg) const {
    const RoutineEntry* entry = findRoutine(target.type(), name);
    if (!entry) {
        log_->error("No routine \"" + std::string(name) + "\" on " + onWhat(target) + ".");
        return std::nullopt;
    }
    std::optional<Routine> routine = entry->make(target, arg);
    if (!routine) {
        log_->error("Routine \"" + std::string(name) + "\" on " + onWhat(target) + " takes " +
                    methodArgTypeName(entry->argIndex) + ", not " + methodArgTypeName(arg.index()) +
                    ".");
    }
    return routine;
}

// ---------------------------------------------------------------------------------------------
// Records, enums, remapping

const RecordType* findRecordType(const ComponentRegistry& registry, std::type_index type) {
    return registry.findRecord(type);
}

std::optional<std::int64_t> enumValueOf(const ComponentRegistry& registry, std::type_index type,
                                        const Json& json) {
    return registry.enumValue(type, json);
}

// Reads the members of `json` into the fields of a table; shared by components, records and
// assets. Unknown members warn; members of the wrong type log an error and keep the default.
void readFieldTable(const std::vector<const FieldInfo*>& fields, void* owner, const Json& json,
                    FieldReader& reader) {
    // The loop goes over the JSON members, not the fields, so a field the JSON leaves out is not
    // touched and keeps its current value.
    for (const auto& [key, value] : json.items()) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo* f : fields) {
            if (f->name == key) {
                field = f;
                break;
            }
        }
        // Pushed before the checks so that messages, including those from nested records, can name
        // the full path; the pop below has to match it.
        reader.pushField(key);
        if (!field) {
            reader.warning("unknown field");
        } else if (!field->read) {
            reader.warning("is run-time state; not read from content");
        } else if (!field->read(owner, value, reader)) {
            reader.error(std::string("expected ") + field->typeName + ", got " +
                         jsonExcerpt(value) + "; the default is kept");
        }
        reader.popField();
    }
}

namespace {

// A reader for single values set from tools: no file, so no references.
class ToolFieldReader : public FieldReader {
  public:
    ToolFieldReader(const ComponentRegistry& registry, std::string field)
        : registry_(registry), field_(std::move(field)) {}
    Handle<GameObject> objectRef(const Json&) override { return {}; }
    Handle<Component> componentRef(const Json&, bool (*)(const Component&)) override { return {}; }
    std::shared_ptr<Asset> assetRef(const Json&, bool (*)(const Asset&)) override { return {}; }
    void warning(std::string_view text) override {
        registry_.log().warning(where() + ": " + std::string(text));
    }
    void error(std::string_view text) override {
        registry_.log().error(where() + ": " + std::string(text));
    }
    const ComponentRegistry& registry() const override { return registry_; }
    std::string where() const override { return "setting " + field_; }

  private:
    const ComponentRegistry& registry_;
    std::string field_;
};

}  // namespace

// Uses the same read functions as content loading, but a field without one is an error here rather
// than a warning. The owner is untyped, so it must really be the component, record or asset the
// field was registered for.
bool setFieldFromJson(const ComponentRegistry& registry, const FieldInfo& field, void* owner,
                      const Json& json) {
    ToolFieldReader reader(registry, field.name);
    if (!field.read) {
        reader.error("is run-time state and cannot be set");
        return false;
    }
    if (!field.read(owner, json, reader)) {
        reader.error(std::string("expected ") + field.typeName + ", got " + json.dump());
        return false;
    }
    return true;
}

// False means the JSON is not an object, which leaves the message to the caller. Bad members
// inside an object are reported by readFieldTable and the result is still true.
bool readRecord(const RecordType& type, void* record, const Json& json, FieldReader& reader) {
    if (!json.is_object()) {
        return false;
    }
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo& f : type.fields) {
        fields.push_back(&f);
    }
    readFieldTable(fields, record, json, reader);
    return true;
}

void remapRecord(const RecordType& type, void* record, const CloneMap& map) {
    for (const FieldInfo& f : type.fields) {
        // Fields registered without a remap function are left as copied.
        if (f.remap) {
            f.remap(record, map);
        }
    }
}

// Redirects a handle from an original to its copy. An empty or dead handle stays as it is, and so
// does one whose target has no copy in the map, which keeps pointing at the original.
void remapHandle(Handle<GameObject>& handle, const CloneMap& map) {
    if (GameObject* target = handle.get()) {
        if (GameObject* copy = map.mapObject(target)) {
            handle = handleOf(*copy);
        }
    }
}

// A transform is a member of its GameObject, so the copy is found through the owning object.
void remapHandle(Handle<Transform>& handle, const CloneMap& map) {
    if (Transform* target = handle.get()) {
        if (GameObject* copy = map.mapObject(&target->gameObject())) {
            handle = handleOf(copy->transform());
        }
    }
}

void remapHandle(Handle<Component>& handle, const CloneMap& map) {
    if (Component* target = handle.get()) {
        if (Component* copy = map.mapComponent(target)) {
            handle = handleOf(*copy);
        }
    }
}

// A minimum equal to the lowest double stands for "no lower bound", and the message then names
// just the maximum. A range of 0 to 10 gives the "from ... to ..." wording instead.
void reportOutOfRange(const Json& json, const FieldRange& range, FieldReader& reader) {
    const auto number = [](double v) { return formatFloat(static_cast<float>(v)); };
    const std::string bounds =
        range.min == -std::numeric_limits<double>::max()
            ? "a finite number of at most " + number(range.max)
            : "a finite number from " + number(range.min) + " to " + number(range.max);
    reader.error(jsonExcerpt(json) + " is not " + bounds + "; the default is kept");
}

void FieldReader::pushField(std::string_view name) {
    fieldPath_.emplace_back(name);
}

void FieldReader::popField() {
    // A pop on an empty path does nothing, since pop_back on an empty vector is undefined.
    if (!fieldPath_.empty()) {
        fieldPath_.pop_back();
    }
}

}  // namespace engine
