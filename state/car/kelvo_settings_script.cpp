/*
 * Lets scripts choose the controller type by name: the text is looked up in a fixed table and the
 * match is written to the shared settings.
 */
#include "state/car/kelvo_settings_script.h"

#include <array>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "state/car/kelvo_settings.h"

namespace {

using Type = Kelvo_Settings::ControllerType;

constexpr std::array<std::pair<const char*, Type>, 3> kTypes = {
    {{"Keyboard", Type::Keyboard}, {"Mobile", Type::Mobile}, {"Custom", Type::Custom}}};

void SetControllerType(std::string name) {
    for (const auto& [text, type] : kTypes) {
        // The match is exact and case-sensitive, so "mobile" ends in the error below.
        if (name == text) {
            // Kelvo_MobileButtons reads the type only in Start(), so a script has to set it before
            // then to affect that component.
            Kelvo_Settings::Instance()->controllerType = type;
            return;
        }
    }
    engine::Engine::current().log().error("Kelvo_Settings: unknown controller type '" + name +
                                          "' (Keyboard, Mobile or Custom); the type is kept");
}

}  // namespace

const ScriptStaticClass& KelvoSettingsForScripts() {
    static const ScriptStaticClass kClass{
        "Kelvo_Settings", {}, {Operation("SetControllerType", &SetControllerType)}};
    return kClass;
}
