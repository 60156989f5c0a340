/*
 * Builds detached object trees from JSON in two phases. The first walks the tree depth first,
 * creates objects and components, records their local ids and queues each component's field table.
 * resolve() then reads the queued tables, and the field reader calls back into the reference
 * methods here, which look ids up in the maps filled by the first phase. The current context and
 * field path are kept as state throughout, so that every message can say where in the file it
 * arose.
 */
#include "engine/core/content_loader.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace engine {

ContentLoader::ContentLoader(Engine& engine, std::string file)
    : engine_(engine), file_(std::move(file)) {}

// A string id is its own key, while any other JSON value is keyed by its excerpt text. Ids and the
// references to them both have to pass through here, or they would not match.
std::string ContentLoader::idKey(const Json& id) {
    return id.is_string() ? id.get<std::string>() : jsonExcerpt(id);
}

std::unique_ptr<GameObject> ContentLoader::build(const Json& object) {
    return buildTree(object, "");
}

// Recurses into "children", passing the path down for messages only: a Hand below Arm below Root
// reports as "Root/Arm/Hand". A null result means that the entry and everything below it are
// dropped.
std::unique_ptr<GameObject> ContentLoader::buildTree(const Json& json,
                                                     const std::string& parentPath) {
    if (!json.is_object()) {
        // A malformed entry has no name of its own, so the message points at its parent.
        context_ = parentPath;
        error("an object entry must be a JSON object; skipped");
        return nullptr;
    }
    const std::string name = json.contains("name") && json["name"].is_string()
                                 ? json["name"].get<std::string>()
                                 : std::string("GameObject");
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    context_ = path;

    std::unique_ptr<GameObject> object;
    if (json.contains("instance")) {
        const Json& instance = json["instance"];
        if (instance.is_string()) {
            // The cycle test has to come before loadObject, so that a template found to contain
            // itself is not requested again from here. A cycle drops the whole entry, whereas a
            // missing template still leaves an empty object that keeps its children and
            // components.
            if (const auto cycle = engine_.resources().templateCycle(instance.get<std::string>())) {
                error("template cycle " + *cycle + "; the inner instance is left out");
                return nullptr;
            }
        }
        Handle<GameObject> source =
            instance.is_string() ? engine_.resources().loadObject(instance.get<std::string>())
                                 : Handle<GameObject>();
        if (source) {
            // The values, components and children below are applied to a clone, so they act as
            // overrides for this instance and leave the template as it is.
            object = engine_.world().cloneDetached(*source);
        } else {
            error("no template at " + jsonExcerpt(instance) + "; an empty object stands in");
        }
    }
    // Reached both by plain entries and by instances whose template could not be loaded.
    if (!object) {
        object = engine_.world().makeObject(name);
    }
    applyObjectValues(*object, json);
    if (json.contains("id")) {
        const std::string key = idKey(json["id"]);
        // emplace keeps the first entry, so with a duplicate id references go to the object built
        // first. A parent is recorded before its children and therefore wins over them.
        if (!objectIds_.emplace(key, object.get()).second) {
            warning("duplicate object id " + jsonExcerpt(json["id"]));
        }
    }
    addComponents(*object, json);
    if (json.contains("children")) {
        const Json& children = json["children"];
        if (!children.is_array()) {
            context_ = path;
            error("\"children\" must be an array");
        } else {
            for (const Json& child : children) {
                // A dropped child comes back as null and is passed over; its siblings are still
                // attached, in file order. The parent owns the child, and parent_ is a plain back
                // pointer.
                if (std::unique_ptr<GameObject> built = buildTree(child, path)) {
                    built->parent_ = object.get();
                    object->children_.push_back(std::move(built));
                }
            }
        }
    }
    return object;
}

// Only keys present in the JSON change anything. For an instance, a missing key therefore keeps
// the template's value and not a global default.
void ContentLoader::applyObjectValues(GameObject& object, const Json& json) {
    // Returns false both for a missing key and for an unreadable value, but logs only the second.
    // Callers use the value only on true.
    auto read = [&](const char* key, auto& value) {
        if (!json.contains(key)) {
            return false;
        }
        pushField(key);
        using V = std::remove_reference_t<decltype(value)>;
        const bool ok = FieldTraits<V>::read(json[key], value, *this);
        if (!ok) {
            error(std::string("expected ") + FieldTraits<V>::typeName() + ", got " +
                  jsonExcerpt(json[key]) + "; the default is kept");
        }
        popField();
        return ok;
    };
    std::string text;
    if (read("name", text)) {
        object.name_ = text;
    }
    if (read("tag", text)) {
        object.tag_ = text;
    }
    int layer = 0;
    if (read("layer", layer)) {
        if (layer < 0 || layer > 31) {
            // read() has already popped the field, so it is pushed again for the message to name
            // it. Layers 0 and 31 are accepted; 32 is refused and the old layer stays.
            pushField("layer");
            error("layer " + std::to_string(layer) + " is outside 0..31; the default is kept");
            popField();
        } else {
            object.layer_ = layer;
        }
    }
    bool active = true;
    if (read("active", active)) {
        object.activeSelf_ = active;
    }
    Transform& t = object.transform();
    Vector3 v = t.localPosition();
    if (read("position", v)) {
        t.setLocalPosition(v);
    }
    Quaternion q = t.localRotation();
    if (read("rotation", q)) {
        t.setLocalRotation(q);
    }
    v = t.localScale();
    if (read("scale", v)) {
        t.setLocalScale(v);
    }
}

