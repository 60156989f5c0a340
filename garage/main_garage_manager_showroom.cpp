/*
 * Builds the garage's cars, shows one at a time and moves the player between the browse, drive and
 * look menus. InstantiateCars puts a copy of each template under carPosition and records it in
 * cars; TakeShownCar then points the manager's handles and TheManager::refs at the current one,
 * and ApplyShownCarLook paints it. Those handles and the paint materials are shared by the cars,
 * so they have to be set again whenever the shown car changes. Browsing with the arrows changes
 * the shown car without saving it, and OpenFirstMenu returns to the saved one.
 */
#include <algorithm>
#include <exception>
#include <functional>
#include <string>

#include "engine/base/format.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/media/render/texture.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/rigidbody.h"
#include "garage/camera_rotate_around_object.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"
#include "state/car/car_collision.h"
#include "state/car/car_lens_flares.h"
#include "state/car/car_part_holders.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/car/required_template.h"
#include "state/car/stock_car_properties.h"
#include "state/prefs/pref_access.h"
#include "state/prefs/saved_color.h"
#include "state/scene/scene_loader_manager.h"
#include "state/the_manager.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using garage_ui::N0;
using garage_ui::SetActive;
using garage_ui::SetInteractable;
using garage_ui::SetText;

// The same index runs over wheelPositions, rimsFirst and tiresFirst, so each needs at least four
// entries in matching order.
constexpr int kWheelCount = 4;
constexpr float kShowroomSteer = -0.5f;
// The underglow projector of a showroom car, below its shadow.
constexpr float kLedDrop = 0.1f;
// Used when MakeLedProjector gets a size factor of 0; a positive factor scales the shadow's own
// size instead.
constexpr float kLedOrthographicSize = 2.9f;
constexpr float kLedAspectRatio = 0.7f;
// The shadow shrinks under a lit underglow and grows without one.
constexpr float kShadowWithLed = 0.7f;
// UpdateCarLeds divides by this. InstantiateCurrentCar also multiplies by it when it sizes the
// underglow, so with the LED off that car's shadow returns to its original size: S times 1.15,
// divided by 1.15.
constexpr float kShadowWithoutLed = 1.15f;
// Local to the parts parent: both lens points are 1 up, one 4.5 forward and the other 4.5 back
// along z.
constexpr Vector3 kHeadLensPivot{0.0f, 1.0f, 4.5f};
constexpr Vector3 kRearLensPivot{0.0f, 1.0f, -4.5f};
constexpr int kStillFrames = 10;
constexpr float kTitleFade = 0.25f;
constexpr float kDriveFade = 0.3f;
constexpr Vector3 kDriveMenuPivot{0.0f, -0.6f, 0.0f};
constexpr Vector3 kLookAnimPivot{0.0f, 0.1f, -4.5f};
constexpr float kMainButtonsHiddenY = -300.0f;

// A failed numbered step of one showroom car stops that step only: the car and the cars after
// it are still built.
void CarStep(engine::Log& log, const std::string& carId, const char* step,
             const std::function<void()>& run) {
    // Only exceptions derived from std::exception are caught. A step that fails halfway keeps
    // whatever it had already written, so later steps may see part of its work.
    try {
        run();
    } catch (const std::exception& error) {
        log.error("Showroom car " + carId + ": " + step + " failed: " + error.what());
    }
}

