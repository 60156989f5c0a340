/*
 * Builds the text of stored keys by plain concatenation, either from a catalogue entry with its
 * prefix or from the parts of a composed key. The order and spelling of the parts are the storage
 * format: changing them leaves values already saved under the old key unread.
 */
#include "state/prefs/pref_keys.h"

#include <string>

namespace {

// The views are only read during the call, so callers can pass std::to_string temporaries, which
// live until the full expression ends.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string key;
    for (std::string_view part : parts) {
        key += part;
    }
    return key;
}

}  // namespace

std::string PrefKeyText(std::string_view text, PrefScope scope, std::string_view prefix) {
    // Player and Car entries are joined alike; only the caller's prefix differs. An empty prefix
    // gives the same key as Plain.
    if (scope == PrefScope::Plain) {
        return std::string(text);
    }
    return Join({prefix, text});
}

namespace PrefKeys {

std::string CarBestScore(std::string_view carId) {
    return Join({"Car", carId, "BestScore"});
}
std::string CarTotalDrift(std::string_view carId) {
    return Join({"Car", carId, "TotalDrift"});
}
std::string MapUnlocked(std::string_view mapId) {
    return Join({"Map", mapId});
}
std::string MapBestScore(std::string_view mapId) {
    return Join({"Map", mapId, "BestScore"});
}
std::string MapTotalDrift(std::string_view mapId) {
    return Join({"Map", mapId, "TotalDrift"});
}

std::string ItemCollected(std::string_view prefix, std::string_view itemType,
                          std::string_view itemId) {
    return Join({prefix, itemType, itemId});
}

std::string DiamondCollected(std::string_view prefix, std::string_view diamondId) {
    return Join({prefix, "DiamondCollected", diamondId});
}

std::string RimSlotUnlocked(int slot) {
    return Join({std::to_string(slot), "CurrentRimIDUnlocked"});
}

std::string PaintSlotUnlocked(int slot) {
    return Join({std::to_string(slot), "CurrentPaintIDUnlocked"});
}

std::string ColorVideosWatched(std::string_view colorTextForm) {
    // Ending in this suffix is what makes ForcesImmediateSave accept the key.
    return Join({colorTextForm, kVideosWatchedSuffix});
}

std::string PartVideosWatched(int partNumber) {
    return Join({std::to_string(partNumber), kVideosWatchedSuffix});
}

std::string CashPackVideosWatched(int amount) {
    return Join({std::to_string(amount), kVideosWatchedSuffix});
}

std::string EventLevel(std::string_view prefix, std::string_view eventType, int eventNumber) {
    return Join({prefix, eventType, "Level", std::to_string(eventNumber)});
}

std::string SpeedCameraLowerSpeed(std::string_view prefix, int eventLevel, int eventNumber) {
    // The level leads and the event number follows "SpeedCamera": level 2, event 3 and an empty
    // prefix give "2SpeedCamera3LowerSpeed".
    return Join({prefix, std::to_string(eventLevel), "SpeedCamera", std::to_string(eventNumber),
                 "LowerSpeed"});
}

std::string Troas(std::string_view name) {
    return Join({"tROAS", name});
}

}  // namespace PrefKeys
