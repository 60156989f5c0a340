#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "state/the_manager_refs.h"

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class Prefs;
class GameObject;
class BlurEffect;
class Material;
class Transform;
}  // namespace engine

// The process-wide game state shared by the garage and the driving scene, with the progression,
// price and bonus formulas built on it. It is never instantiated; its fields survive every
// scene load and nothing saves them (the scenes refill them from the preferences).
//
// Formulas that read the preferences use the running engine's store.
class TheManager {
  public:
    TheManager() = delete;

    // Puts every field back to its initial value (used between test cases and by the engine's
    // reset hook).
    static void Reset();

    // ---- References to the current scene's car, camera and UI (refilled by every scene) ----
    static inline TheManagerRefs refs;

    // ---- Current car selection ----
    static inline std::string currentCarID;
    static inline int currentCarLevel = 0;
    static inline std::string currentRimType;
    static inline std::string currentRimID;
    static inline std::string currentTireSizeID;
    static inline std::string currentTireType;
    static inline std::string currentHoodID;
    static inline std::string currentRoofScoopID;
    static inline std::string currentSpoilerID;
    static inline std::string currentWindowStickerID;
    static inline std::string currentTireSideID;
    static inline std::string currentVinylID;
    static inline std::string currentVinylType;
    static inline std::string currentPlayerName;

    // ---- Upgrade levels (0 when never bought) ----
    static inline int currentEngineLevel = 0;
    static inline int currentTransmissionLevel = 0;
    static inline int currentTurboLevel = 0;
    static inline int currentTireLevel = 0;
    static inline int currentSuspensionLevel = 0;
    static inline int currentChassisLevel = 0;

    // ---- Shared car materials, kept across scenes ----
    using MaterialRef = std::shared_ptr<engine::Material>;
    static inline MaterialRef carMainMaterial;
    static inline MaterialRef hoodMat;
    static inline MaterialRef roofMat;
    static inline MaterialRef spoilerMat;
    static inline MaterialRef windowMat;
    static inline MaterialRef sideBackWindowMat;
    static inline MaterialRef rimMat;
    static inline MaterialRef tireSideMat;
    static inline MaterialRef caliperMat;
    static inline MaterialRef diskMat;
    static inline MaterialRef diskMatDiffuse;
    static inline MaterialRef wheelsLOD;
    static inline MaterialRef carLedMat;
    static inline MaterialRef brakeLightMat;

    // ---- Performance working values ----
    static inline float engineTorqueToSet = 0;
    static inline float maxSpeedToSet = 0;
    static inline float steerHelperToSet = 0;
    static inline float gearDelayToSet = 0;
    static inline float turboToSet = 0;
    static inline float tireTime = 0;
    static inline float durability = 0;
    static inline float normalizedTorque = 0;
    static inline float normalizedTires = 0;
    static inline float normalizedDurability = 0;
    static inline float currentOffroadAbility = 0;
    static inline float currentWeight = 0;
    static inline std::string currentCarType;
    static inline std::string currentDriveline;
    static inline std::string currentFuelType;

    // ---- Stance ----
    static inline float stockFrontPositionX = 0;
    static inline float stockRearPositionX = 0;
    static inline float currentWideBodyWidth = 0;

    // ---- Modes and flags ----
    static inline bool menu = false;
    static inline std::string currentScene;
    static inline bool trafficMode = false;
    static inline bool driftMode = false;
    static inline bool driftExtremeMode = false;
    static inline bool dontApplyDownforce = false;
    static inline bool burnedTires = false;
    static inline bool boosting = false;
    static inline float lastFov = 0;
    static inline bool rewardedGameplayWatched = false;
    static inline bool carInstantiated = false;
    static inline std::string currentMapID;

    // ---- Units and display ----
    static inline float mileMultiplier = 0;
    static inline std::string currentSpeedUnit;
    static inline std::string currentDistanceUnit;
    static inline float theGameHour = 0;
    static inline float currentHeadLensFlareStrenght = 0;

    // ---- Constants of the static initialiser ----
    static constexpr int kLeagueCount = 11;
    static inline std::array<std::string, kLeagueCount> leagues = {
        "UNRANKED", "NOVICE",   "ROOKIE", "COMPETITOR", "CHALLENGER", "RACER",
        "PRO",      "SUPERIOR", "MASTER", "CHAMPION",   "LEGEND"};
    static inline std::array<int, kLeagueCount> requiredCups = {0,    5,    50,   200,  500, 1200,
                                                                2000, 3100, 4500, 6000, 7900};
    static inline float widthFactorForWideBodies = 0.05f;
    static inline float maxNosTank = 100;
    static inline float brakeLightsOnDefaultEmmision = 0.5f;
    static inline float softnessMultiplier = 0.92f;
    static inline float paintMetallic = 0;
    static inline float defaultRigidDrag = 0.1f;
    static inline float lastWatchedRewarded = -1800;

