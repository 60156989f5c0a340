/*
 * Turns the car's contact with trigger volumes into game actions, chosen by comparing the
 * trigger's tag with fixed strings. Some actions go to the scene's menu controller, often with
 * data read from a component on the trigger; others change the world directly by pushing the car,
 * spawning effects or removing the trigger. Branches that need the menu are skipped when there is
 * none. Enter and exit work as a pair for areas the car can stay in, and the boost pads share a
 * counter between the two.
 */
#include "driving/car_trigger_dispatcher.h"

#include <algorithm>
#include <string_view>

#include "driving/event_markers.h"
#include "driving/menu_controller.h"
#include "driving/trigger_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/rigidbody.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/required_template.h"
#include "state/the_manager.h"

namespace {

constexpr float kBoostFieldOfView = 7.0f;
// Applied along the car's own z axis; the minus sign pushes it backwards.
constexpr float kBoxSmashForce = -100000.0f;
constexpr float kExplosionRadius = 100.0f;

// Null when there is no car or the car has no rigid body, so callers need one test for both.
engine::physics::Rigidbody* CarBody(const engine::Handle<Kelvo_CarControllerV3>& car) {
    return car ? car->rigid.get() : nullptr;
}

}  // namespace

// Null both when no controller is linked and when the linked one is of another type.
MenuController* CarTriggerDispatcher::Menu() const {
    return dynamic_cast<MenuController*>(menuController.get());
}

void CarTriggerDispatcher::OnTriggerEnter(engine::physics::ColliderComponent& other) {
    engine::GameObject& trigger = other.gameObject();
    const std::string& tag = trigger.tag();
    MenuController* menu = Menu();
    engine::Engine& e = engine();

    if (tag == "eventInfoTrigger" && menu) {
        // The event is described by the trigger's parent; a trigger without one passes an empty
        // handle.
        engine::Transform* parent = trigger.transform().parent();
        menu->EventInfo(parent ? engine::handleOf(parent->gameObject())
                               : engine::Handle<engine::GameObject>{});
    }
    if (tag == "interactiveTrigger" && menu) {
        if (auto data = trigger.component<InteractiveTrigger>()) {
            // The trigger's data names the operation to call, with no delay; leaving uses a second
            // name from the same component.
            menu->Invoke(data->voidEnterName, 0.0f);
        }
    }
    if (tag == "destructibleProp") {
        auto data = trigger.component<DestructibleProp>();
        // The broken version takes over the prop's position, rotation and scale. The prop itself
        // is only switched off, and this happens even when it has no replacement.
        if (data && data->objectToInstantiate) {
            engine::GameObject& broken =
                e.instantiate(*data->objectToInstantiate, trigger.transform().position(),
                              trigger.transform().rotation());
            broken.transform().setLocalScale(trigger.transform().localScale());
        }
        trigger.SetActive(false);
    }
    if (tag == "pointbox") {
        BoxSmash(trigger, pointBoxRigidbody, "Misc/PointBoxRigidbody");
        if (menu) {
            menu->StreetShowPointUp(300);
        }
    }
    if (tag == "antibox") {
        BoxSmash(trigger, antiBoxRigidbody, "Misc/AntiBoxRigidbody");
        if (menu) {
            menu->StreetShowPointDown(300);
        }
    }
    if (tag == "ShopTrigger" && menu) {
        menu->ShopTrigger(trigger.name(), true);
    }
    if (tag == "event" && menu) {
        // Set before the call so the menu already holds this event's properties when it runs.
        menu->eventProperties = trigger.component<EventProperties>();
        menu->ActivateEventTriggerParent();
    }
    auto speedCamera = tag == "speedCamera" ? trigger.component<SpeedCameraKeeper>()
                                            : engine::Handle<SpeedCameraKeeper>{};
    // A trigger without a keeper always counts; with one, CarEntered decides. It comes last in the
    // condition, so it is not called when there is no menu.
    if (tag == "speedCamera" && menu && (!speedCamera || speedCamera->CarEntered())) {
        menu->eventProperties = trigger.component<EventProperties>();
        if (auto rotator = trigger.componentInChildren<EventIconRotator>()) {
            menu->speedCameraRot = rotator->transform().rotation();
        }
        if (auto keeper = trigger.component<SpeedCameraKeeper>()) {
            menu->requiredSpeed = keeper->requiredSpeed;
        }
        menu->SpeedCamera();
    }
    if (tag == "checkpoint" && menu) {
        menu->MoveCheckpointCollider();
    }
    if (tag == "speedBoost") {
        EnterBoostPad();
    }
    if (tag == "tnt") {
        if (menu) {
            menu->CrashedCar(50.0f);
        }
        Explosion(trigger, 1'000'000.0f);
    }
    if (tag == "bigTnt") {
        Explosion(trigger, 3'000'000.0f);
    }
    if (tag == "restartZone") {
        EnterRestartZone(trigger);
    }
    if (tag == "cash") {
        e.destroy(trigger);
        if (menu) {
            menu->GeneralCash(200);
        }
    }
    if (tag == "item") {
        // The data must be read before the trigger is destroyed. The pickup disappears even when
        // there is no menu or no data to report.
        if (auto data = trigger.component<ItemProperties>(); data && menu) {
            menu->GeneralItem(data->itemType, data->itemID);
        }
        e.destroy(trigger);
    }
    if (tag == "diamond") {
        if (auto data = trigger.component<DiamondProperties>(); data && menu) {
            menu->DiamondCollect(data->diamondID);
        }
        e.destroy(trigger);
    }
    // Only the first child is switched; the trigger stays active so that leaving can switch the
    // child off again.
    if (tag == "detailArea" && trigger.childCount() > 0) {
        trigger.childAt(0).SetActive(true);
    }
    if (tag == "lockedMap" && menu) {
        if (auto data = trigger.component<LockedMapKeeper>()) {
            menu->LockedMapInfo(data->mapName);
        }
    }
}

