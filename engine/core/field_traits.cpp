/*
 * Converts content JSON into typed component fields, and carries field values on to cloning and to
 * visitors. Each read checks the JSON type, returns false on a mismatch and writes its output only
 * once the whole value has parsed, so a refused value leaves the field as it was. Vectors, raw
 * quaternions and colours share one component reader, while references to objects and components
 * are resolved by the FieldReader. Event lists are the exception to all-or-nothing: a bad entry is
 * reported and skipped, and the rest are kept.
 */
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

namespace {

// Components of a vector / colour: an array of numbers, or an object with named members
// (missing members keep their current value).
template <std::size_t N>
bool readComponents(const Json& json, const char* const (&names)[N], float* (&&out)[N],
                    std::size_t minArray) {
    // Parsing goes into this scratch copy, seeded with the current values. A failure at the third
    // number therefore leaves the first two outputs untouched, and members absent from the JSON
    // write back what they already held.
    float values[N];
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = *out[i];
    }
    if (json.is_array()) {
        // An array may stop early, but not before minArray: a colour passes 3 of 4, so [1, 0, 0]
        // is accepted and leaves alpha at the value the caller seeded. A vector passes its full
        // size and needs the exact count.
        if (json.size() < minArray || json.size() > N) {
            return false;
        }
        for (std::size_t i = 0; i < json.size(); ++i) {
            const auto v = floatFromJson(json[i]);
            if (!v) {
                return false;
            }
            values[i] = *v;
        }
    } else if (json.is_object()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (const auto it = json.find(names[i]); it != json.end()) {
                const auto v = floatFromJson(*it);
                if (!v) {
                    return false;
                }
                values[i] = *v;
            }
        }
    } else {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        *out[i] = values[i];
    }
    return true;
}

}  // namespace

bool FieldTraits<bool>::read(const Json& json, bool& out, FieldReader&) {
    // Only a JSON true or false is taken; 0, 1 and "true" are refused.
    if (!json.is_boolean()) {
        return false;
    }
    out = json.get<bool>();
    return true;
}

bool FieldTraits<int>::read(const Json& json, int& out, FieldReader&) {
    const auto v = intFromJson(json);
    if (!v) {
        return false;
    }
    out = *v;
    return true;
}

bool FieldTraits<float>::read(const Json& json, float& out, FieldReader&) {
    const auto v = floatFromJson(json);
    if (!v) {
        return false;
    }
    out = *v;
    return true;
}

bool FieldTraits<std::string>::read(const Json& json, std::string& out, FieldReader&) {
    if (!json.is_string()) {
        return false;
    }
    out = json.get<std::string>();
    return true;
}

bool FieldTraits<Vector2>::read(const Json& json, Vector2& out, FieldReader&) {
    static const char* const names[] = {"x", "y"};
    return readComponents(json, names, {&out.x, &out.y}, 2);
}

bool FieldTraits<Vector3>::read(const Json& json, Vector3& out, FieldReader&) {
    static const char* const names[] = {"x", "y", "z"};
    return readComponents(json, names, {&out.x, &out.y, &out.z}, 3);
}

bool FieldTraits<Quaternion>::read(const Json& json, Quaternion& out, FieldReader& reader) {
    // Euler degrees as [x, y, z] or {"euler": [...]}; a raw quaternion as {"x","y","z","w"}.
    if (json.is_array() || (json.is_object() && json.contains("euler"))) {
        // The angles go through the vector reader, so {"euler": {"y": 90}} works as well as
        // {"euler": [0, 90, 0]}. An array is always taken as angles and must have three numbers; a
        // four-number array is refused.
        Vector3 euler;
        if (!FieldTraits<Vector3>::read(json.is_array() ? json : json["euler"], euler, reader)) {
            return false;
        }
        out = Quaternion::euler(euler);
        return true;
    }
    if (!json.is_object()) {
        return false;
    }
    // Starts from identity and not from the field's current value, so members left out of the
    // object take identity's components. Arrays have already returned above, so only the object
    // form reaches the component reader.
    Quaternion q = Quaternion::identity();
    static const char* const names[] = {"x", "y", "z", "w"};
    if (!readComponents(json, names, {&q.x, &q.y, &q.z, &q.w}, 4)) {
        return false;
    }
    out = q;
    return true;
}

