#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

void MenuController::CrashedCar(float /*impact*/) {
    PlayCrashHuman();
}

void MenuController::PlayCrashHuman() {
    engine::AudioSource* source = effectAudioSource.get();
    if (!source || crashHumanClips.empty()) {
        return;
    }
    const int count = static_cast<int>(crashHumanClips.size());
    source->playOneShot(crashHumanClips[engine().random().range(0, count)]);
}

void MenuController::RestartZone(engine::Handle<engine::GameObject> point) {
    StartRoutine(RestartZoneCar(point));
}

engine::Routine MenuController::RestartZoneCar(engine::Handle<engine::GameObject> point) {
    SetActiveIfAny(faderpanel, true);
    if (engine::GameObject* fader = faderEvent.get()) {
        TheManager::AlphaTweener(*fader);
    }
    Kelvo_CarControllerV3* car = kelvoController.get();
    engine::physics::Rigidbody* body = car ? car->rigid.get() : nullptr;
    if (car) {
        car->KillEngine();
    }
    if (body) {
        body->body().setVelocity(body->body().velocity() / 6.0f);
        body->body().setUseGravity(false);
    }

    co_await engine::WaitForSeconds{1.0f};

    car = kelvoController.get();
    body = car ? car->rigid.get() : nullptr;
    if (body) {
        body->body().setUseGravity(true);
    }
    UseTPSCamera();
    if (car) {
        car->StartEngine();
    }
    engine::GameObject* target = point.get();
    engine::GameObject* carObject = TheManager::refs.carObject.get();
    if (target && carObject) {
        const engine::Transform& at = target->transform();
        carObject->transform().setPositionAndRotation(at.position() + engine::Vector3{0, 3, 0},
                                                      at.rotation());
    }
    if (body) {
        body->body().setVelocity({});
        body->body().setAngularVelocity({});
    }
}

// The shops, pickups and locked areas of the open map come with the world zones.
void MenuController::ShopTrigger(std::string /*shopName*/, bool /*entering*/) {}
void MenuController::GeneralCash(int /*amount*/) {}
void MenuController::GeneralItem(std::string /*itemType*/, std::string /*itemID*/) {}
void MenuController::DiamondCollect(std::string /*diamondID*/) {}
void MenuController::LockedMapInfo(std::string /*mapName*/) {}
void MenuController::DisableLockedMapInfo() {}