// Writes the full stock setup under the car's id and overwrites what is stored there.
// InstantiateCars therefore calls it only for a car not yet marked as owned; calling it for
// another car discards the player's changes.
void SetDefaults(engine::Prefs& prefs, const std::string& id, const StockCarProperties& s) {
    namespace K = PrefKeys;
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    SetPref(prefs, K::CurrentSpoilerID, "010", id);
    SetPref(prefs, K::CurrentRoofScoopID, "010", id);
    SetPref(prefs, K::CurrentTireSizeID, s.stockTireSizeID, id);
    SetPref(prefs, K::CurrentTireType, "Standard", id);
    SetPref(prefs, K::CurrentRimID, s.stockRimID, id);
    // Body, hood, roof and spoiler start in the same stock colour but keep separate keys, so each
    // can be changed on its own later.
    for (const ColorPref* body : {&K::CurrentBodyColor, &K::CurrentHoodColor, &K::CurrentRoofColor,
                                  &K::CurrentSpoilerColor}) {
        SetPref(prefs, *body, s.stockColor, id);
    }
    SetPref(prefs, K::CurrentCaliperColor, s.stockCaliperColor, id);
    SetPref(prefs, K::CurrentVinylType, "Plain", id);
    SetPref(prefs, K::CurrentVinylName, "000", id);
    SetPref(prefs, K::CurrentVinylColor, white, id);
    SetPref(prefs, K::CurrentWindowColor, engine::Color{0.0f, 0.0f, 0.0f, 0.0f}, id);
    SetPref(prefs, K::CurrentWindowStickerColor, white, id);
    SetPref(prefs, K::CurrentWindowStickerID, "000", id);
    SetPref(prefs, K::CurrentWindowStickerType, "First", id);
    SetPref(prefs, K::CurrentRimColor, s.stockRimColor, id);
    SetPref(prefs, K::CurrentTireSideID, "010", id);
    // Painted parts share a fixed softness of 0.97 and no metallic. The rims are different and
    // take both values from the car's own properties below.
    for (const FloatPref* softness :
         {&K::CurrentBodySoftness, &K::CurrentSpoilerSoftness, &K::CurrentHoodSoftness,
          &K::CurrentRoofSoftness, &K::CurrentCaliperSoftness}) {
        SetPref(prefs, *softness, 0.97f, id);
    }
    for (const FloatPref* metallic :
         {&K::CurrentBodyMetallic, &K::CurrentSpoilerMetallic, &K::CurrentHoodMetallic,
          &K::CurrentRoofMetallic, &K::CurrentCaliperMetallic}) {
        SetPref(prefs, *metallic, 0.0f, id);
    }
    SetPref(prefs, K::CurrentRimSoftness, s.stockRimSoftness, id);
    SetPref(prefs, K::CurrentRimMetallic, s.stockRimMetallic, id);
    // The stock tint replaces the clear window written above.
    SetPref(prefs, K::CurrentWindowColor, s.stockWindowColor, id);
    SetPref(prefs, K::CurrentBuildType, "Street", id);
    SetPref(prefs, K::CurrentWeight, s.weight, id);
    SetPref(prefs, K::CurrentSuspensionHeightValue, s.stockSuspensionHeight, id);
    SetPref(prefs, K::CurrentCamberValue, s.stockCamber, id);
    SetPref(prefs, K::StockCarViewDistance, s.stockCarViewDistance, id);
    SetPref(prefs, K::CurrentCarPointMultiplier, s.stockLevelPointMultiplier, id);
}

engine::Transform& NewPivot(engine::Engine& e, std::string name, GameObject& parent,
                            const Vector3& local) {
    GameObject& pivot = e.createObject(std::move(name));
    // Parenting comes first, so the position and rotation that follow are measured from the parent
    // and the pivot moves along with it.
    pivot.transform().setParent(&parent.transform(), false);
    pivot.transform().setLocalPosition(local);
    pivot.transform().setLocalRotation(Quaternion::identity());
    return pivot.transform();
}

// The copy of the car's shadow projector that lights the floor in the LED colour.
engine::Handle<engine::Projector> MakeLedProjector(engine::Engine& e, CarKeeper& keeper,
                                                   float sizeFactor, bool keepAspect) {
    // Needs keeper.shadowProjector to be set. The LED light is a copy of that object, placed 0.1
    // lower, so it starts with the shadow's size and aspect ratio.
    GameObject& shadow = *keeper.shadowProjector;
    const Vector3 at = shadow.transform().position() - Vector3{0.0f, kLedDrop, 0.0f};
    engine::Transform* parent = shadow.transform().parent();
    // The copy goes under the shadow's parent when there is one, so that it follows the car;
    // otherwise it has no parent.
    GameObject& led = parent ? e.instantiate(shadow, at, shadow.transform().rotation(), *parent)
                             : e.instantiate(shadow, at, shadow.transform().rotation());
    engine::Handle<engine::Projector> projector = led.componentInChildren<engine::Projector>();
    if (sizeFactor > 0.0f) {
        // The copy still has the shadow's size here, so the factor is relative to the shadow: a
        // size of 2 with a factor of 1.15 gives 2.3.
        projector->orthographicSize *= sizeFactor;
    } else {
        projector->orthographicSize = kLedOrthographicSize;
    }
    if (!keepAspect) {
        projector->aspectRatio = kLedAspectRatio;
    }
    projector->material = TheManager::carLedMat;
    // UpdateCarLeds finds the light through this handle and dereferences it, so a car must have
    // passed through here before it is shown.
    keeper.ledProjector = engine::handleOf(led);
    return projector;
}

}  // namespace

// Writes the four defaults without looking at what is stored, so it belongs before the player has
// made any choice.
void MainGarageManager::SetFirstTimeSettings() {
    engine::Prefs& prefs = engine::Engine::current().prefs();
    SetPref(prefs, PrefKeys::CurrentGraphicsLevel, 1);
    SetPref(prefs, PrefKeys::DistanceUnit, "KM");
    SetPref(prefs, PrefKeys::AudioVolume, 1.0f);
    SetPref(prefs, PrefKeys::CarViewDistanceMultiplier, 1.0f);
}

