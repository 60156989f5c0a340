/*
 * Describes the driving scene's components to the engine's registry: the name each one goes by,
 * its place in the run order where that matters, and the members that can be reached by name.
 * RegisterDrivingComponents runs the four group functions, each covering one area of the scene.
 * The name strings are the link to callers such as MenuOperationTrigger, which hands the registry
 * an operation name and an argument, so a method must be registered before it can be called that
 * way. The remaining functions clear static state when an engine shuts down, because statics
 * outlive the engine that filled them.
 */
#include "driving/register_driving_components.h"

#include "driving/car_trigger_dispatcher.h"
#include "driving/controls/accelerometer_input_setter.h"
#include "driving/controls/arrows_control_button.h"
#include "driving/controls/brake_buttons.h"
#include "driving/controls/gas_button.h"
#include "driving/controls/nitro_buttons.h"
#include "driving/controls/steering_wheel.h"
#include "driving/event_markers.h"
#include "driving/events/register_event_components.h"
#include "driving/game_play_manager.h"
#include "driving/menu_controller.h"
#include "driving/nav_arrow.h"
#include "driving/trigger_data.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/rigidbody.h"
#include "platform/traffic/traffic_stand_ins.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"

namespace {

// The input writers run before the vehicle controller (100) in every pass, so its hold while
// it may not be driven has the last word.
constexpr int kInputWriterPriority = 50;
// The scene's set-up builds the car that the controller's creation reads.
constexpr int kGamePlayManagerPriority = -20;
// Lower numbers run first, which gives the order -20 for the scene's set-up, -10 for this
// controller, 50 for the input writers, 90 for the ground flag and 100 for the vehicle controller.
// A value below -20 would let the menu controller come before the set-up whose car it reads.
constexpr int kMenuControllerPriority = -10;
// The car's ground flag keeps its place before the vehicle controller.
constexpr int kCarCollisionPriority = 90;

// Registers the two components that have to take an early or exact place around the car: the
// scene's set-up and the car's collision handling. Both set their priority explicitly, because the
// order in which the components are added here is not what expresses that rule.
void RegisterSceneSetUp(engine::ComponentRegistry& reg) {
    using G = GamePlayManager;
    // The compiler checks the member pointers but not the strings beside them. The keys repeat the
    // member names letter for letter, unusual spellings such as directinalLightLensFlare included,
    // so renaming a member does not change its key, and changing a key breaks whatever still looks
    // it up by the old one.
    reg.add<G>("GamePlayManager")
        .priority(kGamePlayManagerPriority)
        .field("carStartPositionMain", &G::carStartPositionMain)
        .field("kelvo_controller", &G::kelvo_controller)
        .field("kelvo_Camera", &G::kelvo_Camera)
        .field("camera", &G::camera)
        .field("trafficComponent", &G::trafficComponent)
        .field("trafficSpawnerObject", &G::trafficSpawnerObject)
        .field("trafficManager", &G::trafficManager)
        .field("menuController", &G::menuController)
        .field("eventsParent", &G::eventsParent)
        .field("detailAreasParent", &G::detailAreasParent)
        .field("detailAreas", &G::detailAreas)
        .field("cashParents", &G::cashParents)
        .field("cashParent", &G::cashParent)
        .field("cityParent", &G::cityParent)
        .field("offroadParent", &G::offroadParent)
        .field("airportParent", &G::airportParent)
        .field("portParent", &G::portParent)
        .field("cityAirportConnection", &G::cityAirportConnection)
        .field("cityOffroadConnection", &G::cityOffroadConnection)
        .field("airportOffroadConnection", &G::airportOffroadConnection)
        .field("portCityConnection", &G::portCityConnection)
        .field("cityDetailsParent", &G::cityDetailsParent)
        .field("directionalLight", &G::directionalLight)
        .field("directinalLightLensFlare", &G::directinalLightLensFlare)
        .field("todSky", &G::todSky)
        .field("todTime", &G::todTime)
        .field("nightTime", &G::nightTime)
        .field("nightObjects", &G::nightObjects)
        .field("mainBuildingAtlasNight", &G::mainBuildingAtlasNight)
        .field("mainBuildingAtlasDay", &G::mainBuildingAtlasDay)
        .field("mainBuildingMaterial", &G::mainBuildingMaterial)
        .field("uiroot", &G::uiroot)
        .method("init", &G::init)
        .method("SetFrameRate", &G::SetFrameRate);

    // The name and the class differ here: a component called CarCollision in the registry is a
    // CarTriggerDispatcher. Code or data that refers to it by name has to use CarCollision, while
    // its registered field comes from the dispatcher class. The second template argument links the
    // registration to the CarCollision type as well.
    reg.add<CarTriggerDispatcher, CarCollision>("CarCollision")
        .priority(kCarCollisionPriority)
        .field("boostPadCount", &CarTriggerDispatcher::boostPadCount);
}

// The components added directly in this function set no priority, so nothing here promises an
// order between them or against the car. One that comes to depend on running before or after
// another needs a priority of its own, as the input controls have.
void RegisterTriggerData(engine::ComponentRegistry& reg) {
    reg.add<InteractiveTrigger>("InteractiveTrigger")
        .field("voidEnterName", &InteractiveTrigger::voidEnterName)
        .field("voidExitName", &InteractiveTrigger::voidExitName);
    reg.add<DestructibleProp>("DestructibleProp")
        .field("objectToInstantiate", &DestructibleProp::objectToInstantiate);
    reg.add<DiamondProperties>("DiamondProperties")
        .field("diamondID", &DiamondProperties::diamondID);
    // Both values are registered separately, so a lookup of one says nothing about the other; an
    // item is described by the pair.
    reg.add<ItemProperties>("ItemProperties")
        .field("itemType", &ItemProperties::itemType)
        .field("itemID", &ItemProperties::itemID);
    reg.add<LockedMapKeeper>("LockedMapKeeper").field("mapName", &LockedMapKeeper::mapName);
    reg.add<RestartCarPositions>("RestartCarPositions")
        .field("restartPositions", &RestartCarPositions::restartPositions);
    reg.add<SpeedBooster>("SpeedBooster").field("carRigidbody", &SpeedBooster::carRigidbody);
    // The event components come in through their own function, which works on the same registry.
    // Their names therefore share one set with those added here, and a new component must not take
    // a name that is already used there.
    RegisterEventComponents(reg);
    // `above` starts as (0, 2, 0) in the class, an offset of two units upwards, and registration
    // only makes it reachable by name. The two transforms have no such useful default and stay
    // empty handles until something fills them.
    reg.add<NavArrow>("NavArrow")
        .field("target", &NavArrow::target)
        .field("carTransform", &NavArrow::carTransform)
        .field("above", &NavArrow::above);
}

// Registers the scene's controller in two parts: the members listed here, and the event members
// that another function adds to the same builder. The listed fields mix references to interface
// objects with values that change during a drive, such as scores and distances. Registration
// passes member pointers only and gives none of them a value, so starting values come from the
// class or from whoever sets the fields.
void RegisterMenuController(engine::ComponentRegistry& reg) {
    using M = MenuController;
    // The builder is kept in a variable, unlike the temporary chains used for the other
    // components, because it is needed again after this chain ends. The second template argument
    // names DrivingSceneLink as a further type for the registration, while the registered name
    // stays MenuController.
    engine::ComponentBuilder<M> builder = reg.add<M, DrivingSceneLink>("MenuController");
    // Members that run as coroutines over several frames are entered with routine(), and plain
    // calls with method(), so a new member has to go in by the one that fits its kind. A method
    // meant for MenuOperationTrigger must also cope with what that trigger sends: a handle to the
    // trigger's object, a text, or an empty argument. For example, an `operation` of "SaveGame"
    // resolves to the entry of that name below.
    builder.priority(kMenuControllerPriority)
        .field("gpm", &M::gpm)
        .field("kelvoController", &M::kelvoController)
        .field("eventProperties", &M::eventProperties)
        .field("effectAudioSource", &M::effectAudioSource)
        .field("musicAudioSource", &M::musicAudioSource)
        .field("clickAudioSource", &M::clickAudioSource)
        .field("musicClip", &M::musicClip)
        .field("generalClick", &M::generalClick)
        .field("smallCrashClip", &M::smallCrashClip)
        .field("boxImpactClip", &M::boxImpactClip)
        .field("crashHumanClips", &M::crashHumanClips)
        .field("lastCarPosition", &M::lastCarPosition)
        .field("currentCarPosition", &M::currentCarPosition)
        .field("startedDriveKM", &M::startedDriveKM)
        .field("startedCarDriveKM", &M::startedCarDriveKM)
        .field("startedDriftKM", &M::startedDriftKM)
        .field("startedJumpKM", &M::startedJumpKM)
        .field("driftEventMode", &M::driftEventMode)
        .field("eventLevel", &M::eventLevel)
        .field("eventLevelNoZero", &M::eventLevelNoZero)
        .field("stockTpsHeight", &M::stockTpsHeight)
        .field("defaultRange", &M::defaultRange)
        .field("burnedTires", &M::burnedTires)
        .field("faderpanel", &M::faderpanel)
        .field("faderstart", &M::faderstart)
        .field("faderEvent", &M::faderEvent)
        .field("renderTexturePanel", &M::renderTexturePanel)
        .field("guiScalePivots", &M::guiScalePivots)
        .field("CashTxt", &M::CashTxt)
        .field("requiredSpeed", &M::requiredSpeed)
        .field("speedCameraRot", &M::speedCameraRot)
        .field("currentDriftPoints", &M::currentDriftPoints)
        .field("usingCinematicCamera", &M::usingCinematicCamera)
        .field("previousCinematicRandom", &M::previousCinematicRandom)
        .field("finishedEventCinematicFade", &M::finishedEventCinematicFade)
        .field("navArrow", &M::navArrow)
        .field("speedlabel_Tmp", &M::speedlabel_Tmp)
        .field("gearLabel_Tmp", &M::gearLabel_Tmp)
        .field("rpmArrowGui", &M::rpmArrowGui)
        .field("scorePopupParent", &M::scorePopupParent)
        .field("scoreLabel", &M::scoreLabel)
        .field("scoreTypeLabel", &M::scoreTypeLabel)
        .field("driftMultiplierLabel", &M::driftMultiplierLabel)
        .field("doubleScoreEffect", &M::doubleScoreEffect)
        .field("scoreToShow", &M::scoreToShow)
        .field("jumpScore", &M::jumpScore)
        .field("jumpActivated", &M::jumpActivated)
        .field("driftActivated", &M::driftActivated)
        .field("collidedDrifting", &M::collidedDrifting)
        .field("prevDriftPoint", &M::prevDriftPoint)
        .field("scoreType", &M::scoreType)
        .field("cashBonusActive", &M::cashBonusActive)
        .field("bonusStartedScore", &M::bonusStartedScore)
        .field("bonusCashTemp", &M::bonusCashTemp)
        .field("cashBonusParent", &M::cashBonusParent)
        .field("bonusCashPivot", &M::bonusCashPivot)
        .field("bonusCashLabel", &M::bonusCashLabel)
        .field("activateWrongWay", &M::activateWrongWay)
        .field("checkpointCollider", &M::checkpointCollider)
        .field("distanceFromCheckpoint", &M::distanceFromCheckpoint)
        .field("wrongWayStarted", &M::wrongWayStarted)
        .field("wrongWayStartedPosition", &M::wrongWayStartedPosition)
        .field("wrongWayDistance", &M::wrongWayDistance)
        .field("wrongWay", &M::wrongWay)
        .field("wrongWayParent", &M::wrongWayParent)
        .field("driveKM", &M::driveKM)
        .field("driftKM", &M::driftKM)
        .field("jumpKM", &M::jumpKM)
        .field("extraNos", &M::extraNos)
        .field("extraNosLabel", &M::extraNosLabel)
        .field("totalDriftScore", &M::totalDriftScore)
        .field("totalCollectedCash", &M::totalCollectedCash)
        .field("mileMultiplier", &M::mileMultiplier)
        .field("closestDistance", &M::closestDistance)
        .field("driftMultiplier", &M::driftMultiplier)
        .field("headLightsOn", &M::headLightsOn)
        .field("currentCameraMode", &M::currentCameraMode)
        .field("currentCameraModeNumber", &M::currentCameraModeNumber)
        .field("gearTriangleColor", &M::gearTriangleColor)
        .field("gearTriangleShiftingColor", &M::gearTriangleShiftingColor)
        .field("arrowsControllerParent", &M::arrowsControllerParent)
        .field("steeringControllerParent", &M::steeringControllerParent)
        .field("tiltControllerParent", &M::tiltControllerParent)
        .field("nosPivot", &M::nosPivot)
        .field("gasButton", &M::gasButton)
        .field("handBrakeButton", &M::handBrakeButton)
        .field("leftButton", &M::leftButton)
        .field("rightButton", &M::rightButton)
        .field("steeringWheelController", &M::steeringWheelController)
        .field("manualGearShiftingParent", &M::manualGearShiftingParent)
        .field("EnableManualShiftingButton", &M::EnableManualShiftingButton)
        .field("EnableAutomaticShiftingButton", &M::EnableAutomaticShiftingButton)
        .field("headLightButton", &M::headLightButton)
        .field("headlightsOnObject", &M::headlightsOnObject)
        .field("headlightsOffObject", &M::headlightsOffObject)
        .field("absOnObject", &M::absOnObject)
        .field("absOffObject", &M::absOffObject)
        .field("espOnObject", &M::espOnObject)
        .field("espOffObject", &M::espOffObject)
        .field("tcsOnObject", &M::tcsOnObject)
        .field("tcsOffObject", &M::tcsOffObject)
        .field("driftOnObject", &M::driftOnObject)
        .field("gripOnObject", &M::gripOnObject)
        .method("DisableHeadLights", &M::DisableHeadLights)
        .method("EnableManualShifting", &M::EnableManualShifting)
        .method("EnableAutomaticShifting", &M::EnableAutomaticShifting)
        .method("ResetCarInputs", &M::ResetCarInputs)
        .method("ActivateArrowsController", &M::ActivateArrowsController)
        .method("ActivateSteeringController", &M::ActivateSteeringController)
        .method("ActivateTiltController", &M::ActivateTiltController)
        .method("ManualShiftingButton", &M::ManualShiftingButton)
        .method("AutomaticShiftingButton", &M::AutomaticShiftingButton)
        .method("GearUp", &M::GearUp)
        .method("GearDown", &M::GearDown)
        .method("HeadLightsButton", &M::HeadLightsButton)
        .method("EnableHeadLights", &M::EnableHeadLights)
        .method("AbsButton", &M::AbsButton)
        .method("EspButton", &M::EspButton)
        .method("TCSButton", &M::TCSButton)
        .method("DriftGripButton", &M::DriftGripButton)
        .method("StopCarForVisual", &M::StopCarForVisual)
        .method("SetGuiSizes", &M::SetGuiSizes)
        .method("UseTPSCamera", &M::UseTPSCamera)
        .routine("KeepCarSamePlace", &M::KeepCarSamePlace)
        .routine("PlayLoop", &M::PlayLoop)
        .method("DestroyFader", &M::DestroyFader)
        .method("CrashedCar", &M::CrashedCar)
        .method("PlayCrashHuman", &M::PlayCrashHuman)
        .method("RestartZone", &M::RestartZone)
        .routine("RestartZoneCar", &M::RestartZoneCar)
        .method("DisableTerrain", &M::DisableTerrain)
        .method("ActivateTerrain", &M::ActivateTerrain)
        .method("DisableCityProps", &M::DisableCityProps)
        .method("ActivateCityProps", &M::ActivateCityProps)
        .method("UnlockMapLocked", &M::UnlockMapLocked)
        .method("DestructedProp", &M::DestructedProp)
        .method("DiamondCollect", &M::DiamondCollect)
        .method("LockedMapInfo", &M::LockedMapInfo)
        .method("DisableLockedMapInfo", &M::DisableLockedMapInfo)
        .method("GeneralCash", &M::GeneralCash)
        .method("EventInfo", &M::EventInfo)
        .method("ActivateEventTriggerParent", &M::ActivateEventTriggerParent)
        .method("CancelEventTrigger", &M::CancelEventTrigger)
        .method("SpeedCamera", &M::SpeedCamera)
        .method("MoveCheckpointCollider", &M::MoveCheckpointCollider)
        .method("StreetShowPointUp", &M::StreetShowPointUp)
        .method("StreetShowPointDown", &M::StreetShowPointDown)
        .method("SetDriftExtremeDashboard", &M::SetDriftExtremeDashboard)
        .method("FinishedScore", &M::FinishedScore)
        .method("UseInsideCamera", &M::UseInsideCamera)
        .method("UseHoodCamera", &M::UseHoodCamera)
        .method("ChangeCamera", &M::ChangeCamera)
        .method("UseCinematicCamera", &M::UseCinematicCamera)
        .routine("ChangeCinematicCameraPosition", &M::ChangeCinematicCameraPosition)
        .method("DisableCinematicFade", &M::DisableCinematicFade)
        .routine("DisableMainCamera", &M::DisableMainCamera)
        .method("JumpedScore", &M::JumpedScore)
        .method("DriftingScore", &M::DriftingScore)
        .method("StartedScore", &M::StartedScore)
        .method("FinishedJumpScore", &M::FinishedJumpScore)
        .method("CashBonusArea", &M::CashBonusArea)
        .method("CashBonusAreaEnter", &M::CashBonusAreaEnter)
        .method("CashBonusAreaExit", &M::CashBonusAreaExit)
        .method("DoubleScoreTrigger", &M::DoubleScoreTrigger)
        .method("CollidedCar", &M::CollidedCar)
        .method("ExtraNos", &M::ExtraNos)
        .method("DisableExtraNosLabel", &M::DisableExtraNosLabel)
        .method("DisableScorePopup", &M::DisableScorePopup)
        .method("UpdateDriveKM", &M::UpdateDriveKM)
        .method("SaveCurrentValues", &M::SaveCurrentValues)
        .method("SaveGame", &M::SaveGame)
        .routine("FinalizeDrifting", &M::FinalizeDrifting)
        .routine("ExitCashBonus", &M::ExitCashBonus)
        .routine("LostDrift", &M::LostDrift)
        .method("CashUpdate", &M::CashUpdate)
        .method("AskRewarded", &M::AskRewarded)
        .method("DisableRenderTexture", &M::DisableRenderTexture);
    // Extends the same registration instead of starting a second one, so the event members are
    // found under MenuController like those above. A member name already used in the chain should
    // not be added again there.
    AddMenuControllerEventMembers(builder);
}

// Each control registered here takes the same input priority, set in its own chain because the
// registry has no shared setting for the group. A new control added without that line would lose
// its guaranteed place before the vehicle controller, and its input could then be applied after
// the controller had already run. The shared value fixes no order among the controls themselves.
void RegisterControls(engine::ComponentRegistry& reg) {
    // No member is registered for this one. Its `sensitivity` belongs to the class and not to an
    // object, so it is set directly in code and put back to zero by ResetDrivingStatics.
    reg.add<AccelerometerInputSetter>("AccelerometerInputSetter").priority(kInputWriterPriority);
    using A = ArrowsControlButton;
    // OnPress has the same key on the buttons and on the steering wheel, so a caller can send a
    // press by name without knowing which control it reaches. Renaming it for one of them would
    // cut that control off from such callers.
    reg.add<A>("ArrowsControlButton")
        .priority(kInputWriterPriority)
        .field("gravity", &A::gravity)
        .field("right", &A::right)
        .field("left", &A::left)
        .field("rpressing", &A::rpressing)
        .field("lpressing", &A::lpressing)
        .field("img", &A::img)
        .field("PressedSprite", &A::PressedSprite)
        .field("UnpressedSprite", &A::UnpressedSprite)
        .method("OnPress", &A::OnPress);
    using G = GasButton;
    // The short aliases are local to their function: G stands for GasButton here and for
    // GamePlayManager in RegisterSceneSetUp. A chain copied from one function to the other would
    // still read plausibly but name the wrong class, so check the alias before moving lines.
    reg.add<G>("GasButton")
        .priority(kInputWriterPriority)
        .field("gasSpritePivot", &G::gasSpritePivot)
        .field("img", &G::img)
        .field("PressedSprite", &G::PressedSprite)
        .field("UnpressedSprite", &G::UnpressedSprite)
        .field("input", &G::input)
        .field("direction", &G::direction)
        .method("OnPress", &G::OnPress)
        .method("Pressed", &G::Pressed);
    using B = BrakeButton;
    reg.add<B>("BrakeButton")
        .priority(kInputWriterPriority)
        .field("brakeSpritePivot", &B::brakeSpritePivot)
        .field("img", &B::img)
        .field("PressedSprite", &B::PressedSprite)
        .field("UnpressedSprite", &B::UnpressedSprite)
        .method("OnPress", &B::OnPress);
    using H = HandBrakeButton;
    // The pivot has its own key, handBrakeSpritePivot, while the image and sprite keys are the
    // same as for BrakeButton. Settings carried over from the brake therefore need that one key
    // changed.
    reg.add<H>("HandBrakeButton")
        .priority(kInputWriterPriority)
        .field("handBrakeSpritePivot", &H::handBrakeSpritePivot)
        .field("img", &H::img)
        .field("PressedSprite", &H::PressedSprite)
        .field("UnpressedSprite", &H::UnpressedSprite)
        .method("OnPress", &H::OnPress);
    // Only the press handler is reachable by name, so settings for this button cannot be supplied
    // through the registry.
    reg.add<NitroButton>("NitroButton")
        .priority(kInputWriterPriority)
        .method("OnPress", &NitroButton::OnPress);
    // NOSButton and NitroButton are separate component types although both answer to OnPress, so
    // the name used for a button decides which class handles the press. This one also has static
    // state, cleared in ResetDrivingStatics.
    reg.add<NOSButton>("NOSButton")
        .priority(kInputWriterPriority)
        .field("defaultSuspensionDistance", &NOSButton::defaultSuspensionDistance)
        .method("OnPress", &NOSButton::OnPress);
    using S = SteeringWheel;
    // The wheel is the one control here that registers drag handlers, so a caller that sends drags
    // by name has to tell it apart from the buttons. Its angles and hold flag are registered
    // beside the settings and change while it is used, which means a value written to them by name
    // may not last. UiWidget is given as a further type for the registration.
    reg.add<S, engine::UiWidget>("SteeringWheel")
        .priority(kInputWriterPriority)
        .field("maxAngle", &S::maxAngle)
        .field("wheelFreeSpeed", &S::wheelFreeSpeed)
        .field("centerDeadZoneRadius", &S::centerDeadZoneRadius)
        .field("Interactable", &S::Interactable)
        .field("wheelAngle", &S::wheelAngle)
        .field("wheelTempAngle", &S::wheelTempAngle)
        .field("wheelNewAngle", &S::wheelNewAngle)
        .field("isHold", &S::isHold)
        .field("wheelCenter", &S::wheelCenter)
        .field("touchPos", &S::touchPos)
        .field("wheelRect", &S::wheelRect)
        .field("col", &S::col)
        .field("input", &S::input)
        .method("OnPress", &S::OnPress)
        .method("OnDrag", &S::OnDrag)
        .method("OnDragEnd", &S::OnDragEnd);
}

}  // namespace