void ContentLoader::addComponents(GameObject& object, const Json& json) {
    if (!json.contains("components")) {
        return;
    }
    const Json& components = json["components"];
    if (!components.is_array()) {
        error("\"components\" must be an array");
        return;
    }
    // context_ is changed for each component, and several paths leave an iteration early, so the
    // object's own context is saved here and put back at the start of each round and after the
    // loop.
    const std::string objectContext = context_;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Json& entry = components[i];
        context_ = objectContext;
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            // Without a usable type name the index is the only way to point at the entry; it
            // counts from 0.
            error("component " + std::to_string(i) + " needs a \"type\"; skipped");
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = engine_.registry().find(typeName);
        // A registered type without a create function cannot be instantiated and is reported just
        // like an unknown one.
        if (!type || !type->create) {
            error("unknown component type \"" + typeName + "\"; the object is built without it");
            continue;
        }
        Component* component = object.AddComponent(typeName);
        context_ = objectContext + ": " + typeName;
        if (entry.contains("enabled")) {
            if (entry["enabled"].is_boolean()) {
                component->setEnabled(entry["enabled"].get<bool>());
            } else {
                pushField("enabled");
                error("expected bool, got " + jsonExcerpt(entry["enabled"]));
                popField();
            }
        }
        if (entry.contains("id")) {
            // Components and objects have separate id maps, so one of each may share an id without
            // a warning. objectRef then prefers the object and componentRef the component.
            if (!componentIds_.emplace(idKey(entry["id"]), component).second) {
                warning("duplicate component id " + jsonExcerpt(entry["id"]));
            }
        }
        if (entry.contains("fields")) {
            if (entry["fields"].is_object()) {
                // Only a pointer to the field table is stored, which is why the JSON must stay
                // alive and unmoved until resolve(). The context is copied because context_ will
                // have moved on by then.
                pending_.push_back({component, &entry["fields"], context_});
            } else {
                error("\"fields\" must be an object");
            }
        }
    }
    context_ = objectContext;
}

void ContentLoader::resolve() {
    std::vector<PendingFields> pending;
    // Swapping first empties the queue, so a second resolve() does not read the same fields again,
    // and anything queued during the loop cannot disturb the vector being walked.
    pending.swap(pending_);
    for (const PendingFields& p : pending) {
        context_ = p.context;
        readFieldTable(engine_.registry().fieldsOf(p.component->type()), p.component, *p.fields,
                       *this);
    }
    context_.clear();
}

// Asset fields are read at once, with no resolve() step. Null fields silently keep the asset's
// defaults; any other value that is not an object is an error.
void ContentLoader::readAsset(Asset& asset, const AssetType& type, const Json& fields) {
    context_ = type.name;
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        error("\"fields\" must be an object");
        return;
    }
    readFieldTable(engine_.registry().fieldsOf(type), &asset, fields, *this);
    context_.clear();
}

// Null is a deliberate empty reference and stays silent; every other failure warns and also gives
// an empty handle. Local ids are tried before asset paths, so an entry with both "ref" and "asset"
// never reaches the asset.
Handle<GameObject> ContentLoader::objectRef(const Json& ref) {
    if (ref.is_null()) {
        return {};
    }
    if (ref.is_object() && ref.contains("ref")) {
        const auto it = objectIds_.find(idKey(ref["ref"]));
        if (it != objectIds_.end()) {
            return handleOf(*it->second);
        }
        // The id of a component also serves as a reference to the object it sits on.
        if (const auto c = componentIds_.find(idKey(ref["ref"])); c != componentIds_.end()) {
            return handleOf(c->second->gameObject());
        }
        warning("no object with id " + jsonExcerpt(ref["ref"]) + "; the reference is empty");
        return {};
    }
    if (ref.is_object() && ref.contains("asset") && ref["asset"].is_string()) {
        const std::string path = ref["asset"].get<std::string>();
        // The handle refers to the loaded template itself; nothing is cloned here.
        Handle<GameObject> root = engine_.resources().loadObject(path);
        if (!root) {
            warning("no template at \"" + path + "\"; the reference is empty");
        }
        return root;
    }
    warning("a reference needs \"ref\" or \"asset\": " + jsonExcerpt(ref));
    return {};
}

