/*
 * Turns text into Json trees and back, and moves single values between those trees and C++
 * variables. Text goes through parseJson, which enforces the nesting limit and spots repeated
 * names while the tree is being built. The keyed readers then look up one member, convert it and
 * report a FieldRead; most do so through readWith. Floats are written as their shortest text and
 * read back by floatFromJson, so those two functions must agree on how non-finite values are
 * spelled. Nothing here keeps state between calls.
 */
#include "engine/base/json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/base/format.h"

namespace engine {

Json parseJson(std::string_view text, std::vector<std::string>* warnings) {
    // Member names seen in each open object, innermost last (kept only when warnings are
    // wanted).
    std::vector<std::unordered_set<std::string>> names;
    // The parser calls this at every structural event. It always returns true, because false would
    // drop the value from the tree; it only counts depth and collects names.
    const auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                // 'depth' counts the containers already open around this one.
                if (depth >= kMaxJsonDepth) {
                    // The root container arrives with depth 0, so 256 nested arrays pass and the
                    // 257th, at depth 256, throws. JsonError does not derive from Json::exception,
                    // so it leaves parseJson without being wrapped by the catch below.
                    throw JsonError("Invalid JSON: nested deeper than " +
                                    std::to_string(kMaxJsonDepth) + " levels");
                }
                if (warnings != nullptr && event == Json::parse_event_t::object_start) {
                    // Arrays push nothing: keys occur only directly inside an object, so the last
                    // set belongs to the object whose key is being read.
                    names.emplace_back();
                }
                break;
            case Json::parse_event_t::object_end:
                if (warnings != nullptr && !names.empty()) {
                    names.pop_back();
                }
                break;
            case Json::parse_event_t::key:
                if (warnings != nullptr && !names.empty() && parsed.is_string() &&
                    !names.back().insert(parsed.get<std::string>()).second) {
                    // Each repeat adds a message, so a name given three times warns twice. The
                    // excerpt keeps a very long name from filling the message.
                    warnings->push_back("Duplicate key " + jsonExcerpt(parsed) +
                                        "; the last one holds.");
                }
                break;
            default:
                break;
        }
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), watch);
    } catch (const Json::exception& e) {
        throw JsonError(std::string("Invalid JSON: ") + e.what());
    }
}

// The limit counts bytes of the dumped text, not characters, and the three dots come on top of it.
std::string jsonExcerpt(const Json& value, std::size_t maxChars) {
    std::string text = dumpCompact(value);
    if (text.size() > maxChars) {
        // Cut on a character boundary so the message stays valid UTF-8.
        std::size_t cut = maxChars;
        // Bytes of the form 10xxxxxx continue a character. If a two-byte character sits at bytes
        // 199 and 200 and the limit is 200, the cut moves back to 199 and drops it whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
        text += "...";
    }
    return text;
}

// Duplicate names pass silently here, as no warning list is handed on.
std::optional<Json> parseJsonObject(std::string_view text) {
    Json json = parseJson(text);
    if (!json.is_object()) {
        return std::nullopt;
    }
    return json;
}

std::string dumpCompact(const Json& json) {
    // An indent of -1 puts everything on one line. The replace handler writes U+FFFD for invalid
    // UTF-8, where the default handler would throw; error messages are built from this text, so it
    // must cope with bad strings.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string dumpIndented(const Json& json) {
    return json.dump(4, ' ', false, Json::error_handler_t::replace);
}

Json floatJson(float value) {
    if (!std::isfinite(value)) {
        // JSON has no number for these, and the library would dump them as null, losing which one
        // it was.
        return formatFloat(value);
    }
    if (value == 0.0f && std::signbit(value)) {
        // Must come before the integer case below, which would turn negative zero into a plain 0.
        return -0.0;  // written "-0.0", so it reads back with its sign
    }
    // Going through text drops the digits that widening adds: 0.1f cast straight to double would
    // print as 0.10000000149011612, while parsing "0.1" gives the double that prints as 0.1.
    const std::string text = formatFloat(value);
    double widened = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), widened);
    // Integral values stay integers in the text ("5", not "5.0").
    if (widened == std::trunc(widened) && std::fabs(widened) < 9.0e15) {
        // The bound lies below 2^53, so the integer is exact and the cast cannot overflow; 1e20f
        // stays a double.
        return static_cast<std::int64_t>(widened);
    }
    return widened;
}

Json vector3Json(const Vector3& v) {
    Json j = Json::object();
    j["x"] = floatJson(v.x);
    j["y"] = floatJson(v.y);
    j["z"] = floatJson(v.z);
    return j;
}

