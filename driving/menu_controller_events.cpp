#include "driving/menu_controller.h"

// Events, checkpoints and speed cameras come with the events code; the dispatcher already
// routes their triggers here.
void MenuController::EventInfo(engine::Handle<engine::GameObject> /*eventParent*/) {}
void MenuController::ActivateEventTriggerParent() {}
void MenuController::CancelEventTrigger() {}
void MenuController::SpeedCamera() {}
void MenuController::MoveCheckpointCollider() {}
void MenuController::StreetShowPointUp(int /*points*/) {}
void MenuController::StreetShowPointDown(int /*points*/) {}
void MenuController::SetDriftExtremeDashboard() {}