bool FieldTraits<Color>::read(const Json& json, Color& out, FieldReader&) {
    Color c = out;
    // Leaving out alpha means opaque, not "keep the current alpha". With a current colour of (0.2,
    // 0.4, 0.6, 0.5), {"r": 1} gives (1, 0.4, 0.6, 1): green and blue are kept and alpha is reset.
    if (json.is_array() || json.is_object()) {
        c.a = 1.0f;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    if (!readComponents(json, names, {&c.r, &c.g, &c.b, &c.a}, 3)) {
        return false;
    }
    out = c;
    return true;
}

bool FieldTraits<HsbColor>::read(const Json& json, HsbColor& out, FieldReader&) {
    HsbColor c = out;
    // Opaque unless the JSON gives an alpha, as for Color. No type check is needed first, because
    // a refused value discards this copy.
    c.a = 1.0f;
    static const char* const names[] = {"h", "s", "b", "a"};
    if (!readComponents(json, names, {&c.h, &c.s, &c.b, &c.a}, 3)) {
        return false;
    }
    out = c;
    return true;
}

bool FieldTraits<Handle<GameObject>>::read(const Json& json, Handle<GameObject>& out,
                                           FieldReader& reader) {
    // Null is a valid value here and goes to the reader like any reference; only other non-object
    // JSON is a type mismatch.
    if (!json.is_null() && !json.is_object()) {
        return false;
    }
    out = reader.objectRef(json);
    return true;
}

bool FieldTraits<Handle<Transform>>::read(const Json& json, Handle<Transform>& out,
                                          FieldReader& reader) {
    if (!json.is_null() && !json.is_object()) {
        return false;
    }
    Handle<GameObject> object = reader.objectRef(json);
    // A reference that yields no object gives an empty handle, and the read still succeeds.
    out = object ? handleOf(object->transform()) : Handle<Transform>();
    return true;
}

bool FieldTraits<EventList>::read(const Json& json, EventList& out, FieldReader& reader) {
    if (!json.is_array()) {
        return false;
    }
    // Entries collect in a fresh list that replaces the old one at the end, so reading a field
    // again does not append to its earlier listeners.
    EventList list;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const Json& entry = json[i];
        // Puts the entry's index, such as "[2]" for the third, on the reader's field path while it
        // is read. Each way out of the loop body must pop it again, including the early continue
        // below.
        reader.pushField("[" + std::to_string(i) + "]");
        PersistentListener listener;
        if (!entry.is_object() || !entry.contains("method") || !entry["method"].is_string()) {
            reader.error("a listener needs \"target\" and \"method\"; skipped");
            reader.popField();
            continue;
        }
        listener.method = entry["method"].get<std::string>();
        listener.target = reader.componentRef(entry.value("target", Json()),
                                              [](const Component&) { return true; });
        bool ok = true;
        // The first matching key decides and later ones are ignored: {"dynamic": true, "int": 3}
        // passes the event's own value, and the 3 is not read.
        if (entry.value("dynamic", false)) {
            listener.mode = PersistentListener::ArgMode::Dynamic;
        } else if (entry.contains("int")) {
            int v = 0;
            ok = FieldTraits<int>::read(entry["int"], v, reader);
            listener.fixed = v;
        } else if (entry.contains("float")) {
            float v = 0;
            ok = FieldTraits<float>::read(entry["float"], v, reader);
            listener.fixed = v;
        } else if (entry.contains("bool")) {
            bool v = false;
            ok = FieldTraits<bool>::read(entry["bool"], v, reader);
            listener.fixed = v;
        } else if (entry.contains("string")) {
            std::string v;
            ok = FieldTraits<std::string>::read(entry["string"], v, reader);
            listener.fixed = v;
        } else if (entry.contains("object")) {
            listener.fixed = reader.objectRef(entry["object"]);
        } else if (entry.contains("component")) {
            listener.fixed =
                reader.componentRef(entry["component"], [](const Component&) { return true; });
        }
        // Tests which alternative is held, not its value, so a fixed 0, false or empty handle
        // still counts as an argument. Index 0 is what an untouched MethodArg holds: a listener
        // with no argument key stays in mode None, and a dynamic one stays Dynamic. A valueless
        // variant must be ruled out first because its index is not 0 either.
        if (!listener.fixed.valueless_by_exception() && listener.fixed.index() != 0) {
            listener.mode = PersistentListener::ArgMode::Fixed;
        }
        if (!ok) {
            reader.error("listener argument of the wrong type; skipped");
        } else {
            list.addPersistent(std::move(listener));
        }
        reader.popField();
    }
    out = std::move(list);
    return true;
}

// Redirects a cloned list to the copied objects. Besides the target, a fixed argument may itself
// hold an object or component handle and needs the same treatment; the other argument kinds are
// plain values and stay as they are.
void FieldTraits<EventList>::remap(EventList& list, const CloneMap& map) {
    for (PersistentListener& listener : list.persistentListeners()) {
        remapHandle(listener.target, map);
        if (auto* object = std::get_if<Handle<GameObject>>(&listener.fixed)) {
            remapHandle(*object, map);
        } else if (auto* component = std::get_if<Handle<Component>>(&listener.fixed)) {
            remapHandle(*component, map);
        }
    }
}

void FieldTraits<Handle<Transform>>::visit(const Handle<Transform>& h, FieldVisitor& visitor,
                                           const ComponentRegistry&) {
    // Reported as the transform's game object, matching the read above, which takes an object
    // reference; an empty or dead handle is reported as null.
    const Transform* transform = h.get();
    visitor.visitObject(transform ? &transform->gameObject() : nullptr);
}

void FieldTraits<EventList>::visit(const EventList& list, FieldVisitor& visitor,
                                   const ComponentRegistry&) {
    // Visitors get only the number of content listeners; run-time listeners are not counted.
    visitor.visitEventList(list.persistentListeners().size());
}

// These overloads choose the visitor call from the field's static type, so a new plain type needs
// an overload here and a matching visitor method.
void visitPlain(bool value, FieldVisitor& visitor) {
    visitor.visitBool(value);
}
void visitPlain(int value, FieldVisitor& visitor) {
    visitor.visitInt(value);
}
void visitPlain(float value, FieldVisitor& visitor) {
    visitor.visitFloat(value);
}
void visitPlain(const std::string& value, FieldVisitor& visitor) {
    visitor.visitText(value);
}
void visitPlain(const Vector2& value, FieldVisitor& visitor) {
    visitor.visitVector2(value);
}
void visitPlain(const Vector3& value, FieldVisitor& visitor) {
    visitor.visitVector3(value);
}
// Hands over the quaternion itself, not the Euler degrees that content may have used.
void visitPlain(const Quaternion& value, FieldVisitor& visitor) {
    visitor.visitRotation(value);
}
void visitPlain(const Color& value, FieldVisitor& visitor) {
    visitor.visitColor(value);
}
void visitPlain(const HsbColor& value, FieldVisitor& visitor) {
    visitor.visitHsbColor(value);
}

}  // namespace engine