void CarTriggerDispatcher::OnTriggerExit(engine::physics::ColliderComponent& other) {
    engine::GameObject& trigger = other.gameObject();
    const std::string& tag = trigger.tag();
    MenuController* menu = Menu();
    if (tag == "detailArea" && trigger.childCount() > 0) {
        trigger.childAt(0).SetActive(false);
    }
    if (tag == "interactiveTrigger" && menu) {
        if (auto data = trigger.component<InteractiveTrigger>()) {
            menu->Invoke(data->voidExitName, 0.0f);
        }
    }
    if (tag == "ShopTrigger" && menu) {
        menu->ShopTrigger(trigger.name(), false);
    }
    if (tag == "event" && menu) {
        menu->CancelEventTrigger();
    }
    if (tag == "speedCamera") {
        if (auto keeper = trigger.component<SpeedCameraKeeper>()) {
            keeper->CarLeft();
        }
    }
    if (tag == "speedBoost") {
        ExitBoostPad();
    }
    if (tag == "lockedMap" && menu) {
        menu->DisableLockedMapInfo();
    }
}

// Swaps the trigger for a breakable copy, pushes the car back and plays the impact sound. The
// template handle is the caller's own field, passed by reference, so the template is looked up on
// the first smash and reused while the handle stays valid.
void CarTriggerDispatcher::BoxSmash(engine::GameObject& trigger,
                                    engine::Handle<engine::GameObject>& templ, const char* path) {
    engine::Engine& e = engine();
    if (!templ) {
        templ = engine::handleOf(RequiredTemplate(e, path));
    }
    const engine::Transform& car = transform();
    // Only the car's heading is used, so its pitch and roll do not tilt the box.
    engine::GameObject& box =
        e.instantiate(*templ, trigger.transform().position(),
                      engine::Quaternion::euler(0.0f, car.eulerAngles().y, 0.0f));
    if (box.childCount() > 0) {
        if (auto particles = box.childAt(0).component<engine::ParticleSystem>()) {
            const float speed = kelvoController ? kelvoController->speed : 0.0f;
            // The debris follows the car's speed: at 100 the multiplier is 40, and without a
            // controller it is 0.
            particles->velocityMultiplierY = speed / 2.5f;
        }
    }
    box.transform().setLocalScale(trigger.transform().localScale());
    e.destroy(trigger);
    if (engine::physics::Rigidbody* body = CarBody(kelvoController)) {
        body->body().addRelativeForce({0.0f, 0.0f, kBoxSmashForce});
    }
    if (MenuController* menu = Menu()) {
        if (engine::AudioSource* source = menu->effectAudioSource.get()) {
            source->playOneShot(menu->boxImpactClip);
        }
    }
}