// Works on the shown car, so scp and currentCarID must already refer to the same one.
void MainGarageManager::SetCarPrefs() {
    SetCarPrefs(currentCarID, *scp);
}

void MainGarageManager::SetCarPrefs(const std::string& carId, const StockCarProperties& props) {
    SetDefaults(engine::Engine::current().prefs(), carId, props);
}

// Builds every template into a scene object in its own guarded steps, leaves each one inactive and
// then shows the saved car. The steps use handles that the first one sets, so their order matters.
void MainGarageManager::InstantiateCars() {
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    engine::Log& log = e.log();
    // Set before anything is built, so even an empty showroom counts as loaded and
    // UpdateShowingCar does not build it again.
    garageLoaded = true;
    currentCarID = GetPref(prefs, PrefKeys::CurrentCarID);
    TheManager::currentCarID = currentCarID;
    TheManager::carMainMaterial =
        e.resources().load<engine::Material>("CarMaterials/carpaint_main");
    TheManager::rimMat = e.resources().load<engine::Material>("CarMaterials/rim");
    TheManager::menu = true;

    // The list holds templates at first. The loop replaces each entry with its scene copy, so
    // afterwards an index in cars means a car that can be shown.
    cars = e.resources().loadAllObjects("CarPrefabs");
    bool currentFound = false;
    for (i = 0; i < static_cast<int>(cars.size()); ++i) {
        const engine::Handle<GameObject> source = cars[static_cast<std::size_t>(i)];
        GameObject& car =
            e.instantiate(*source, carPosition->position(), carPosition->rotation(), *carPosition);
        cars[static_cast<std::size_t>(i)] = engine::handleOf(car);
        const engine::Handle<StockCarProperties> props = car.component<StockCarProperties>();
        // The object's name stands in for the id only in a car without properties, which is
        // skipped just below.
        const std::string id = props ? props->carID : car.name();
        if (!props) {
            log.error("Showroom car \"" + car.name() +
                      "\" has no StockCarProperties; it is hidden");
            // The car keeps its slot in the list, so the indexes of the cars after it do not
            // shift.
            car.SetActive(false);
            continue;
        }
        // Comes first because later steps rely on it: the wheel step reads refs.kelvo_controller,
        // the LED step reads carKeeper and the lens step reads currentPartsPosition.
        CarStep(log, id, "holders", [&] {
            carKeeper = car.component<CarKeeper>();
            currentPartKeeper = car.component<PartKeeperSimple>();
            currentPartsPosition = currentPartKeeper->partsParentPosition;
            TheManager::refs.kelvo_controller = car.component<Kelvo_CarControllerV3>();
            TheManager::refs.carObject = engine::handleOf(car);
            TheManager::EnableCarSounds(false);
        });
        // The stock sideways positions are taken from the right-hand wheel colliders before the
        // stance step calls SetSuspension, so they describe the template and not a customised car.
        CarStep(log, id, "wheel positions", [&] {
            Kelvo_CarControllerV3& controller = *TheManager::refs.kelvo_controller;
            props->stockFrontPositionX =
                controller.FrontRightWheelCollider->transform().localPosition().x;
            props->stockRearPositionX =
                controller.RearRightWheelCollider->transform().localPosition().x;
            TheManager::stockFrontPositionX = props->stockFrontPositionX;
            TheManager::stockRearPositionX = props->stockRearPositionX;
        });
        // Runs once per car: a first visit marks the car as owned and writes its stock setup, and
        // later visits find 1 and keep the player's changes. It must precede the stance step,
        // which reads camber and suspension height from those preferences.
        CarStep(log, id, "ownership", [&] {
            if (GetPref(prefs, PrefKeys::CarOwned, id) != 1) {
                SetPref(prefs, PrefKeys::CarOwned, 1, id);
                SetCarPrefs(id, *props);
            }
        });
        // GetCurrentCarValues takes no id, so TheManager::currentCarID is pointed at this car
        // first. The manager's own currentCarID keeps the saved car for the comparison further
        // down.
        CarStep(log, id, "stance", [&] {
            TheManager::currentCarID = id;
            TheManager::GetCurrentCarValues(false);
            TheManager::SetSuspension(GetPref(prefs, PrefKeys::CurrentCamberValue, id),
                                      GetPref(prefs, PrefKeys::CurrentSuspensionHeightValue, id));
        });
        // Sideways and lengthwise movement is locked, but y is left free so the car can still move
        // vertically on its suspension.
        CarStep(log, id, "body", [&] {
            engine::physics::Rigidbody& body = *car.component<engine::physics::Rigidbody>();
            body.freezePositionX = true;
            body.freezePositionZ = true;
            // The present locks are read first and only x and z are changed, so locks on other
            // axes survive. The component's flags and the body's locks are kept in agreement.
            engine::physics::AxisLocks locks = body.body().axisLocks();
            locks.positionX = true;
            locks.positionZ = true;
            body.body().setAxisLocks(locks);
            car.component<Kelvo_CarControllerV3>()->steerInput = kShowroomSteer;
            car.component<CarCollision>()->setEnabled(false);
        });
        // Only the headlights stay on here. The brake lights are switched on again two steps after
        // the rims, once their material has been loaded.
        CarStep(log, id, "lights", [&] {
            LensFlaresArray& lights = *car.component<LensFlaresArray>();
            lights.reverselights->SetActive(false);
            lights.backlights->SetActive(false);
            lights.brakelights->SetActive(false);
            lights.indicators->SetActive(false);
            lights.headlights->SetActive(true);
        });
        CarStep(log, id, "rims", [&] { InstantiateCurrentRims(i, *props); });
        CarStep(log, id, "LED projector",
                [&] { carLedProjector = MakeLedProjector(e, *carKeeper, 0.0f, false); });
        CarStep(log, id, "brake lights", [&] {
            TheManager::brakeLightMat =
                e.resources().load<engine::Material>("BrakeLightMaterials/" + currentCarID);
            TheManager::SetBrakeMaterial(0.5f);
            car.component<LensFlaresArray>()->brakelights->SetActive(true);
        });
        // The cars stand on the same spot, so each is switched off once built and TakeShownCar
        // activates the chosen one.
        car.SetActive(false);
        if (id == currentCarID) {
            currentCarNumber = i;
            currentFound = true;
        }
        // TakeShownCar passes these two pivots to the lens flares when the car is shown.
        CarStep(log, id, "lens pivots", [&] {
            carKeeper->headLensPivot = engine::handleOf(
                NewPivot(e, "HeadLensPivot", *currentPartsPosition, kHeadLensPivot));
            carKeeper->rearLensPivot = engine::handleOf(
                NewPivot(e, "RearLensPivot", *currentPartsPosition, kRearLensPivot));
        });
    }
    // Must come before the fallback below, which reads cars[0].
    if (cars.empty()) {
        log.error("The showroom has no car templates under \"CarPrefabs\"");
        return;
    }
    if (!currentFound) {
        // The saved car is not in the showroom: the first car becomes the current one.
        const engine::Handle<StockCarProperties> first = cars[0]->component<StockCarProperties>();
        const std::string firstId = first ? first->carID : std::string();
        log.error("Current car \"" + currentCarID + "\" is not in the showroom; showing \"" +
                  firstId + "\"");
        currentCarNumber = 0;
        currentCarID = firstId;
        TheManager::currentCarID = firstId;
        // The replacement is saved as well, so OpenFirstMenu, which searches by the saved id,
        // finds the same car.
        SetPref(prefs, PrefKeys::CurrentCarID, firstId);
    }
    TheManager::GetCurrentCarValues(true);
    TakeShownCar();
    ApplyShownCarLook();
}

