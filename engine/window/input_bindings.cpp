/*
 * Reads the desktop input settings from a JSON file over a set of built-in defaults. An unreadable
 * file or a record that is not an object is logged and leaves those defaults as the result, so the
 * caller needs no error path for either.
 */
#include "engine/window/input_bindings.h"

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

namespace engine::window {

InputBindings loadInputBindings(const std::filesystem::path& file, Log& log) {
    InputBindings bindings;
    Json record;
    try {
        record = parseJson(readWholeFile(file));
    } catch (const EngineError& e) {
        log.error(std::string("Input bindings ") + file.string() + ": " + e.what() +
                  "; only the keyboard's own keys work.");
        return bindings;
    }
    if (!record.is_object()) {
        log.error("Input bindings " + file.string() + " are not an object.");
        return bindings;
    }
    readArray(record, "controls", bindings.controls, [](const Json& e, KeyToControl& out) {
        // An entry counts as read only when both of its strings are; the && skips the second read
        // once the first fails.
        return readString(e, "key", out.key) == FieldRead::Read &&
               readString(e, "control", out.control) == FieldRead::Read;
    });
    readArray(record, "buttons", bindings.buttons, [](const Json& e, ButtonToKey& out) {
        return readString(e, "button", out.button) == FieldRead::Read &&
               readString(e, "key", out.key) == FieldRead::Read;
    });
    // These results are not checked: a setting keeps its default from InputBindings unless the
    // read assigns it.
    readString(record, "steerAxis", bindings.steerAxis);
    readString(record, "pedalAxis", bindings.pedalAxis);
    readFloat(record, "stickDeadZone", bindings.stickDeadZone);
    readFloat(record, "triggerDeadZone", bindings.triggerDeadZone);
    readString(record, "overlayKey", bindings.overlayKey);
    return bindings;
}

}  // namespace engine::window