std::optional<std::int64_t> parseIntText(std::string_view text) {
    // from_chars accepts a minus sign but not a plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer check refuses trailing characters, so "12a" and "3.5" give empty instead of
    // 12 and 3. Values outside 64 bits fail through the error code.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> floatFromJson(const Json& value) {
    if (value.is_number()) {
        // Beyond float's range the narrowing would give an infinity. Values up to half a float
        // step above the largest float still round to it.
        constexpr double kLimit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
        const double d = value.get<double>();
        // The limit itself is refused too: it is a tie between the largest float and 2^128, and
        // rounds to infinity.
        if (std::fabs(d) >= kLimit) {
            return std::nullopt;
        }
        return static_cast<float>(d);
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        // These spellings match what floatJson writes for non-finite values; any other string,
        // even "1.5", is refused.
        if (s == "NaN") {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (s == "Infinity") {
            return std::numeric_limits<float>::infinity();
        }
        if (s == "-Infinity") {
            return -std::numeric_limits<float>::infinity();
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> intFromJson(const Json& value) {
    // Unsigned first: read as signed, 2^64-1 would wrap to -1 and pass the range check.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(v);
    }
    if (value.is_number_integer()) {
        // Parsed text reaches this branch only with negative numbers, but trees built in code can
        // hold non-negative signed ones, so both ends are checked.
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(v);
    }
    // A float with no fraction (e.g. 3.0 written by another tool) is still an integer.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN fails the first comparison, and the range test comes before the cast because casting
        // an out-of-range double is undefined. 3.5 gives empty.
        if (d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) {
            return static_cast<std::int32_t>(d);
        }
    }
    return std::nullopt;
}

namespace {

// The pointer refers into the record, so it holds only while the record lives and is not changed.
const Json* member(const Json& record, std::string_view key) {
    if (!record.is_object()) {
        return nullptr;
    }
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// Shared path of the single-value readers. The converter returns an empty optional to refuse a
// value, and out is assigned only after it succeeds, which is what keeps the caller's default
// intact.
template <typename T, typename Convert>
FieldRead readWith(const Json& record, std::string_view key, T& out, Convert convert) {
    const Json* value = member(record, key);
    if (value == nullptr) {
        return FieldRead::Missing;
    }
    const std::optional<T> converted = convert(*value);
    if (!converted) {
        return FieldRead::WrongType;
    }
    out = *converted;
    return FieldRead::Read;
}

}  // namespace

FieldRead readBool(const Json& record, std::string_view key, bool& out) {
    return readWith(record, key, out, [](const Json& v) -> std::optional<bool> {
        if (v.is_boolean()) {
            return v.get<bool>();
        }
        return std::nullopt;
    });
}

FieldRead readInt(const Json& record, std::string_view key, std::int32_t& out) {
    return readWith(record, key, out, intFromJson);
}

FieldRead readInt64(const Json& record, std::string_view key, std::int64_t& out) {
    return readWith(record, key, out, [](const Json& v) -> std::optional<std::int64_t> {
        // Read as signed, 2^63 would wrap to a negative number. Unlike readInt, this reader
        // refuses floats without a fraction, so 3.0 is WrongType.
        if (v.is_number_unsigned() &&
            v.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        if (v.is_number_integer()) {
            return v.get<std::int64_t>();
        }
        return std::nullopt;
    });
}

FieldRead readFloat(const Json& record, std::string_view key, float& out) {
    return readWith(record, key, out, floatFromJson);
}

// Takes numbers only; the "NaN" and "Infinity" strings that readFloat accepts are WrongType here.
FieldRead readDouble(const Json& record, std::string_view key, double& out) {
    return readWith(record, key, out, [](const Json& v) -> std::optional<double> {
        if (v.is_number()) {
            return v.get<double>();
        }
        return std::nullopt;
    });
}

FieldRead readString(const Json& record, std::string_view key, std::string& out) {
    return readWith(record, key, out, [](const Json& v) -> std::optional<std::string> {
        if (v.is_string()) {
            return v.get<std::string>();
        }
        return std::nullopt;
    });
}

FieldRead readVector3(const Json& record, std::string_view key, Vector3& out) {
    const Json* value = member(record, key);
    if (value == nullptr) {
        return FieldRead::Missing;
    }
    if (!value->is_object()) {
        return FieldRead::WrongType;
    }
    // Components are read into a copy so that a bad one cannot leave out half updated. With out at
    // (1, 2, 3), {"y":5} gives (1, 5, 3), while {"x":9,"y":"a"} returns WrongType and leaves (1,
    // 2, 3). An empty object counts as Read.
    Vector3 v = out;
    FieldRead result = FieldRead::Read;
    for (auto [name, component] : {std::pair{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}) {
        if (readFloat(*value, name, *component) == FieldRead::WrongType) {
            result = FieldRead::WrongType;
        }
    }
    if (result == FieldRead::Read) {
        out = v;
    }
    return result;
}

}  // namespace engine