// Makes the car at currentCarNumber the one the rest of the code works on. It reads the car's
// components again because building the list leaves the handles on the last car built.
void MainGarageManager::TakeShownCar() {
    GameObject& car = *engine::checkedIndex(cars, currentCarNumber);
    car.SetActive(true);
    scp = car.component<StockCarProperties>();
    TheManager::refs.kelvo_controller = car.component<Kelvo_CarControllerV3>();
    TheManager::refs.carObject = engine::handleOf(car);
    currentPartKeeper = car.component<PartKeeperSimple>();
    carKeeper = car.component<CarKeeper>();
    // The flare pivots are static and serve one car at a time, so they have to move along with the
    // shown car.
    RearLensFlare::pivot = carKeeper->rearLensPivot;
    FrontLens::pivot = carKeeper->headLensPivot;
    TheManager::currentHeadLensFlareStrenght = scp->headLensStrenght;
    partsPivot = currentPartKeeper->partsParentPosition;
    currentPartsPosition = partsPivot;
}

// Needs the handles set by TakeShownCar. UpdateMaterials puts the stock look into the shared
// materials first, so whatever SetPartColors sets afterwards is what remains.
void MainGarageManager::ApplyShownCarLook() {
    UpdateCarValues();
    UpdateMaterials();
    UpdateCarLeds();
    TheManager::SetPartColors();
    StartRoutine(KeepCarSamePlace());
}