// Meant to run once for a registry, before components are created from it or called by name. The
// sequence of the four calls does not replace the priorities: the controls are registered last,
// yet what puts them after the scene's set-up is 50 against -20.
void RegisterDrivingComponents(engine::ComponentRegistry& registry) {
    RegisterSceneSetUp(registry);
    RegisterTriggerData(registry);
    RegisterMenuController(registry);
    RegisterControls(registry);
}

// Puts class-level state back to its starting point, since static members live as long as the
// process. Without this, a second engine in the same process would begin with handles and settings
// left by the first. A component that gains static state needs its own reset here.
void ResetDrivingStatics() {
    MenuController::ResetStatics();
    // This reference is held by the class, so destroying the individual icons does not clear it.
    EventIconRotator::ct.reset();
    // A value set for one engine must not carry over; after the reset it stays zero until it is
    // set again.
    AccelerometerInputSetter::sensitivity = 0.0f;
    ArrowsControlButton::ResetStatics();
    GasButton::ResetStatics();
    NOSButton::ResetStatics();
}

// Call once for each engine, because every call adds another hook. Nothing is cleared at this
// point: the reset waits for that engine's shutdown, so the statics stay usable while it runs.
void AddDrivingResetHooks(engine::Engine& engine) {
    // The lambda captures nothing, so it does not depend on the engine reference still being valid
    // when the hook runs.
    engine.addShutdownHook([] { ResetDrivingStatics(); });
}
