#pragma once

#include <string>
#include <string_view>

#include "engine/base/math/color.h"
#include "engine/base/prefs.h"
#include "state/prefs/pref_keys.h"

// Typed reads and writes of catalogue entries. Reads pass the entry's absent value; writes of
// the keys that must reach storage at once save the whole store right after the write.
//
// prefix: the player prefix for Player keys, the car id for Car keys, ignored for Plain keys.

// Keys whose writes are saved at once: every rewarded-video counter (a key ending in
// "VideosWatched"), "CarSaveData", "ADS_KEY", "RATE_KEY" and "GoogleAppTracking". The
// customisation screen's starting-cash award also saves at once; its caller does so
// explicitly, as other "Cash" writes do not.
bool ForcesImmediateSave(std::string_view storedKey);

int GetPref(const engine::Prefs& prefs, const IntPref& pref, std::string_view prefix = {});
float GetPref(const engine::Prefs& prefs, const FloatPref& pref, std::string_view prefix = {});
std::string GetPref(const engine::Prefs& prefs, const StringPref& pref,
                    std::string_view prefix = {});

void SetPref(engine::Prefs& prefs, const IntPref& pref, int value, std::string_view prefix = {});
void SetPref(engine::Prefs& prefs, const FloatPref& pref, float value,
             std::string_view prefix = {});
void SetPref(engine::Prefs& prefs, const StringPref& pref, std::string_view value,
             std::string_view prefix = {});

// Colours in the saved-colour form (see SavedColor): damaged text is logged to `log` and reads
// (0, 0, 0, 0); the fallback is read when the key is absent.
engine::Color GetPref(engine::Prefs& prefs, engine::Log& log, const ColorPref& pref,
                      std::string_view carId);
engine::Color GetPref(engine::Prefs& prefs, engine::Log& log, const ColorPref& pref,
                      std::string_view carId, const engine::Color& fallback);
void SetPref(engine::Prefs& prefs, const ColorPref& pref, const engine::Color& value,
             std::string_view carId);

// Saves the store after a write to storedKey when that key is one of the immediate ones.
void SaveIfImmediate(engine::Prefs& prefs, std::string_view storedKey);