// The centre is copied first because the push and the effect both need it, and the trigger is
// destroyed last. A missing car body skips only the push.
void CarTriggerDispatcher::Explosion(engine::GameObject& trigger, float strength) {
    engine::Engine& e = engine();
    const engine::Vector3 centre = trigger.transform().position();
    if (engine::physics::Rigidbody* body = CarBody(kelvoController)) {
        body->body().addExplosionForce(strength, centre, kExplosionRadius);
    }
    e.instantiate(RequiredTemplate(e, "Misc/TntEffect"), centre, engine::Quaternion::identity());
    e.destroy(trigger);
}

// Only the first of several overlapping pads does the work. Entering A then B counts 1, 2; leaving
// A gives 1 and changes nothing, and leaving B gives 0 and removes the booster.
void CarTriggerDispatcher::EnterBoostPad() {
    if (++boostPadCount > 1) {
        return;
    }
    engine::Engine& e = engine();
    engine::GameObject& booster = e.instantiate(RequiredTemplate(e, "Misc/SpeedBooster"));
    boosterObject = engine::handleOf(booster);
    if (auto push = booster.component<SpeedBooster>()) {
        push->carRigidbody =
            kelvoController ? kelvoController->rigid : engine::Handle<engine::physics::Rigidbody>{};
    }
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        // Both limits move by the same amount, so the range keeps its width: 50 to 60 becomes 57
        // to 67.
        camera->TPSMinimumFOV += kBoostFieldOfView;
        camera->TPSMaximumFOV += kBoostFieldOfView;
    }
}

void CarTriggerDispatcher::ExitBoostPad() {
    // The zero test comes first so that an exit without a matching entry cannot take the count
    // below zero.
    if (boostPadCount == 0 || --boostPadCount > 0) {
        return;
    }
    if (engine::GameObject* booster = boosterObject.get()) {
        engine().destroy(*booster);
    }
    boosterObject.reset();
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        // The defaults act as a floor. If a limit was put back to a default of 50 while the car
        // was on the pad, subtracting 7 would give 43, and the maximum keeps it at 50.
        camera->TPSMinimumFOV =
            std::max(camera->TPSMinimumFOV - kBoostFieldOfView, DrivingSceneLink::defMinFOV);
        camera->TPSMaximumFOV =
            std::max(camera->TPSMaximumFOV - kBoostFieldOfView, DrivingSceneLink::defMaxFOV);
    }
}

// Ends the current score and sends the car to the nearest restart point. The restartingCar flag
// lets only the first entry through while it is set, so overlapping zones do not finish the score
// twice.
void CarTriggerDispatcher::EnterRestartZone(engine::GameObject& trigger) {
    MenuController* menu = Menu();
    if (!menu || menu->restartingCar) {
        return;
    }
    if (CarCollision* car = TheManager::refs.carCollision.get()) {
        car->touched = true;
    }
    menu->FinishedScore();
    auto points = trigger.component<RestartCarPositions>();
    if (!points || points->restartPositions.empty()) {
        engine().log().error("Restart zone \"" + trigger.name() + "\" has no restart point");
        // Setting the flag here also keeps another entry from logging the same error while it
        // stays set.
        menu->restartingCar = true;
        return;
    }
    const engine::Vector3 carPosition = transform().position();
    // The first point is the fallback if no live one is found. Empty handles are skipped, and the
    // strict comparison keeps the earlier of two equals: distances 30, 12, 12 pick the second
    // point.
    engine::Handle<engine::GameObject> best = points->restartPositions.front();
    float bestDistance = 1'000'000.0f;
    for (const engine::Handle<engine::GameObject>& point : points->restartPositions) {
        if (engine::GameObject* p = point.get()) {
            const float distance = (p->transform().position() - carPosition).magnitude();
            if (distance < bestDistance) {
                bestDistance = distance;
                best = point;
            }
        }
    }
    menu->RestartZone(best);
    menu->restartingCar = true;
}
