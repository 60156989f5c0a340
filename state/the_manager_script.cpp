/*
 * Builds the table through which scripts reach TheManager by name: one list of static fields and
 * one of operations. Fields kept in TheManager::refs appear under their bare names, so scripts see
 * a single flat set of names. Operations whose parameters suit scripts point straight at
 * TheManager's static methods, while the others go through small adapters in the unnamed
 * namespace. Those adapters check object handles before turning them into the references
 * TheManager expects, and throw when there is no object to work on.
 */
#include "state/the_manager_script.h"

#include "engine/core/game_object.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "state/car/car_collision.h"
#include "state/car/car_part_holders.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

// How to add a row: a static is one Static("name", TheManager::name) line in kStatics (a
// reference kept in TheManager::refs is Static("name", TheManager::refs.name)); an operation
// is one Operation("Name", &TheManager::Name) line in kOperations, or a small adapter below for
// an operation whose parameters scripts cannot give directly (an object, a routine).
// References to classes that do not exist yet (the shop) get their rows with those classes;
// `@camera` reads "kelvo_camera".

namespace {

using M = TheManager;

// Turns a script's object handle into the reference that TheManager's methods take. A reference
// cannot stand for "no object", so the test has to come before the dereference. The result refers
// to the object itself, not to the handle parameter, so it stays usable after this returns for as
// long as the object lives.
engine::GameObject& Need(const engine::Handle<engine::GameObject>& object) {
    if (!object) {
        // Throwing ends the adapter before it reaches TheManager, so a dead or empty handle
        // changes nothing there.
        throw engine::NullReferenceError("no object given");
    }
    return *object;
}

// The adapters share their names with TheManager's methods. The M:: prefix selects the method
// taking a GameObject reference, while the bare name in the operations list below selects the
// adapter taking a handle.
void AlphaTweener(engine::Handle<engine::GameObject> object) {
    M::AlphaTweener(Need(object));
}
// Two failures are kept apart here: no object throws from Need, while an object without a position
// tween is handled inside TheManager, which logs an error and returns.
void PositionTweener(engine::Handle<engine::GameObject> object) {
    M::PositionTweener(Need(object));
}
// Has the same split as PositionTweener: a dead handle throws, a missing scale tween is only
// logged.
void ScaleTweener(engine::Handle<engine::GameObject> object) {
    M::ScaleTweener(Need(object));
}
// The handle is taken by value, so the adapter checks and uses its own copy.
void RotationTweener(engine::Handle<engine::GameObject> object) {
    M::RotationTweener(Need(object));
}
// Needs an object that carries a colour tween; only the object's presence is checked here.
void ColorTweener(engine::Handle<engine::GameObject> object) {
    M::ColorTweener(Need(object));
}

// The ramp runs as a routine of the blur effect on the object given.
void IncreaseBlur(float blurSize, float time, engine::Handle<engine::GameObject> object) {
    // Need runs first, so a missing object is reported as such and not as a missing BlurEffect.
    // From this line on, object is known to be live.
    auto effect = Need(object).component<engine::BlurEffect>();
    if (!effect) {
        // Reading the name is valid here because Need has already accepted the handle; without
        // that check this message would itself dereference a dead object.
        throw engine::NullReferenceError("no BlurEffect on '" + object->name() + "'");
    }
    // The effect is both the host of the routine and the target of the ramp. With blurSize 4 and
    // time 2, the blur climbs from 0 to 4 over two real seconds. The result of StartRoutine is not
    // kept, so scripts get nothing back with which to stop the ramp.
    effect->StartRoutine(M::IncreaseBlur(blurSize, time, effect));
}

// TheManager takes a string_view, which owns no text. This adapter takes a std::string instead, so
// the characters live in its own parameter until the call has finished.
void SetControllerType(std::string controllerType) {
    M::SetControllerType(controllerType);
}

}  // namespace

