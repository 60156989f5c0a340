#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/customisation/tuning_color_setter.h"
#include "garage_scene.h"

namespace garage_test {

// The garage opened on a returning player's save: `carId` current and owned, `cash` in the
// wallet.
// The customisation screen's starting cash is already granted and its remembered car button is
// that car's (the fixture's showroom order), so its start selection, run before this returns,
// keeps both.
inline void OpenOn(GarageScene& s, const std::string& carId, int cash) {
    s.prefs().setString("CurrentCarID", carId);
    s.prefs().setInt("Cash", cash);
    s.prefs().setInt("FirstTimeCash", 1);
    s.prefs().setInt("CurrentCarIDSelected", carId == "020" ? 1 : 0);
    s.Open();
    s.frames(5);
}

// What a finger's click on the button at `path` runs.
inline void Click(GarageScene& s, std::string_view path) {
    s.Find(path).component<engine::UiButton>()->OnClick();
}

inline bool Shown(GarageScene& s, std::string_view path) {
    return s.Find(path).activeInHierarchy();
}

inline std::string Text(GarageScene& s, std::string_view path) {
    return s.Find(path).component<engine::UiLabel>()->text;
}

inline TuningColorSetter& Setter(GarageScene& s) {
    return *s.garage().tuningColorSetter;
}

// The shortest turn between two angles in degrees.
inline float AngleGap(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace garage_test
