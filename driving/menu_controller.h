#pragma once

#include <string>

#include "engine/base/math/color.h"
#include "engine/core/handle.h"
#include "state/car/driving_scene_link.h"

namespace engine {
class GameObject;
class UiButton;
}  // namespace engine

class Kelvo_CarControllerV3;
class ArrowsControlButton;
class GasButton;
class HandBrakeButton;
class SteeringWheel;

// The driving scene's controller: it owns the older heads-up display and runs the scene's
// controls, scoring, pickups, zones, events, pause and settings. One class; each group of
// operations lives in its own source file (menu_controller_*.cpp).
class MenuController : public DrivingSceneLink {
  public:
    // The scene's controller, published when it is created.
    static inline engine::Handle<MenuController> instance;

    // ---- Shared by several groups ----
    engine::Handle<Kelvo_CarControllerV3> kelvoController;
    float mileMultiplier = 1.0f;
    float closestDistance = 1'000'000.0f;
    float driftMultiplier = 1.0f;
    bool headLightsOn = false;
    std::string currentCameraMode;
    int currentCameraModeNumber = 0;
    engine::Color gearTriangleColor;
    engine::Color gearTriangleShiftingColor;

    // ---- Controls (menu_controller_controls.cpp) ----
    engine::Handle<engine::GameObject> arrowsControllerParent;
    engine::Handle<engine::GameObject> steeringControllerParent;
    engine::Handle<engine::GameObject> tiltControllerParent;
    engine::Handle<engine::GameObject> nosPivot;
    engine::Handle<GasButton> gasButton;
    engine::Handle<HandBrakeButton> handBrakeButton;
    engine::Handle<ArrowsControlButton> leftButton;
    engine::Handle<ArrowsControlButton> rightButton;
    engine::Handle<SteeringWheel> steeringWheelController;
    engine::Handle<engine::GameObject> manualGearShiftingParent;
    engine::Handle<engine::GameObject> EnableManualShiftingButton;
    engine::Handle<engine::GameObject> EnableAutomaticShiftingButton;
    engine::Handle<engine::UiButton> headLightButton;
    engine::Handle<engine::GameObject> headlightsOnObject;
    engine::Handle<engine::GameObject> headlightsOffObject;
    engine::Handle<engine::GameObject> absOnObject;
    engine::Handle<engine::GameObject> absOffObject;
    engine::Handle<engine::GameObject> espOnObject;
    engine::Handle<engine::GameObject> espOffObject;
    engine::Handle<engine::GameObject> tcsOnObject;
    engine::Handle<engine::GameObject> tcsOffObject;
    engine::Handle<engine::GameObject> driftOnObject;
    engine::Handle<engine::GameObject> gripOnObject;

    // Head lights off: lights and head flares hidden, the button grey, the off marker shown.
    void DisableHeadLights();
    // Manual gearbox: the vehicle settings' automatic gear off and the gear buttons shown.
    void EnableManualShifting();
    void EnableAutomaticShifting();
    // The car and the on-screen controls back at rest.
    void ResetCarInputs();

    // Control modes, stored in "SelectedController": arrows 0, wheel 1, tilt 2.
    void ActivateArrowsController();
    void ActivateSteeringController();
    void ActivateTiltController();
    void ManualShiftingButton();
    void AutomaticShiftingButton();
    void GearUp();
    void GearDown();
    void HeadLightsButton();
    void EnableHeadLights();
    void AbsButton();
    void EspButton();
    void TCSButton();
    void DriftGripButton();
    // Holds the car for a showcase: inputs at rest, the hand brake on.
    void StopCarForVisual();

    static void ResetStatics() { instance.reset(); }

  private:
    void ActivateControlMode(int mode);
};

// The four wheels re-apply grip or drift friction by the drift-mode flag.
void ApplyWheelBehaviour(Kelvo_CarControllerV3& car);