// Builds only the current car, from a path made of its id: an id of 7 would load CarPrefabs/7_Car.
// It does not set garageLoaded, so a later UpdateShowingCar still builds the whole showroom.
void MainGarageManager::InstantiateCurrentCar() {
    engine::Engine& e = engine::Engine::current();
    GameObject& car = e.instantiate(RequiredTemplate(e, "CarPrefabs/" + currentCarID + "_Car"),
                                    carPosition->position(), carPosition->rotation(), *carPosition);
    firstCarObject = engine::handleOf(car);
    // A list with one entry lets the methods that use an index, such as InstantiateCurrentRims and
    // TakeShownCar, work here unchanged.
    cars = {firstCarObject};
    currentCarNumber = 0;
    StockCarProperties& props = *car.component<StockCarProperties>();
    carKeeper = car.component<CarKeeper>();
    currentPartKeeper = car.component<PartKeeperSimple>();
    currentPartsPosition = currentPartKeeper->partsParentPosition;
    TheManager::refs.kelvo_controller = car.component<Kelvo_CarControllerV3>();
    TheManager::refs.carObject = firstCarObject;
    TheManager::EnableCarSounds(false);
    TheManager::GetCurrentCarValues(false);
    InstantiateCurrentRims(0, props);
    carLedProjector = MakeLedProjector(e, *carKeeper, kShadowWithoutLed, true);
    TakeShownCar();
    ApplyShownCarLook();
}

// The rim and tyre ids come from TheManager and not from props, so the values of this car must be
// current there before the call.
void MainGarageManager::InstantiateCurrentRims(int carNumber, StockCarProperties& props) {
    engine::Engine& e = engine::Engine::current();
    GameObject& car = *engine::checkedIndex(cars, carNumber);
    PartKeeperSimple& keeper = *car.component<PartKeeperSimple>();
    GameObject& rim = RequiredTemplate(e, "Wheels/Rims/" + TheManager::currentRimID);
    GameObject& tire =
        RequiredTemplate(e, "Wheels/Tires/Standard/" + TheManager::currentTireSizeID + "_Tire");
    const float s = TheManager::CurrentRimSize(TheManager::currentTireSizeID);
    for (int k = 0; k < kWheelCount; ++k) {
        engine::Transform& anchor = engine::checkedIndex(keeper.wheelPositions, k)->transform();
        // Positions 1 and 3 are turned by 180 degrees about the vertical axis and 0 and 2 are not,
        // so one model can serve both sides of the car.
        const Quaternion turn =
            k % 2 == 1 ? Quaternion::euler(0.0f, 180.0f, 0.0f) : Quaternion::identity();
        GameObject& r = e.instantiate(rim, anchor.position(), anchor.rotation(), anchor);
        // Only y and z are scaled, which changes the rim's diameter and leaves its width along x
        // alone. The tyre keeps a scale of 1 because its template is already chosen by size id.
        r.transform().setLocalScale(Vector3{1.0f, s, s});
        r.transform().setLocalRotation(turn);
        // The handles are kept per wheel, in the same order as wheelPositions, so the first rims
        // and tyres can be found again.
        props.rimsFirst[static_cast<std::size_t>(k)] = engine::handleOf(r);
        GameObject& t = e.instantiate(tire, anchor.position(), anchor.rotation(), anchor);
        t.transform().setLocalScale(Vector3::one());
        t.transform().setLocalRotation(turn);
        props.tiresFirst[static_cast<std::size_t>(k)] = engine::handleOf(t);
    }
}

// Steps by currentDirection from the present car without saving: from car 2, a direction of 1 asks
// for car 3. On the first call the build sets currentCarNumber before the step is added.
void MainGarageManager::UpdateShowingCar() {
    if (!garageLoaded) {
        InstantiateCars();
    }
    ShowCarAt(currentCarNumber + currentDirection, false);
}

// Goes straight to the given index and, unlike the arrow version, saves that car as the current
// one.
void MainGarageManager::UpdateShowingCar(int carnumber) {
    if (!garageLoaded) {
        InstantiateCars();
    }
    ShowCarAt(carnumber, true);
}

