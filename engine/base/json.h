#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/error.h"
#include "engine/base/math/vector3.h"

// JSON helpers over nlohmann::ordered_json: members keep the order they were written in.
namespace engine {

using Json = nlohmann::ordered_json;

// Malformed text, or a value of a shape the reader cannot use.
class JsonError : public EngineError {
  public:
    explicit JsonError(const std::string& message) : EngineError(message) {}
};

// Arrays and objects nested deeper than this are refused while parsing, before any tree is
// built: deep enough for any real scene, shallow enough that recursive code over the tree
// (copies, dumps, field readers) stays far from the stack's end.
constexpr int kMaxJsonDepth = 256;

// The one reader of JSON text for every file. Any syntax error (empty text included), or
// nesting deeper than kMaxJsonDepth, throws JsonError. A member name given twice in one object
// keeps the last value; when 'warnings' is given, each such name adds a message to it.
Json parseJson(std::string_view text, std::vector<std::string>* warnings = nullptr);
// Parses text and returns it only when it is an object; other valid JSON means "no record".
// Syntax errors still throw JsonError.
std::optional<Json> parseJsonObject(std::string_view text);

// A value for a message: its compact text, cut to about maxChars with "..." at the end, so a
// huge or hostile value cannot flood the log.
std::string jsonExcerpt(const Json& value, std::size_t maxChars = 200);

// No whitespace at all; an empty array is "[]".
std::string dumpCompact(const Json& json);
// Four-space indentation.
std::string dumpIndented(const Json& json);

// A JSON number carrying the float32's shortest text, so it prints as "0.1" (not the widened
// double's digits) and reads back bit-identical. NaN and infinities become the strings "NaN",
// "Infinity" and "-Infinity", which readFloat accepts.
Json floatJson(float value);
Json vector3Json(const Vector3& v);  // {"x":..,"y":..,"z":..}

enum class FieldRead { Read, Missing, WrongType };

// Field readers: any member order; a missing member or one of the wrong type leaves 'out'
// unchanged (the record's default) and says which it was. Non-object 'record' counts as missing.
FieldRead readBool(const Json& record, std::string_view key, bool& out);
FieldRead readInt(const Json& record, std::string_view key, std::int32_t& out);
FieldRead readInt64(const Json& record, std::string_view key, std::int64_t& out);
FieldRead readFloat(const Json& record, std::string_view key, float& out);
FieldRead readDouble(const Json& record, std::string_view key, double& out);
FieldRead readString(const Json& record, std::string_view key, std::string& out);
// {"x","y","z"}; missing components keep their value.
// {"x","y","z"}; missing components keep their value, a wrong-typed one leaves out unchanged.
FieldRead readVector3(const Json& record, std::string_view key, Vector3& out);

// Value forms of the readers above (no key): empty when the value has another type, or is a
// number outside the target type's range (never a wrapped or infinite value).
std::optional<float> floatFromJson(const Json& value);
std::optional<std::int32_t> intFromJson(const Json& value);

// An array member read element by element with readElement(const Json&, T&) -> bool; elements
// it rejects are skipped. A missing or non-array member leaves 'out' empty.
template <typename T, typename ReadElement>
FieldRead readArray(const Json& record, std::string_view key, std::vector<T>& out,
                    ReadElement readElement) {
    out.clear();
    if (!record.is_object()) {
        return FieldRead::Missing;
    }
    const auto it = record.find(key);
    if (it == record.end()) {
        return FieldRead::Missing;
    }
    if (!it->is_array()) {
        return FieldRead::WrongType;
    }
    for (const Json& element : *it) {
        T item{};
        if (readElement(element, item)) {
            out.push_back(std::move(item));
        }
    }
    return FieldRead::Read;
}

// Whole decimal number text (optional sign, digits only), else empty.
std::optional<std::int64_t> parseIntText(std::string_view text);

template <typename E>
struct EnumName {
    std::string_view name;
    E value;
};

// An enum given as a name, a number, or a number in text ("2"). An unknown name, or a value
// of another type, throws JsonError. Numbers are not range-checked.
template <typename E>
E enumFromJson(const Json& value, std::span<const EnumName<E>> names) {
    std::string text;
    if (value.is_number_integer()) {
        return static_cast<E>(value.get<std::int64_t>());
    }
    if (!value.is_string()) {
        throw JsonError("Enum value must be a name or a number, not " + jsonExcerpt(value) + ".");
    }
    text = value.get<std::string>();
    for (const auto& entry : names) {
        if (entry.name == text) {
            return entry.value;
        }
    }
    if (const auto number = parseIntText(text)) {
        return static_cast<E>(*number);
    }
    throw JsonError("Unknown enum name \"" + text + "\".");
}

template <typename E>
FieldRead readEnum(const Json& record, std::string_view key, E& out,
                   std::span<const EnumName<E>> names) {
    if (!record.is_object()) {
        return FieldRead::Missing;
    }
    const auto it = record.find(key);
    if (it == record.end()) {
        return FieldRead::Missing;
    }
    out = enumFromJson(*it, names);
    return FieldRead::Read;
}

}  // namespace engine
