/*
 * Holds process-wide game state and computes progress, rewards and prices from it and from the
 * current engine's preferences store. Stored values are read again on each call, while the car,
 * material and gameplay statics live in memory until Reset. Level points lead to the level and the
 * distance to the next one; the stored event level picks the entry in the reward, bonus and bet
 * tables. Table lookups outside their range give a fallback instead of failing.
 */
#include "state/the_manager.h"

#include <cmath>
#include <cstdint>

#include "engine/base/math/scalar.h"
#include "engine/base/prefs.h"
#include "engine/core/engine.h"
#include "state/prefs/pref_keys.h"

namespace {

// Fetched on each call because the statics outlive an engine: a kept reference would point into
// the one that has shut down. An engine must be current.
engine::Prefs& Store() {
    return engine::Engine::current().prefs();
}

// The prefix some formulas take from the stored, never-written "CurrentPlayerName".
std::string StoredPlayerName() {
    return Store().getString(std::string(PrefKeys::CurrentPlayerName.text), "");
}

// Integer results past the int range stop at its ends instead of wrapping to the other sign.
int ClampToInt(std::int64_t value) {
    // A double is exact up to 2^53, far past the int range, so rounding can only affect values
    // that are clamped anyway.
    return engine::toIntDefined(static_cast<double>(value));
}

// Entry index of a table, or fallback outside it.
template <std::size_t N>
int TableEntry(const std::array<int, N>& table, int index, int first, int fallback) {
    // first is the index that maps to entry 0. With first 1, index 1 reads entry 0, and index 0
    // gives slot -1 and so the fallback.
    const int slot = index - first;
    if (slot < 0 || slot >= static_cast<int>(N)) {
        return fallback;
    }
    return table[static_cast<std::size_t>(slot)];
}

// The tables do not all start at the same level; the first argument at each lookup says where.
// Adding an entry at the front of one shifts every level's value unless that argument changes too.
constexpr std::array<int, 11> kCupRewards = {3, 7, 11, 21, 52, 55, 80, 105, 125, 150, 300};
constexpr std::array<int, 10> kLeagueBonus = {100,  200,  400,  600,  800,
                                              1000, 1200, 1500, 2000, 3000};
constexpr std::array<int, 11> kLeagueSP = {200,  500,  700,  1000, 1500, 2000,
                                           3000, 4000, 5000, 7000, 10000};
constexpr std::array<int, 11> kLeaguePromotionCash = {0,     1000,  3000,  6000,   10000, 20000,
                                                      30000, 50000, 70000, 100000, 200000};
constexpr std::array<int, 9> kCashBets = {200, 500, 1000, 1500, 2000, 3000, 4000, 6000, 10000};

}  // namespace

// Start values are written out by hand, so a static added to the class needs a line here or its
// value carries over into the next game in the same process.
void TheManager::Reset() {
    refs = TheManagerRefs{};

    currentCarID.clear();
    currentCarLevel = 0;
    currentRimType.clear();
    currentRimID.clear();
    currentTireSizeID.clear();
    currentTireType.clear();
    currentHoodID.clear();
    currentRoofScoopID.clear();
    currentSpoilerID.clear();
    currentWindowStickerID.clear();
    currentTireSideID.clear();
    currentVinylID.clear();
    currentVinylType.clear();
    currentPlayerName.clear();

    currentEngineLevel = currentTransmissionLevel = currentTurboLevel = 0;
    currentTireLevel = currentSuspensionLevel = currentChassisLevel = 0;

    for (MaterialRef* m : {&carMainMaterial, &hoodMat, &roofMat, &spoilerMat, &windowMat,
                           &sideBackWindowMat, &rimMat, &tireSideMat, &caliperMat, &diskMat,
                           &diskMatDiffuse, &wheelsLOD, &carLedMat, &brakeLightMat}) {
        m->reset();
    }

    engineTorqueToSet = maxSpeedToSet = steerHelperToSet = gearDelayToSet = turboToSet = 0;
    tireTime = durability = 0;
    normalizedTorque = normalizedTires = normalizedDurability = 0;
    currentOffroadAbility = currentWeight = 0;
    currentCarType.clear();
    currentDriveline.clear();
    currentFuelType.clear();

    stockFrontPositionX = stockRearPositionX = currentWideBodyWidth = 0;

    menu = false;
    currentScene.clear();
    trafficMode = driftMode = driftExtremeMode = dontApplyDownforce = false;
    burnedTires = boosting = false;
    lastFov = 0;
    rewardedGameplayWatched = false;
    carInstantiated = false;
    currentMapID.clear();

    mileMultiplier = 0;
    currentSpeedUnit.clear();
    currentDistanceUnit.clear();
    theGameHour = 0;
    currentHeadLensFlareStrenght = 0;

    // Paired by position with requiredCups below: entry 3, COMPETITOR, begins at 200 cups.
    // requiredCups must stay ascending for currentLeague to find the right entry.
    leagues = {"UNRANKED", "NOVICE",   "ROOKIE", "COMPETITOR", "CHALLENGER", "RACER",
               "PRO",      "SUPERIOR", "MASTER", "CHAMPION",   "LEGEND"};
    requiredCups = {0, 5, 50, 200, 500, 1200, 2000, 3100, 4500, 6000, 7900};
    widthFactorForWideBodies = 0.05f;
    maxNosTank = 100;
    brakeLightsOnDefaultEmmision = 0.5f;
    softnessMultiplier = 0.92f;
    paintMetallic = 0;
    defaultRigidDrag = 0.1f;
    // Lets shouldRewardedVideoEnabled answer true as soon as the clock has passed 0, with no
    // half-hour wait in a new game.
    lastWatchedRewarded = -1800;
    maxEngineTorque = 5050;
    maxSpeed = 600;
    transmissionBarMultiplier = 0;
}