// Gives the one table shared by all callers. The first string in each row is the name scripts use
// and the second part is the C++ member, so renaming a member in TheManager leaves scripts working
// as long as the string stays the same. The operations listed all return nothing; formulas that
// return a value, such as currentLevel or partPrice, have no row and cannot be reached through
// this table.
const ScriptStaticClass& TheManagerForScripts() {
    // A function-local static is built on the first call, once even if several threads arrive
    // together, and later calls skip the construction. Building it here rather than at namespace
    // scope also keeps it independent of the order in which static objects of different source
    // files are initialised. The refs rows name members of one static object, so a scene that
    // refills them assigns new handles into the same members and the rows need no change. Methods
    // listed as &M::Name are static, so they are plain function pointers just like the adapters.
    static const ScriptStaticClass kClass{
        "TheManager",
        {
            Static("currentCarID", M::currentCarID),
            Static("currentCarLevel", M::currentCarLevel),
            Static("currentRimType", M::currentRimType),
            Static("currentRimID", M::currentRimID),
            Static("currentTireSizeID", M::currentTireSizeID),
            Static("currentTireType", M::currentTireType),
            Static("currentHoodID", M::currentHoodID),
            Static("currentRoofScoopID", M::currentRoofScoopID),
            Static("currentSpoilerID", M::currentSpoilerID),
            Static("currentWindowStickerID", M::currentWindowStickerID),
            Static("currentTireSideID", M::currentTireSideID),
            Static("currentVinylID", M::currentVinylID),
            Static("currentVinylType", M::currentVinylType),
            Static("currentPlayerName", M::currentPlayerName),
            Static("currentEngineLevel", M::currentEngineLevel),
            Static("currentTransmissionLevel", M::currentTransmissionLevel),
            Static("currentTurboLevel", M::currentTurboLevel),
            Static("currentTireLevel", M::currentTireLevel),
            Static("currentSuspensionLevel", M::currentSuspensionLevel),
            Static("currentChassisLevel", M::currentChassisLevel),
            Static("carMainMaterial", M::carMainMaterial),
            Static("hoodMat", M::hoodMat),
            Static("roofMat", M::roofMat),
            Static("spoilerMat", M::spoilerMat),
            Static("windowMat", M::windowMat),
            Static("sideBackWindowMat", M::sideBackWindowMat),
            Static("rimMat", M::rimMat),
            Static("tireSideMat", M::tireSideMat),
            Static("caliperMat", M::caliperMat),
            Static("diskMat", M::diskMat),
            Static("diskMatDiffuse", M::diskMatDiffuse),
            Static("wheelsLOD", M::wheelsLOD),
            Static("carLedMat", M::carLedMat),
            Static("brakeLightMat", M::brakeLightMat),
            Static("engineTorqueToSet", M::engineTorqueToSet),
            Static("maxSpeedToSet", M::maxSpeedToSet),
            Static("steerHelperToSet", M::steerHelperToSet),
            Static("gearDelayToSet", M::gearDelayToSet),
            Static("turboToSet", M::turboToSet),
            Static("tireTime", M::tireTime),
            Static("durability", M::durability),
            Static("normalizedTorque", M::normalizedTorque),
            Static("normalizedTires", M::normalizedTires),
            Static("normalizedDurability", M::normalizedDurability),
            Static("currentOffroadAbility", M::currentOffroadAbility),
            Static("currentWeight", M::currentWeight),
            Static("currentCarType", M::currentCarType),
            Static("currentDriveline", M::currentDriveline),
            Static("currentFuelType", M::currentFuelType),
            Static("stockFrontPositionX", M::stockFrontPositionX),
            Static("stockRearPositionX", M::stockRearPositionX),
            Static("currentWideBodyWidth", M::currentWideBodyWidth),
            Static("menu", M::menu),
            Static("currentScene", M::currentScene),
            Static("trafficMode", M::trafficMode),
            Static("driftMode", M::driftMode),
            Static("driftExtremeMode", M::driftExtremeMode),
            Static("dontApplyDownforce", M::dontApplyDownforce),
            Static("burnedTires", M::burnedTires),
            Static("boosting", M::boosting),
            Static("lastFov", M::lastFov),
            Static("rewardedGameplayWatched", M::rewardedGameplayWatched),
            Static("carInstantiated", M::carInstantiated),
            Static("currentMapID", M::currentMapID),
            Static("mileMultiplier", M::mileMultiplier),
            Static("currentSpeedUnit", M::currentSpeedUnit),
            Static("currentDistanceUnit", M::currentDistanceUnit),
            Static("theGameHour", M::theGameHour),
            Static("currentHeadLensFlareStrenght", M::currentHeadLensFlareStrenght),
            Static("leagues", M::leagues),
            Static("requiredCups", M::requiredCups),
            Static("widthFactorForWideBodies", M::widthFactorForWideBodies),
            Static("maxNosTank", M::maxNosTank),
            Static("brakeLightsOnDefaultEmmision", M::brakeLightsOnDefaultEmmision),
            Static("softnessMultiplier", M::softnessMultiplier),
            Static("paintMetallic", M::paintMetallic),
            Static("defaultRigidDrag", M::defaultRigidDrag),
            Static("lastWatchedRewarded", M::lastWatchedRewarded),
            Static("kelvo_controller", M::refs.kelvo_controller),
            Static("kelvo_camera", M::refs.kelvo_camera),
            Static("carKeeper", M::refs.carKeeper),
            Static("currentPartKeeperSimple", M::refs.currentPartKeeperSimple),
            Static("carObject", M::refs.carObject),
            Static("mainGamePlayCam", M::refs.mainGamePlayCam),
            Static("carCollision", M::refs.carCollision),
            Static("menuController", M::refs.menuController),
            Static("headLight", M::refs.headLight),
            Static("headLightsParent", M::refs.headLightsParent),
            Static("cinematicCameraPositionsParent", M::refs.cinematicCameraPositionsParent),
            Static("offroadAudioSource", M::refs.offroadAudioSource),
            Static("skidMat", M::refs.skidMat),
            Static("carStartTransform", M::refs.carStartTransform),
            Static("currentPartsPosition", M::refs.currentPartsPosition),
            Static("currentWheelPositions", M::refs.currentWheelPositions),
            Static("carPartsSimple", M::refs.carPartsSimple),
            Static("rims", M::refs.rims),
            Static("tires", M::refs.tires),
            Static("calipers", M::refs.calipers),
            Static("brakeLensFlares", M::refs.brakeLensFlares),
            Static("backLensFlares", M::refs.backLensFlares),
            Static("reverseLensFlares", M::refs.reverseLensFlares),
            Static("headLensFlares", M::refs.headLensFlares),
            Static("indicatorLensFlares", M::refs.indicatorLensFlares),
            Static("cameraPosition", M::refs.cameraPosition),
            Static("currentEventParent", M::refs.currentEventParent),
            Static("marketParent", M::refs.marketParent),
        },
        {
            Operation("GetCurrentCarValues", &M::GetCurrentCarValues),
            Operation("AlphaTweener", &AlphaTweener),
            Operation("PositionTweener", &PositionTweener),
            Operation("ScaleTweener", &ScaleTweener),
            Operation("RotationTweener", &RotationTweener),
            Operation("ColorTweener", &ColorTweener),
            Operation("IncreaseBlur", &IncreaseBlur),
            Operation("EventParentInstantiate", &M::EventParentInstantiate),
            Operation("AddLevelPoints", &M::AddLevelPoints),
            Operation("SetControllerType", &SetControllerType),
            Operation("UpdateGameHour", &M::UpdateGameHour),
            Operation("GetMaterials", &M::GetMaterials),
            Operation("SetPartColors", &M::SetPartColors),
            Operation("SetBrakeMaterial", &M::SetBrakeMaterial),
            Operation("SetActiveLensFlares", &M::SetActiveLensFlares),
            Operation("EnableCarSounds", &M::EnableCarSounds),
            Operation("SetSuspension", &M::SetSuspension),
            Operation("RefillNOSTank", &M::RefillNOSTank),
            Operation("RepairCarBody", &M::RepairCarBody),
        }};
    // Returning a reference is valid because the static lives until the program ends; callers
    // share it and cannot modify it.
    return kClass;
}