// Common end of both UpdateShowingCar versions. It hides the old car, limits the index, points the
// handles at the new car and then refreshes the screen from it.
void MainGarageManager::ShowCarAt(int index, bool saveAsCurrent) {
    engine::Engine& e = engine::Engine::current();
    engine::Prefs& prefs = e.prefs();
    if (cars.empty()) {
        e.log().error("The showroom has no car to show");
        return;
    }
    // The old car must be hidden before currentCarNumber changes, or two cars would stand on the
    // same spot. The clamp keeps a number outside the list from being used as an index.
    SetActive(cars[static_cast<std::size_t>(
                  std::clamp(currentCarNumber, 0, static_cast<int>(cars.size()) - 1))],
              false);
    // No wrap: at an end the same car is shown again.
    currentCarNumber = std::clamp(index, 0, static_cast<int>(cars.size()) - 1);
    // With three cars, a requested index of 3 has become 2 and one of -1 has become 0.
    GameObject& car = *cars[static_cast<std::size_t>(currentCarNumber)];
    carKeeper = car.component<CarKeeper>();
    scp = car.component<StockCarProperties>();
    // Both ids are updated before the value calls below, because those calls are not given an id.
    TheManager::currentCarID = scp->carID;
    currentCarID = scp->carID;
    if (saveAsCurrent) {
        SetPref(prefs, PrefKeys::CurrentCarID, currentCarID);
    }
    car.SetActive(true);
    // Puts the car back at the origin of carPosition, wherever physics had left it.
    car.transform().setLocalPosition(Vector3::zero());
    TheManager::refs.kelvo_controller = car.component<Kelvo_CarControllerV3>();
    currentPrice = scp->price;
    currentPartKeeper = car.component<PartKeeperSimple>();
    UpdateCarValues();
    // Depends on the new currentCarNumber, so it has to follow the change of index.
    SetActiveArrows();
    TheManager::currentHeadLensFlareStrenght = scp->headLensStrenght;
    e.log().info("Unlocked");
    TheManager::GetCurrentCarValues(false);
    // The shown car's upgrade levels, so the customisation screen's prices and in-memory levels
    // agree with its bars and saves for every car.
    TheManager::GetCurrentPerformanceValues();
    // Every car counts as owned, so the customise and map buttons are opened without looking at
    // the price.
    SetActive(customizationButtonsParent, true);
    SetActive(carLockedParent, false);
    SetInteractable(openMapsButton, true);
    SetActive(carDashboardParent, true);
    // The stored distance is in kilometres and is converted only for display: 1000 is shown from
    // 621.371 once miles are chosen.
    SetText(totalDriveLabel,
            N0(static_cast<double>(GetPref(prefs, PrefKeys::TotalDrive, currentCarID)) *
               static_cast<double>(mileMultiplier)));
    TheManager::SetPartColors();
    UpdateCarLeds();
}

// One of the two price boxes is active and the other is not, depending on diamondPrice. Only the
// label of the active box is rewritten.
void MainGarageManager::UpdateCarValues() {
    const StockCarProperties& s = *scp;
    if (s.diamondPrice) {
        SetText(diamondPriceLabel, N0(s.price));
        SetActive(diamondPriceParent, true);
        SetActive(cashPriceParent, false);
    } else {
        SetText(priceLabel, N0(s.price));
        SetActive(cashPriceParent, true);
        SetActive(diamondPriceParent, false);
    }
}

// Fills the shared materials with the shown car's stock values. It has to run again for another
// car, since the materials still hold the previous one's look.
void MainGarageManager::UpdateMaterials() {
    engine::Engine& e = engine::Engine::current();
    const StockCarProperties& s = *scp;
    const std::shared_ptr<engine::Texture> vinyl =
        e.resources().load<engine::Texture>("Vinyls/Plain/000");
    engine::Material& body = *TheManager::carMainMaterial;
    engine::Material& hood = *TheManager::hoodMat;
    engine::Material& roof = *TheManager::roofMat;
    engine::Material& spoiler = *TheManager::spoilerMat;
    engine::Material& caliper = *TheManager::caliperMat;
    for (engine::Material* paint : {&body, &hood, &roof, &spoiler}) {
        paint->setColor(s.stockColor);
        // The multiplier affects only the direct gloss; the reflection gloss takes the stock
        // softness as it is.
        paint->setFloat("_Glossiness", TheManager::softnessMultiplier * s.stockBodySoftness);
        paint->setFloat("_ReflectionGlossiness", s.stockBodySoftness);
        paint->setFloat("_Metallic", TheManager::paintMetallic);
    }
    // The spoiler gets the paint but no vinyl layer, which is why it is missing from this second
    // list.
    for (engine::Material* overlaid : {&body, &hood, &roof}) {
        overlaid->setTexture("_OverlayMainTex", vinyl);
    }
    caliper.setColor(s.stockCaliperColor);
    caliper.setFloat("_Glossiness", TheManager::softnessMultiplier * s.stockBodySoftness);
    caliper.setFloat("_Metallic", 0.0f);
    engine::Material& window = *TheManager::windowMat;
    window.setColor(GetPref(e.prefs(), e.log(), PrefKeys::CurrentWindowColor, currentCarID));
    window.setColor("_Color", s.stockWindowColor);
    TheManager::sideBackWindowMat->setColor(s.stockWindowColor);
    // The rim values are used as stored, without the softness multiplier that the paint gets.
    engine::Material& rim = *TheManager::rimMat;
    rim.setColor(s.stockRimColor);
    rim.setFloat("_Glossiness", s.stockRimSoftness);
    rim.setFloat("_Metallic", s.stockRimMetallic);
}