// ---- Level points and levels ----

int TheManager::currentLevelPoint() {
    return Store().getInt(StoredPlayerName() + std::string(PrefKeys::LevelPoint.text), 0);
}

// The inverse of requiredLevelPointForLevel: 1600 points give 40 / 20 = level 2, 1599 still level
// 1. The early return keeps negative totals away from the square root.
int TheManager::currentLevel() {
    const int points = currentLevelPoint();
    if (points <= 0) {
        return 0;
    }
    // In double: a float would round totals past 2^24 up onto the next level's boundary.
    return static_cast<int>(std::floor(std::sqrt(static_cast<double>(points)) / 20.0));
}

// A total counted from zero, not from the level before: level 3 needs 60 * 60 = 3600.
int TheManager::requiredLevelPointForLevel(int level) {
    const float base = 20.0f * static_cast<float>(level);
    return engine::math::roundHalfToEvenToInt(base * base);
}

// The full width of the current level: at level 2 it is 3600 - 1600 = 2000 points.
int TheManager::LevelPointDifference() {
    const int level = currentLevel();
    return ClampToInt(std::int64_t{requiredLevelPointForLevel(level + 1)} -
                      requiredLevelPointForLevel(level));
}

// The part of that width already covered: 2000 points are level 2 and give 2000 - 1600 = 400.
int TheManager::LevelPointTowardsNextLevel() {
    return ClampToInt(std::int64_t{currentLevelPoint()} -
                      requiredLevelPointForLevel(currentLevel()));
}

// The product is rounded to whole points before it is added, and the 64-bit sum stops at the int
// limit instead of turning negative. 50 points at a multiplier of 1.8 add 90.
void TheManager::AddLevelPoints(float levelPoint) {
    engine::Prefs& prefs = Store();
    const std::string key = PrefKeyText(PrefKeys::LevelPoint, currentPlayerName);
    const float product = levelPoint * currentLevelPointMultiplier();
    prefs.setInt(key, ClampToInt(std::int64_t{prefs.getInt(key, 0)} +
                                 engine::math::roundHalfToEvenToInt(product)));
}

float TheManager::currentLevelPointMultiplier() {
    return currentCarPointMultiplier() * (currentCarAttraction() + 100.0f) / 100.0f;
}

float TheManager::currentCarPointMultiplier() {
    return Store().getFloat(PrefKeyText(PrefKeys::CurrentCarPointMultiplier, currentCarID), 0.0f);
}

float TheManager::currentCarAttraction() {
    return Store().getFloat(PrefKeyText(PrefKeys::CurrentCarAttraction, currentCarID), 0.0f);
}

// ---- Cups, leagues and the event level ----

int TheManager::currentCup() {
    return Store().getInt(StoredPlayerName() + std::string(PrefKeys::Cup.text), 0);
}

// Keeps the last threshold that has been reached: 250 cups pass 200 but not 500 and give
// COMPETITOR. A negative count stays at entry 0.
std::string TheManager::currentLeague(int cup) {
    std::size_t league = 0;
    for (std::size_t k = 0; k < requiredCups.size(); ++k) {
        if (requiredCups[k] <= cup) {
            league = k;
        }
    }
    return leagues[league];
}

// The league plays no part in the result, which is the stored number or 0. It may be any int, so
// users of it check the range before indexing.
int TheManager::currentEventLevel(std::string_view /*league*/) {
    return Store().getInt(std::string(PrefKeys::CurrentEventLevel.text), 0);
}

