#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Every key the game keeps in the preferences store, with its type and the value a read gives
// when the key is absent. Defaults are passed at each read and never written back.
//
// Scope says how the stored key is formed:
//   Plain  - the text itself ("GameStatus");
//   Player - TheManager::currentPlayerName + text; the prefix is "" in practice, so "Cash" and
//            the player key of "Cash" are one entry;
//   Car    - a three-digit car id + text ("010" + "CurrentBodyColor").
// Which writes are saved to storage at once: ForcesImmediateSave (pref_access.h).
enum class PrefScope { Plain, Player, Car };

struct IntPref {
    std::string_view text;
    PrefScope scope = PrefScope::Plain;
    std::int32_t absent = 0;
};

struct FloatPref {
    std::string_view text;
    PrefScope scope = PrefScope::Plain;
    float absent = 0.0f;
};

struct StringPref {
    std::string_view text;
    PrefScope scope = PrefScope::Plain;
    std::string_view absent = {};
};

// Colours are stored as strings in the saved-colour form (see SavedColor); absent reads (0,0,0,0).
struct ColorPref {
    std::string_view text;
    PrefScope scope = PrefScope::Car;
};

namespace PrefKeys {

constexpr PrefScope P = PrefScope::Player;
constexpr PrefScope C = PrefScope::Car;
constexpr PrefScope Plain = PrefScope::Plain;

// Wallet and progress.
inline constexpr IntPref Cash{"Cash", P};
inline constexpr IntPref Diamond{"Diamond", P};
inline constexpr IntPref LevelPoint{"LevelPoint", P};
inline constexpr IntPref CurrentEventLevel{"CurrentEventLevel", P};
inline constexpr IntPref Cup{"Cup", P};
inline constexpr IntPref SP{"SP", P};
inline constexpr IntPref CareerStatus{"CareerStatus", P};
inline constexpr IntPref TotalWin{"TotalWin", P};
inline constexpr IntPref TotalLose{"TotalLose", P};
inline constexpr FloatPref DriveKM{"DriveKM", P};
// Read by the level formulas as the player prefix; nothing writes it.
inline constexpr StringPref CurrentPlayerName{"CurrentPlayerName"};

// Current car and garage.
inline constexpr StringPref CurrentCarID{"CurrentCarID"};
// The bare car id ("010"): 1 when the car is the player's.
inline constexpr IntPref CarOwned{"", C};
inline constexpr IntPref GameStatus{"GameStatus"};
inline constexpr IntPref CurrentGraphicsLevel{"CurrentGraphicsLevel"};
inline constexpr IntPref CurrentControllerType{"CurrentControllerType", P};
inline constexpr StringPref LastMap{"LastMap"};
inline constexpr IntPref CurrentCarIDSelected{"CurrentCarIDSelected"};
inline constexpr IntPref CurrentRimIDSelected{"CurrentRimIDSelected"};
inline constexpr IntPref CurrentPaintIDSelected{"CurrentPaintIDSelected"};
// The customisation screen's starting cash; that award saves the store at once.
inline constexpr IntPref FirstTimeCash{"FirstTimeCash"};
inline constexpr StringPref CarSaveData{"CarSaveData"};
inline constexpr IntPref DeniedPermission{"DeniedPermission"};
inline constexpr IntPref FirstTime{"FirstTime"};
inline constexpr IntPref Profile{"Profile"};
inline constexpr IntPref MainGarageOpenedNew{"MainGarageOpenedNew"};

// Settings.
inline constexpr StringPref DistanceUnit{"DistanceUnit", P};
inline constexpr FloatPref AudioVolume{"AudioVolume", P};
inline constexpr FloatPref CarViewDistanceMultiplier{"CarViewDistanceMultiplier", P};
inline constexpr FloatPref ArrowSensitivity{"ArrowSensitivity", P};
inline constexpr FloatPref SteeringWheelSensitivity{"SteeringWheelSensitivity", P};
inline constexpr FloatPref TiltSensitivity{"TiltSensitivity", P};
inline constexpr FloatPref GuiSizeMultiplier{"GuiSizeMultiplier", P};
inline constexpr IntPref CurrentGearShiftingType{"CurrentGearShiftingType", P};
inline constexpr IntPref SelectedController{"SelectedController"};
inline constexpr IntPref SelectedQuality{"SelectedQuality"};
// Only its presence counts (check with hasKey).
inline constexpr IntPref AutoQaulitySlected{"AutoQaulitySlected"};
inline constexpr FloatPref MusicVolume{"MusicVolume", Plain, 1.0f};
inline constexpr FloatPref SoundVolume{"SoundVolume", Plain, 1.0f};
inline constexpr FloatPref Sensitivity{"Sensitivity", Plain, 1.0f};
inline constexpr IntPref NosCount{"NosCount", Plain, 1};
inline constexpr IntPref FreeroamOpenedCountForAd{"FreeroamOpenedCountForAd"};
inline constexpr StringPref ControllerType{"ControllerType"};

// Launch and services.
inline constexpr IntPref AppOpen{"AppOpen"};
// Only its presence counts (check with hasKey).
inline constexpr IntPref IsFirstTimeOpen{"IsFirstTimeOpen"};
inline constexpr IntPref GameSession{"GameSession"};
inline constexpr IntPref AppOpenSplash{"AppOpenSplash"};
inline constexpr IntPref FirstSessionRegistered{"FirstSessionRegistered"};
inline constexpr IntPref RateUsPopup_IsRated{"RateUsPopup_IsRated"};
inline constexpr IntPref IsFirstTimeRateUsDisplayed{"IsFirstTimeRateUsDisplayed"};
inline constexpr IntPref PremissionCount{"PremissionCount"};
inline constexpr IntPref ADS_KEY{"ADS_KEY", Plain, 1};
inline constexpr IntPref RATE_KEY{"RATE_KEY", Plain, 1};
inline constexpr IntPref CP_Menu{"CP_Menu", Plain, 1};
inline constexpr IntPref GoogleAppTracking{"GoogleAppTracking"};
inline constexpr IntPref Slot0{"Slot0"};
inline constexpr IntPref Slot10{"Slot10"};

// Per-car keys: car id + suffix. The bare car id is itself a key: 1 when the car is owned.
inline constexpr StringPref CurrentSpoilerID{"CurrentSpoilerID", C};
inline constexpr StringPref CurrentRoofScoopID{"CurrentRoofScoopID", C};
inline constexpr StringPref CurrentTireSizeID{"CurrentTireSizeID", C};
inline constexpr StringPref CurrentTireType{"CurrentTireType", C};
inline constexpr StringPref CurrentRimID{"CurrentRimID", C};
inline constexpr ColorPref CurrentBodyColor{"CurrentBodyColor"};
inline constexpr ColorPref CurrentHoodColor{"CurrentHoodColor"};
inline constexpr ColorPref CurrentRoofColor{"CurrentRoofColor"};
inline constexpr ColorPref CurrentSpoilerColor{"CurrentSpoilerColor"};
inline constexpr ColorPref CurrentCaliperColor{"CurrentCaliperColor"};
inline constexpr StringPref CurrentVinylType{"CurrentVinylType", C};
inline constexpr StringPref CurrentVinylName{"CurrentVinylName", C};
inline constexpr ColorPref CurrentVinylColor{"CurrentVinylColor"};
inline constexpr ColorPref CurrentWindowColor{"CurrentWindowColor"};
inline constexpr ColorPref CurrentWindowStickerColor{"CurrentWindowStickerColor"};
inline constexpr StringPref CurrentWindowStickerID{"CurrentWindowStickerID", C};
inline constexpr StringPref CurrentWindowStickerType{"CurrentWindowStickerType", C};
inline constexpr ColorPref CurrentRimColor{"CurrentRimColor"};
inline constexpr StringPref CurrentTireSideID{"CurrentTireSideID", C};
inline constexpr FloatPref CurrentBodySoftness{"CurrentBodySoftness", C};
inline constexpr FloatPref CurrentSpoilerSoftness{"CurrentSpoilerSoftness", C};
inline constexpr FloatPref CurrentHoodSoftness{"CurrentHoodSoftness", C};
inline constexpr FloatPref CurrentRoofSoftness{"CurrentRoofSoftness", C};
inline constexpr FloatPref CurrentCaliperSoftness{"CurrentCaliperSoftness", C};
inline constexpr FloatPref CurrentBodyMetallic{"CurrentBodyMetallic", C};
inline constexpr FloatPref CurrentSpoilerMetallic{"CurrentSpoilerMetallic", C};
inline constexpr FloatPref CurrentHoodMetallic{"CurrentHoodMetallic", C};
inline constexpr FloatPref CurrentRoofMetallic{"CurrentRoofMetallic", C};
inline constexpr FloatPref CurrentCaliperMetallic{"CurrentCaliperMetallic", C};
inline constexpr FloatPref CurrentRimSoftness{"CurrentRimSoftness", C};
inline constexpr FloatPref CurrentRimMetallic{"CurrentRimMetallic", C};
inline constexpr StringPref CurrentBuildType{"CurrentBuildType", C};
inline constexpr FloatPref CurrentWeight{"CurrentWeight", C};
inline constexpr FloatPref CurrentSuspensionHeightValue{"CurrentSuspensionHeightValue", C};
inline constexpr FloatPref CurrentCamberValue{"CurrentCamberValue", C};
inline constexpr FloatPref StockCarViewDistance{"StockCarViewDistance", C};
inline constexpr FloatPref CurrentCarPointMultiplier{"CurrentCarPointMultiplier", C};
inline constexpr IntPref CarLedEnabled{"CarLedEnabled", C};
inline constexpr ColorPref CurrentCarLedColor{"CurrentCarLedColor"};
inline constexpr IntPref CurrentEngineLevel{"CurrentEngineLevel", C};
inline constexpr IntPref CurrentTransmissionLevel{"CurrentTransmissionLevel", C};
inline constexpr IntPref CurrentTurboLevel{"CurrentTurboLevel", C};
inline constexpr IntPref CurrentChassisLevel{"CurrentChassisLevel", C};
inline constexpr IntPref CurrentTireLevel{"CurrentTireLevel", C};
inline constexpr IntPref CurrentSuspensionLevel{"CurrentSuspensionLevel", C};
inline constexpr FloatPref TotalDrive{"TotalDrive", C};
inline constexpr FloatPref TotalDrift{"TotalDrift", C};
inline constexpr FloatPref TotalJump{"TotalJump", C};
// Rewarded videos watched for a car; saved at once.
inline constexpr IntPref VideosWatched{"VideosWatched", C};
inline constexpr FloatPref CurrentCarAttraction{"CurrentCarAttraction", C};
inline constexpr StringPref CurrentHoodID{"CurrentHoodID", C};
inline constexpr StringPref CurrentRimType{"CurrentRimType", C};

// Every plain and player key above, for listings and fresh-install checks.
inline constexpr std::array kIntKeys = {&Cash,
                                        &Diamond,
                                        &LevelPoint,
                                        &CurrentEventLevel,
                                        &Cup,
                                        &SP,
                                        &CareerStatus,
                                        &TotalWin,
                                        &TotalLose,
                                        &GameStatus,
                                        &CurrentGraphicsLevel,
                                        &CurrentControllerType,
                                        &CurrentCarIDSelected,
                                        &CurrentRimIDSelected,
                                        &CurrentPaintIDSelected,
                                        &FirstTimeCash,
                                        &DeniedPermission,
                                        &FirstTime,
                                        &Profile,
                                        &MainGarageOpenedNew,
                                        &CurrentGearShiftingType,
                                        &SelectedController,
                                        &SelectedQuality,
                                        &AutoQaulitySlected,
                                        &NosCount,
                                        &FreeroamOpenedCountForAd,
                                        &AppOpen,
                                        &IsFirstTimeOpen,
                                        &GameSession,
                                        &AppOpenSplash,
                                        &FirstSessionRegistered,
                                        &RateUsPopup_IsRated,
                                        &IsFirstTimeRateUsDisplayed,
                                        &PremissionCount,
                                        &ADS_KEY,
                                        &RATE_KEY,
                                        &CP_Menu,
                                        &GoogleAppTracking,
                                        &Slot0,
                                        &Slot10};
inline constexpr std::array kFloatKeys = {&DriveKM,
                                          &AudioVolume,
                                          &CarViewDistanceMultiplier,
                                          &ArrowSensitivity,
                                          &SteeringWheelSensitivity,
                                          &TiltSensitivity,
                                          &GuiSizeMultiplier,
                                          &MusicVolume,
                                          &SoundVolume,
                                          &Sensitivity};
inline constexpr std::array kStringKeys = {&CurrentPlayerName, &CurrentCarID, &LastMap,
                                           &CarSaveData,       &DistanceUnit, &ControllerType};

}  // namespace PrefKeys

