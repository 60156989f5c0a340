/*
 * Turns a JSON object into a list of key and text pairs. LoadRemoteValues reads the file and
 * passes its text to ParseRemoteValues, which converts each member with ValueText. A parse failure
 * travels back as an error text, which the loader logs together with the file name.
 */
#include "app/remote_config_file.h"

#include "engine/base/files.h"
#include "engine/base/format.h"
#include "engine/base/json.h"

namespace app {
namespace {

std::string ValueText(const engine::Json& value) {
    // Returned as it is, without the quotes that JSON output would put around it.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is_number_integer()) {
        // Unsigned values are read as such because one like 18446744073709551615 does not fit a
        // signed 64-bit integer.
        return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        return engine::formatDouble(value.get<double>());
    }
    return engine::dumpCompact(value);  // arrays ("deviceIds"), objects, null
}

}  // namespace

RemoteValuesRead ParseRemoteValues(const std::string& text) {
    RemoteValuesRead read;
    try {
        const std::optional<engine::Json> object = engine::parseJsonObject(text);
        if (!object) {
            read.error = "the remote values must be a JSON object";
            return read;
        }
        // Filled apart from the result, so an exception midway leaves `read.values` empty rather
        // than partly filled.
        RemoteValues values;
        for (const auto& [key, value] : object->items()) {
            values.emplace_back(key, ValueText(value));
        }
        read.values = std::move(values);
    } catch (const engine::JsonError& e) {
        read.error = e.what();
    }
    return read;
}

std::optional<RemoteValues> LoadRemoteValues(const std::filesystem::path& file, engine::Log& log) {
    std::string text;
    try {
        text = engine::readWholeFile(file);
    } catch (const engine::EngineError& e) {
        log.error("Remote values file " + file.string() + " could not be read: " + e.what());
        return std::nullopt;
    }
    RemoteValuesRead read = ParseRemoteValues(text);
    if (!read.values) {
        log.error("Remote values file " + file.string() + " is damaged: " + read.error);
    }
    return read.values;
}

}  // namespace app