int TheManager::EventLevelOfCurrentCups() {
    return currentEventLevel(currentLeague(currentCup()));
}

int TheManager::cupDifference() {
    const int level = EventLevelOfCurrentCups();
    // The top league has no next one: nothing more to reach.
    if (level < 0 || level + 1 >= kLeagueCount) {
        return 0;
    }
    // At level 3 this is 500 - 200 = 300 cups.
    return requiredCups[static_cast<std::size_t>(level + 1)] -
           requiredCups[static_cast<std::size_t>(level)];
}

int TheManager::cupTowardsNextLeague() {
    const int level = EventLevelOfCurrentCups();
    // A stored level outside the table counts from the lowest league.
    const int base = TableEntry(requiredCups, level, 0, 0);
    // 250 cups at level 3 give 50. The result is negative when the stored level is ahead of the
    // cups: 100 cups at level 3 give -100.
    return ClampToInt(std::int64_t{currentCup()} - base);
}

// ---- Tables ----

int TheManager::cupReward() {
    return TableEntry(kCupRewards, EventLevelOfCurrentCups(), 0, 0);
}

// Level 1 pays 100 and level 10 pays 3000; level 0 has no entry and pays 0.
int TheManager::currentBonus() {
    return TableEntry(kLeagueBonus, EventLevelOfCurrentCups(), 1, 0);
}

int TheManager::bonusCashForLeague(int league) {
    return TableEntry(kLeagueBonus, league, 1, 0);
}

// This table does include league 0, which gives 200; a league outside it gives 500.
int TheManager::bonusSPForLeague(int league) {
    return TableEntry(kLeagueSP, league, 0, 500);
}

int TheManager::bonusCashForLeaguePromotion(int league) {
    return TableEntry(kLeaguePromotionCash, league, 0, 500);
}

int TheManager::desiredCashBet() {
    // The bets begin at level 2 with 200, and levels outside the table use 100. No result is 0,
    // which currentChallengeHeat relies on when it divides by this.
    return TableEntry(kCashBets, EventLevelOfCurrentCups(), 2, 100);
}

// Grows by a thirtieth per level: 5 / 30 at level 0, 15 / 30 = 0.5 at level 10.
float TheManager::loseDifficulty() {
    return static_cast<float>(EventLevelOfCurrentCups() + 5) / 30.0f;
}

// Counts how many whole times the bet covers the desired one: 2500 at level 4, where 1000 is
// desired, gives 2. Six times or more stays at 6.
int TheManager::currentChallengeHeat(int currentCashBet) {
    return engine::math::clamp(currentCashBet / desiredCashBet(), 0, 6);
}

// Packs unlock at every second level: pack 1 at level 1, pack 3 at level 5.
int TheManager::performancePackRequiredLevel(int packLevel) {
    return ClampToInt(std::int64_t{2} * packLevel - 1);
}

// ---- Prices ----

int TheManager::partPrice(int price) {
    const float level = static_cast<float>(currentCarLevel);
    // The price grows with the square of the car level: 100 at level 3 costs 9 * 100 * 4 = 3600,
    // and at level 0 nothing.
    const float product = level * level * static_cast<float>(price) * 4.0f;
    return engine::math::roundHalfToEvenToInt(product);
}

// Linear in the car level, unlike parts: 100 at level 3 costs 300.
int TheManager::paintPrice(int price) {
    return ClampToInt(std::int64_t{price} * currentCarLevel);
}

// ---- Accessors ----

bool TheManager::shouldRewardedVideoEnabled() {
    return engine::Engine::current().time().time() - lastWatchedRewarded > 1800.0f;
}

int TheManager::currentGraphicsLevel() {
    return Store().getInt(std::string(PrefKeys::CurrentGraphicsLevel.text), 0);
}

int TheManager::currentGearShiftingType() {
    return Store().getInt(PrefKeyText(PrefKeys::CurrentGearShiftingType, currentPlayerName), 0);
}

void TheManager::SetControllerType(std::string_view controllerType) {
    Store().setString(std::string(PrefKeys::ControllerType.text), std::string(controllerType));
}

// At 23.5 hours, 60 minutes more give 24.5 and wrap to 0.5. One day at most is taken off per call,
// so a single step must not exceed 1440 minutes.
void TheManager::UpdateGameHour(float timeMinutes) {
    theGameHour += timeMinutes / 60.0f;
    if (theGameHour >= 24.0f) {
        theGameHour -= 24.0f;
    }
}