// The stored key of an entry: prefix is the player prefix for Player keys and the car id for
// Car keys; Plain keys ignore it.
std::string PrefKeyText(std::string_view text, PrefScope scope, std::string_view prefix);
template <class Pref>
std::string PrefKeyText(const Pref& pref, std::string_view prefix = {}) {
    return PrefKeyText(pref.text, pref.scope, prefix);
}

// Composed keys, joined without separators.
namespace PrefKeys {
std::string CarBestScore(std::string_view carId);   // "Car" + id + "BestScore" (int)
std::string CarTotalDrift(std::string_view carId);  // "Car" + id + "TotalDrift" (float)
std::string MapUnlocked(std::string_view mapId);    // "Map" + id (int; map "010" is always open)
std::string MapBestScore(std::string_view mapId);   // "Map" + id + "BestScore" (int)
std::string MapTotalDrift(std::string_view mapId);  // "Map" + id + "TotalDrift" (float)
// Player keys: prefix is TheManager::currentPlayerName.
std::string ItemCollected(std::string_view prefix, std::string_view itemType,
                          std::string_view itemId);
std::string DiamondCollected(std::string_view prefix, std::string_view diamondId);
std::string RimSlotUnlocked(int slot);    // slot + "CurrentRimIDUnlocked" (int)
std::string PaintSlotUnlocked(int slot);  // slot + "CurrentPaintIDUnlocked" (int)
// Rewarded-video counters (int, saved at once after every write).
std::string ColorVideosWatched(std::string_view colorTextForm);
std::string PartVideosWatched(int partNumber);
std::string CashPackVideosWatched(int amount);
std::string EventLevel(std::string_view prefix, std::string_view eventType, int eventNumber);
std::string SpeedCameraLowerSpeed(std::string_view prefix, int eventLevel, int eventNumber);
// Ad revenue total by name (string, absent "0").
std::string Troas(std::string_view name);
inline constexpr std::string_view kTroasAbsent = "0";
// Suffix shared by every rewarded-video counter.
inline constexpr std::string_view kVideosWatchedSuffix = "VideosWatched";
}  // namespace PrefKeys