    // ---- Level points and levels ----
    static int currentLevelPoint();
    // floor(sqrt(points) / 20); a negative stored total counts as 0.
    static int currentLevel();
    static int requiredLevelPointForLevel(int level);
    static int LevelPointDifference();
    static int LevelPointTowardsNextLevel();
    // Adds levelPoint x the current multiplier, rounded half to even, to the stored points.
    static void AddLevelPoints(float levelPoint);
    static float currentLevelPointMultiplier();
    static float currentCarPointMultiplier();
    static float currentCarAttraction();

    // ---- Cups, leagues and the event level ----
    static int currentCup();
    static std::string currentLeague(int cup);
    // The stored "CurrentEventLevel"; the league does not take part.
    static int currentEventLevel(std::string_view league);
    // Cups from the current league to the next; 0 at the top league.
    static int cupDifference();
    static int cupTowardsNextLeague();

    // ---- Tables by event level or league number ----
    static int cupReward();
    static int currentBonus();
    static int bonusCashForLeague(int league);
    static int bonusSPForLeague(int league);
    static int bonusCashForLeaguePromotion(int league);
    static int desiredCashBet();
    static float loseDifficulty();
    static int currentChallengeHeat(int currentCashBet);
    static int performancePackRequiredLevel(int packLevel);

    // ---- Prices ----
    static int partPrice(int price);
    static int paintPrice(int price);

    // ---- Accessors ----
    static bool shouldRewardedVideoEnabled();
    static int currentGraphicsLevel();
    static int currentGearShiftingType();
    static void SetControllerType(std::string_view controllerType);
    static void GetControllerType() {}
    static void UpdateGameHour(float timeMinutes);

    // "Events/EventsParent" made at the origin with no rotation, kept in
    // refs.currentEventParent.
    static void EventParentInstantiate();

    // ---- Current car (car_values) ----
    // Reads the saved choices of the current car: its id from "CurrentCarID" when
    // getRealCarValues, its level from its template, its part ids from the per-car keys. A car
    // without a template logs an error and keeps the previous level; the part ids still load.
    static void GetCurrentCarValues(bool getRealCarValues);

    // ---- Player car assembly (car/the_manager_car_assembly) ----
    // Builds the driving scene's player car at `position` from its template with its saved
    // parts, stance and stock performance, and the chase camera on it. A missing template or
    // part holder aborts the rest with an engine error.
    static void CreateCarForGamePlay(engine::Transform& position);
    // The simplified menu car; nothing calls it yet.
    static void CreateCarForMenu(engine::Transform& position, bool getCar);
    static void InstantiateCarPartsSimple(engine::Transform& position);
    static void InstantiateCarParts(std::string_view /*id*/, PartKeeperSimple& /*keeper*/) {}

    // ---- Performance and stance (car/the_manager_car_performance) ----
    static void SetCarPerformance();
    // Camber and ride height on the four wheels of the current car.
    static void SetSuspension(float camberValue, float heightValue);
    // The rim's scale for a tyre size: larger tyres leave a smaller rim.
    static float CurrentRimSize(std::string_view tireSizeID);
    static void GetStockPerformanceValues();
    static void GetCurrentPerformanceValues();
    static void GetPerformanceValues();
    static void GetNormalizedPerformanceValues(bool unused);
    static std::string defaultDrivelineTransmission();

    // ---- Car services (car/the_manager_car_services) ----
    // Sets the controller's repair flag at once and repairs the body 0.25 s of real time later,
    // also while the game is paused.
    static void RepairCarBody();
    static void RepairManager();
    static void RefillNOSTank();
    // Every audio source on the car and its active children.
    static void EnableCarSounds(bool enabled);
    static float stockCarViewDistance();

    // ---- Shared car materials and lights (car/the_manager_car_materials) ----
    static void GetMaterials();
    // The current car's saved paint, vinyl, finish, tint and LED colour onto the shared
    // materials.
    static void SetPartColors();
    static void SetBrakeMaterial(float emission);
    // Brake flares going forward, reverse flares in reverse.
    static void SetActiveLensFlares(bool active);

    // ---- Tween replay of menu elements (the_manager_tweens) ----
    // Enables the element's toolkit alpha tween and its TweenAlphaUI, whichever it carries,
    // and replays each from its start.
    static void AlphaTweener(engine::GameObject& obj);
    // Enable and replay the element's toolkit tween of that kind; an element without one logs
    // an error and is left as it is.
    static void PositionTweener(engine::GameObject& obj);
    static void ScaleTweener(engine::GameObject& obj);
    static void RotationTweener(engine::GameObject& obj);
    static void ColorTweener(engine::GameObject& obj);

    // Ramps the effect's blur from 0 to blurSize over `time` real seconds, so it runs while the
    // game is paused. Start it on a component: host.StartRoutine(TheManager::IncreaseBlur(..)).
    static engine::Routine IncreaseBlur(float blurSize, float time,
                                        engine::Handle<engine::BlurEffect> effect);

  private:
    // Scale tops and the transmission bar factor of the performance values.
    static inline float maxEngineTorque = 5050;
    static inline float maxSpeed = 600;
    static inline float transmissionBarMultiplier = 0;

    // The event level used by the cup and table formulas.
    static int EventLevelOfCurrentCups();

    // Steps of the player car assembly.
    static void InstantiateCar(engine::Transform& position);
    static void InstantiateBodyParts(bool menu);
};