void MainGarageManager::UpdateCarLeds() {
    engine::Engine& e = engine::Engine::current();
    CarKeeper& keeper = *carKeeper;
    engine::Projector& shadow =
        *keeper.shadowProjector->componentInChildren<engine::Projector>(true);
    engine::Projector& led = *keeper.ledProjector->componentInChildren<engine::Projector>(true);
    if (GetPref(e.prefs(), PrefKeys::CarLedEnabled, currentCarID) == 1) {
        keeper.ledProjector->SetActive(true);
        // The size is worked out from the LED projector and not from the shadow itself, so
        // repeated calls do not shrink it further. An LED size of 2.9 gives 2.03 when lit and
        // about 2.52 when off.
        shadow.orthographicSize = led.orthographicSize * kShadowWithLed;
        TheManager::carLedMat->setColor(
            GetPref(e.prefs(), e.log(), PrefKeys::CurrentCarLedColor, currentCarID));
    } else {
        keeper.ledProjector->SetActive(false);
        shadow.orthographicSize = led.orthographicSize / kShadowWithoutLed;
    }
}

// Both balances are read under the current player's name, so the labels need a fresh call after
// the player or a balance changes.
void MainGarageManager::UpdateMainLabels() {
    engine::Prefs& prefs = engine::Engine::current().prefs();
    SetText(cashLabel, N0(GetPref(prefs, PrefKeys::Cash, TheManager::currentPlayerName)));
    SetText(diamondLabel, N0(GetPref(prefs, PrefKeys::Diamond, TheManager::currentPlayerName)));
}

// Both arrows are enabled first and then switched off at the ends, so nothing is left over from
// the previous car. With a single car both end up off.
void MainGarageManager::SetActiveArrows() {
    SetInteractable(rightArrowCars, true);
    SetInteractable(leftArrowCars, true);
    if (currentCarNumber == static_cast<int>(cars.size()) - 1 || cars.empty()) {
        SetInteractable(rightArrowCars, false);
    }
    if (currentCarNumber == 0) {
        SetInteractable(leftArrowCars, false);
    }
}

void MainGarageManager::SetActiveAllButtons(bool active) {
    for (const auto* button : {&rightArrow, &leftArrow, &settingsButton, &openMarketButton}) {
        SetInteractable(*button, active);
    }
    // The car arrows ignore the active argument: they depend only on the place in the list and are
    // worked out again here.
    SetActiveArrows();
}

// Handles the arrows of the button strip, which follow currentButtonNumber; the car arrows have
// their own pair and method.
void MainGarageManager::DisableArrows() {
    SetInteractable(rightArrow, true);
    SetInteractable(leftArrow, true);
    if (currentButtonNumber == static_cast<int>(buttonSprites.size()) - 1) {
        SetInteractable(rightArrow, false);
    }
    if (currentButtonNumber == 0) {
        SetInteractable(leftArrow, false);
    }
}

// The text is taken by value because the coroutine still needs it after the wait, when the
// caller's string may be gone. The label changes 0.25 s after the tween starts.
engine::Routine MainGarageManager::ChangeTitle(std::string text) {
    TheManager::AlphaTweener(mainTitleLabel->gameObject());
    co_await engine::WaitForRealSeconds{kTitleFade};
    SetText(mainTitleLabel, std::move(text));
}

// Removes any speed from the car for ten frames after it is shown, so that it does not drift or
// spin while it settles. The car is looked up again in each frame, so a change of car is followed.
engine::Routine MainGarageManager::KeepCarSamePlace() {
    for (int frame = 0; frame < kStillFrames; ++frame) {
        co_await engine::NextFrame{};
        if (GameObject* car = TheManager::refs.carObject.get()) {
            if (auto body = car->component<engine::physics::Rigidbody>()) {
                body->body().setVelocity(Vector3::zero());
                body->body().setAngularVelocity(Vector3::zero());
            }
        }
    }
}

// The name is read after the wait, so if the selection changes within 0.1 s the label shows the
// latest one.
engine::Routine MainGarageManager::UpdateButtonLabel() {
    co_await engine::WaitForSeconds{0.1f};
    SetText(buttonNameLabel, currentButtonName);
}

// The target position is local to the object's parent, not a world position.
void MainGarageManager::MoveLocal(engine::Transform& target, const Vector3& to, float seconds) {
    engine::mediaOf(engine::Engine::current())
        .argTweens()
        .moveTo(target.gameObject(), {{"position", to},
                                      {"time", seconds},
                                      {"islocal", true},
                                      {"easetype", std::string("easeInOutCubic")}});
}