// Accepts the same forms as objectRef, but the result must also pass the matches test that the
// field supplies for its type.
Handle<Component> ContentLoader::componentRef(const Json& ref, bool (*matches)(const Component&)) {
    if (ref.is_null()) {
        return {};
    }
    // Goes by component index, so if indices 1 and 3 both match, the component at 1 is taken.
    // Children are not searched.
    auto firstMatching = [&](const GameObject& object) -> Handle<Component> {
        for (int i = 0; i < object.componentCount(); ++i) {
            Component& c = object.componentAt(i);
            if (matches(c)) {
                return handleOf(c);
            }
        }
        return {};
    };
    if (ref.is_object() && ref.contains("ref")) {
        const std::string key = idKey(ref["ref"]);
        if (const auto it = componentIds_.find(key); it != componentIds_.end()) {
            // Once a component id is found, a type mismatch ends the lookup. It does not fall
            // through to an object that has the same id.
            if (matches(*it->second)) {
                return handleOf(*it->second);
            }
            warning("component " + jsonExcerpt(ref["ref"]) + " is a " +
                    std::string(it->second->typeName()) +
                    ", not of the field's type; the reference is empty");
            return {};
        }
        if (const auto it = objectIds_.find(key); it != objectIds_.end()) {
            if (Handle<Component> found = firstMatching(*it->second)) {
                return found;
            }
            warning("object " + jsonExcerpt(ref["ref"]) +
                    " has no component of the field's type; the reference is empty");
            return {};
        }
        warning("no component or object with id " + jsonExcerpt(ref["ref"]) +
                "; the reference is empty");
        return {};
    }
    if (ref.is_object() && ref.contains("asset") && ref["asset"].is_string()) {
        const std::string path = ref["asset"].get<std::string>();
        Handle<GameObject> root = engine_.resources().loadObject(path);
        Handle<Component> found = root ? firstMatching(*root) : Handle<Component>();
        if (!found) {
            warning("no matching component on a template at \"" + path +
                    "\"; the reference is empty");
        }
        return found;
    }
    warning("a reference needs \"ref\" or \"asset\": " + jsonExcerpt(ref));
    return {};
}

std::shared_ptr<Asset> ContentLoader::assetRef(const Json& ref, bool (*matches)(const Asset&)) {
    if (ref.is_null()) {
        return nullptr;
    }
    std::string path;
    // Assets may be given as a bare path string or as an object with "asset"; object and component
    // references accept only the object form.
    if (ref.is_string()) {
        path = ref.get<std::string>();
    } else if (ref.is_object() && ref.contains("asset") && ref["asset"].is_string()) {
        path = ref["asset"].get<std::string>();
    } else {
        warning("an asset reference needs a path: " + jsonExcerpt(ref));
        return nullptr;
    }
    std::shared_ptr<Asset> asset = engine_.resources().loadAsset(path);
    if (!asset) {
        warning("no asset at \"" + path + "\"; the reference is empty");
        return nullptr;
    }
    // The type is checked after loading, since the path alone does not tell what kind of asset it
    // holds.
    if (!matches(*asset)) {
        warning("the asset at \"" + path + "\" is of another type; the reference is empty");
        return nullptr;
    }
    return asset;
}

// Joins file, context and field path. With file "a.json", context "Root: Door" and path parts
// "points", "[2]", "x" the result is "a.json: Root: Door.points[2].x"; index parts get no dot
// before them.
std::string ContentLoader::where() const {
    std::string out = file_;
    if (!context_.empty()) {
        out += ": " + context_;
    }
    if (!fieldPath_.empty()) {
        out += ".";
        for (std::size_t i = 0; i < fieldPath_.size(); ++i) {
            if (i > 0 && !fieldPath_[i].starts_with("[")) {
                out += ".";
            }
            out += fieldPath_[i];
        }
    }
    return out;
}

void ContentLoader::warning(std::string_view text) {
    engine_.log().warning(where() + ": " + std::string(text));
}

void ContentLoader::error(std::string_view text) {
    engine_.log().error(where() + ": " + std::string(text));
}

const ComponentRegistry& ContentLoader::registry() const {
    return engine_.registry();
}

}  // namespace engine
