/*
 * Joins a catalogue entry's scope and prefix into its stored key, then reads or writes the store
 * under that key. Reads hand over the entry's absent value, and colours go through SavedColor for
 * their text form. Each write sets the value first and then lets SaveIfImmediate decide from the
 * finished key whether the whole store is saved.
 */
#include "state/prefs/pref_access.h"

#include "state/prefs/saved_color.h"

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test must come first, because the unsigned subtraction would wrap for text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

bool ForcesImmediateSave(std::string_view storedKey) {
    // The suffix test accepts whatever precedes it, such as "010VideosWatched"; the other keys
    // must match exactly, so a prefixed form would not count.
    return EndsWith(storedKey, PrefKeys::kVideosWatchedSuffix) ||
           storedKey == PrefKeys::CarSaveData.text || storedKey == PrefKeys::ADS_KEY.text ||
           storedKey == PrefKeys::RATE_KEY.text || storedKey == PrefKeys::GoogleAppTracking.text;
}

void SaveIfImmediate(engine::Prefs& prefs, std::string_view storedKey) {
    if (ForcesImmediateSave(storedKey)) {
        prefs.save();
    }
}

int GetPref(const engine::Prefs& prefs, const IntPref& pref, std::string_view prefix) {
    return prefs.getInt(PrefKeyText(pref, prefix), pref.absent);
}

float GetPref(const engine::Prefs& prefs, const FloatPref& pref, std::string_view prefix) {
    return prefs.getFloat(PrefKeyText(pref, prefix), pref.absent);
}

std::string GetPref(const engine::Prefs& prefs, const StringPref& pref, std::string_view prefix) {
    return prefs.getString(PrefKeyText(pref, prefix), pref.absent);
}

void SetPref(engine::Prefs& prefs, const IntPref& pref, int value, std::string_view prefix) {
    // Built once so that the key written is the same one tested for an immediate save.
    const std::string key = PrefKeyText(pref, prefix);
    prefs.setInt(key, value);
    SaveIfImmediate(prefs, key);
}

void SetPref(engine::Prefs& prefs, const FloatPref& pref, float value, std::string_view prefix) {
    const std::string key = PrefKeyText(pref, prefix);
    prefs.setFloat(key, value);
    SaveIfImmediate(prefs, key);
}

void SetPref(engine::Prefs& prefs, const StringPref& pref, std::string_view value,
             std::string_view prefix) {
    const std::string key = PrefKeyText(pref, prefix);
    prefs.setString(key, value);
    SaveIfImmediate(prefs, key);
}

engine::Color GetPref(engine::Prefs& prefs, engine::Log& log, const ColorPref& pref,
                      std::string_view carId) {
    return SavedColor::Read(prefs, log, PrefKeyText(pref, carId));
}

engine::Color GetPref(engine::Prefs& prefs, engine::Log& log, const ColorPref& pref,
                      std::string_view carId, const engine::Color& fallback) {
    // The fallback also replaces text that is not Base64; other damage still reads as (0, 0, 0,
    // 0).
    return SavedColor::Read(prefs, log, PrefKeyText(pref, carId), fallback);
}

void SetPref(engine::Prefs& prefs, const ColorPref& pref, const engine::Color& value,
             std::string_view carId) {
    const std::string key = PrefKeyText(pref, carId);
    SavedColor::Write(prefs, key, value);
    SaveIfImmediate(prefs, key);
}
