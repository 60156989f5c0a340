/*
 * Switches the screen between a frozen background and live driving. FreezeFrame shows the texture
 * panel and then turns the gameplay camera off; DisableBlur undoes both, and PlayGame calls it
 * while bringing back time, panels, sounds, inputs and the chase view. They share the camera
 * reference in TheManager and the freezeFrameCo routine.
 */
#include "driving/events/event_ui.h"
#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

void MenuController::EnableCarSounds(bool enabled) {
    if (TheManager::refs.carObject) {
        TheManager::EnableCarSounds(enabled);
    }
}

void MenuController::UpdateTopBar() {
    const engine::Prefs& prefs = engine().prefs();
    const std::string& player = TheManager::currentPlayerName;
    event_ui::SetText(cashLabel, event_ui::Money(GetPref(prefs, PrefKeys::Cash, player)));
    event_ui::SetText(diamondLabel, event_ui::Money(GetPref(prefs, PrefKeys::Diamond, player)));
}

// Panel and camera change on separate frames, so the camera keeps running for one more frame after
// the panel appears.
engine::Routine MenuController::FreezeFrame() {
    co_await engine::NextFrame{};
    SetActiveIfAny(renderTexturePanel, true);
    co_await engine::NextFrame{};
    if (engine::Camera* camera = TheManager::refs.mainGamePlayCam.get()) {
        camera->setEnabled(false);
    }
}

void MenuController::DisableBlur() {
    // The routine is stopped first, because one still waiting would turn the camera off again
    // after it is enabled below.
    StopRoutine(freezeFrameCo);
    if (engine::Camera* camera = TheManager::refs.mainGamePlayCam.get()) {
        camera->targetTexture.reset();
        camera->setEnabled(true);
    }
    SetActiveIfAny(renderTexturePanel, false);
}

void MenuController::PlayGame() {
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        car->setEnabled(true);
    }
    StopRoutine(freezeFrameCo);
    SetActiveIfAny(topBarParent, false);
    engine().time().setTimeScale(1.0f);
    SetActiveIfAny(pauseParent, false);
    SetActiveIfAny(gamePlayParent, true);
    EnableCarSounds(true);
    UpdateDriveKM();
    ResetCarInputs();
    DisableBlur();
    paused = false;
    SetActiveIfAny(TheManager::refs.carObject, true);
    UseTPSCamera();
    if (engine::AudioSource* music = musicAudioSource.get()) {
        music->mute = false;
    }
}