// Asks the orbit camera to reset and moves its pivot back to the local origin, undoing the shift
// that DriveButton makes.
void MainGarageManager::OpenCars() {
    SetActive(firstMenuParent, false);
    SetActive(driveParent, false);
    SetActive(carsMenuParent, true);
    if (CameraRotateAroundObject* rotate = cameraRotateAround.get()) {
        rotate->reset = true;
    }
    if (cameraRotatePivot) {
        MoveLocal(*cameraRotatePivot, Vector3::zero(), 1.0f);
    }
    SetActiveArrows();
    currentMenu = "Garage";
}

void MainGarageManager::OpenFirstMenu() {
    engine::Engine& e = engine::Engine::current();
    SetActive(firstMenuParent, true);
    SetActive(carsMenuParent, false);
    SetActive(driveParent, false);
    // The car is found by its saved id and not by currentCarNumber, so a car that was only browsed
    // to is dropped in favour of the saved one.
    const std::string stored = GetPref(e.prefs(), PrefKeys::CurrentCarID);
    bool found = false;
    for (i = 0; i < static_cast<int>(cars.size()); ++i) {
        GameObject* car = cars[static_cast<std::size_t>(i)].get();
        if (!car) {
            continue;
        }
        auto props = car->component<StockCarProperties>();
        const bool current = props && props->carID == stored;
        // Switches the match on and the others off in one pass, so no separate step is needed to
        // hide the car shown before.
        car->SetActive(current);
        if (current) {
            currentCarNumber = i;
            found = true;
        }
    }
    // By now every car is switched off, and the handles and currentCarNumber still have their
    // earlier values.
    if (!found) {
        e.log().error("Current car \"" + stored + "\" is not in the showroom");
        return;
    }
    // The values are loaded before the look is applied, and the id is then copied from TheManager
    // so that both agree for the calls below.
    TheManager::GetCurrentCarValues(true);
    currentCarID = TheManager::currentCarID;
    TakeShownCar();
    ApplyShownCarLook();
}

// The id must be saved before OpenFirstMenu runs, because that method picks the car from the
// preference.
void MainGarageManager::SelectCarButton() {
    SetPref(engine::Engine::current().prefs(), PrefKeys::CurrentCarID, scp->carID);
    currentCarID = scp->carID;
    OpenFirstMenu();
}

// Saves the shown car too, so driving off straight from the browse menu makes it the current one.
// The car itself is not built or painted again.
void MainGarageManager::DriveButton() {
    SetPref(engine::Engine::current().prefs(), PrefKeys::CurrentCarID, scp->carID);
    currentCarID = scp->carID;
    SetActive(firstMenuParent, false);
    SetActive(carsMenuParent, false);
    SetActive(driveParent, true);
    if (cameraRotatePivot) {
        MoveLocal(*cameraRotatePivot, kDriveMenuPivot, 1.0f);
    }
    currentMenu = "Drive";
}

void MainGarageManager::FreeModeButton() {
    // Set before the routine starts, so the mode is already in place when the next scene loads.
    // TrafficModeButton differs only in this value.
    TheManager::trafficMode = false;
    StartRoutine(DriveCo());
}

void MainGarageManager::TrafficModeButton() {
    TheManager::trafficMode = true;
    StartRoutine(DriveCo());
}

engine::Routine MainGarageManager::DriveCo() {
    SetActive(nextFade, true);
    co_await engine::WaitForSeconds{kDriveFade};
    // The target name is stored first and the Loader scene is loaded after it; the gameplay scene
    // is not loaded directly from here.
    SceneLoaderManager::sceneNameToLoad = "GamePlayScene";
    engine::Engine::current().scenes().load("Loader");
}

void MainGarageManager::LookButton() {
    SetActive(cameraAroundButton, true);
    currentMenu = "LookCar";
    // Disables the strip arrows, settings and market buttons. The car arrows are still set by
    // position.
    SetActiveAllButtons(false);
    // Only y is given, so this call does not go through MoveLocal, which takes a full position.
    engine::mediaOf(engine::Engine::current())
        .argTweens()
        .moveTo(*mainButtonsPivot, {{"y", kMainButtonsHiddenY},
                                    {"time", 0.5f},
                                    {"islocal", true},
                                    {"easetype", std::string("easeInOutCubic")}});
    // The direction of the fade is set before AlphaTweener is called, so that the buttons go from
    // opaque to transparent. Without a TweenAlpha component this setup is skipped.
    if (auto fade = mainButtonsParent->component<engine::TweenAlpha>()) {
        fade->from = 1.0f;
        fade->to = 0.0f;
    }
    TheManager::AlphaTweener(*mainButtonsParent);
    SetActive(lookMenuParent, true);
    // An unset camera pivot leaves the camera where it is; the look menu is already open by then.
    if (cameraAnimPivot) {
        MoveLocal(*cameraAnimPivot, kLookAnimPivot, 1.0f);
    }
}
