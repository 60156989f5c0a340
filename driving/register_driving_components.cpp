#include "driving/register_driving_components.h"

#include "driving/controls/accelerometer_input_setter.h"
#include "driving/controls/arrows_control_button.h"
#include "driving/controls/brake_buttons.h"
#include "driving/controls/gas_button.h"
#include "driving/controls/nitro_buttons.h"
#include "driving/controls/steering_wheel.h"
#include "driving/menu_controller.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/media/toolkit/widgets.h"
#include "state/car/kelvo_car_controller_v3.h"

namespace {

// The input writers run before the vehicle controller (100) in every pass, so its hold while
// it may not be driven has the last word.
constexpr int kInputWriterPriority = 50;

void RegisterMenuController(engine::ComponentRegistry& reg) {
    using M = MenuController;
    reg.add<M, DrivingSceneLink>("MenuController")
        .field("kelvoController", &M::kelvoController)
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
        .method("StopCarForVisual", &M::StopCarForVisual);
}

void RegisterControls(engine::ComponentRegistry& reg) {
    reg.add<AccelerometerInputSetter>("AccelerometerInputSetter").priority(kInputWriterPriority);
    using A = ArrowsControlButton;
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
    reg.add<H>("HandBrakeButton")
        .priority(kInputWriterPriority)
        .field("handBrakeSpritePivot", &H::handBrakeSpritePivot)
        .field("img", &H::img)
        .field("PressedSprite", &H::PressedSprite)
        .field("UnpressedSprite", &H::UnpressedSprite)
        .method("OnPress", &H::OnPress);
    reg.add<NitroButton>("NitroButton")
        .priority(kInputWriterPriority)
        .method("OnPress", &NitroButton::OnPress);
    reg.add<NOSButton>("NOSButton")
        .priority(kInputWriterPriority)
        .field("defaultSuspensionDistance", &NOSButton::defaultSuspensionDistance)
        .method("OnPress", &NOSButton::OnPress);
    using S = SteeringWheel;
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

void RegisterDrivingComponents(engine::ComponentRegistry& registry) {
    RegisterMenuController(registry);
    RegisterControls(registry);
}

void ResetDrivingStatics() {
    MenuController::ResetStatics();
    AccelerometerInputSetter::sensitivity = 0.0f;
    ArrowsControlButton::ResetStatics();
    GasButton::ResetStatics();
    NOSButton::ResetStatics();
}

void AddDrivingResetHooks(engine::Engine& engine) {
    engine.addShutdownHook([] { ResetDrivingStatics(); });
}
