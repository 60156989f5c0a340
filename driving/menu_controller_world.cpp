/*
 * Handles what happens to the car in the open world: putting it upright, repair and tyre pickups,
 * burned rear tyres, engine smoke and on-screen messages. BurnedTires and TireTrigger are a pair:
 * the first saves the rear grip, lowers it and attaches sparks and bare rims, and the second
 * restores the saved grip and hides them. They share the burnedTires flag, which is mirrored in
 * TheManager and must change in both places. The resets rely on CarCollision to tell whether the
 * car has touched something.
 */
#include <algorithm>
#include <string>

#include "driving/menu_controller.h"
#include "driving/scene_objects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "state/car/car_collision.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/the_manager.h"

namespace {

using Object = engine::Handle<engine::GameObject>;

// Burned rear tyres grip this much until new tyres are picked up.
constexpr float kBurnedTireStiffness = 0.5f;

void ReplayAlphaAndShow(const Object& object) {
    if (engine::GameObject* o = object.get()) {
        // The tween is started before the object is shown, so a repeated pickup replays the
        // effect.
        TheManager::AlphaTweener(*o);
        o->SetActive(true);
    }
}

void SetStiffness(engine::physics::WheelCollider* wheel, float forward, float sideways) {
    if (!wheel) {
        return;
    }
    // The curve is a local copy, so the change has no effect until it is written back. The other
    // values of the curve are kept.
    engine::physics::WheelFrictionCurve f = wheel->forwardFriction();
    f.stiffness = forward;
    wheel->setForwardFriction(f);
    engine::physics::WheelFrictionCurve s = wheel->sidewaysFriction();
    s.stiffness = sideways;
    wheel->setSidewaysFriction(s);
}

// Where the burn effects of a wheel hang: the wheel's first child (its spinning model), else
// the wheel itself.
engine::Transform& EffectAnchor(engine::GameObject& wheel) {
    // Hanging the effects on the child lets them turn with the model instead of staying fixed to
    // the collider object.
    return wheel.childCount() > 0 ? wheel.childAt(0).transform() : wheel.transform();
}

// Characters of a text, not bytes: a message's fade follows what the player reads.
int CharacterCount(const std::string& text) {
    // In UTF-8, each byte after the first of a character has the form 10xxxxxx, and those are
    // skipped. An accented letter stored as C3 A9 counts once: C3 passes the test and A9 does not.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

}  // namespace

void MenuController::ResetCar() {
    CarCollision* ground = TheManager::refs.carCollision.get();
    engine::GameObject* car = TheManager::refs.carObject.get();
    // A car in the air that has touched nothing cannot be reset, so this cannot be used to climb
    // by repeated lifts of 3 units.
    if (!ground || !car || !(ground->grounded || ground->touched)) {
        return;
    }
    resetingCar = true;
    if (Kelvo_CarControllerV3* controller = kelvoController.get()) {
        if (engine::physics::Rigidbody* body = controller->rigid.get()) {
            body->body().setAngularVelocity({});
        }
    }
    // Uses up the contact: the next reset needs the car to be grounded or to touch something
    // again.
    ground->touched = false;
    engine::Transform& t = car->transform();
    // Just the heading survives. A car on its roof with heading 90 ends up level, still at heading
    // 90 and 3 units higher.
    t.setPositionAndRotation(t.position() + engine::Vector3{0.0f, 3.0f, 0.0f},
                             engine::Quaternion::euler({0.0f, t.eulerAngles().y, 0.0f}));
}

void MenuController::ResetCarTOStartPoint(engine::Handle<engine::GameObject> point) {
    CarCollision* ground = TheManager::refs.carCollision.get();
    engine::GameObject* car = TheManager::refs.carObject.get();
    engine::GameObject* target = point.get();
    if (!ground || !car || !target || !(ground->grounded || ground->touched)) {
        return;
    }
    resetingCar = true;
    if (Kelvo_CarControllerV3* controller = kelvoController.get()) {
        if (engine::physics::Rigidbody* body = controller->rigid.get()) {
            body->body().setAngularVelocity({});
        }
    }
    ground->touched = false;
    // Unlike ResetCar, the car goes exactly to the point without a lift, so the point itself must
    // be placed clear of the ground. Its pitch and roll are ignored.
    const engine::Transform& at = target->transform();
    car->transform().setPositionAndRotation(
        at.position(), engine::Quaternion::euler({0.0f, at.eulerAngles().y, 0.0f}));
}

void MenuController::RepairCar() {
    TheManager::RepairCarBody();
}

// Changes just what is seen: the pickup, the warning and the smoke. The bodywork is repaired by
// RepairCar.
void MenuController::RepairCarTrigger(engine::Handle<engine::GameObject> trigger) {
    ReplayAlphaAndShow(repairedEffect);
    SetActiveIfAny(trigger, false);
    SetActiveIfAny(crashedWarningParent, false);
    SetActiveIfAny(crashSmoke, false);
}

void MenuController::TireTrigger(engine::Handle<engine::GameObject> trigger) {
    ReplayAlphaAndShow(tireCollectedEffect);
    SetActiveIfAny(trigger, false);
    SetActiveIfAny(tiresAttentionParent, false);
    // The pickup is used and its effect shown even when the tyres are fine; the rest applies to
    // burned tyres.
    if (!burnedTires) {
        return;
    }
    for (const Object* burn : {&rimSparkleObjectRL, &rimSparkleObjectRR, &rimOutRL, &rimOutRR}) {
        SetActiveIfAny(*burn, false);
    }
    SetActiveIfAny(TheManager::refs.tires[2], true);
    SetActiveIfAny(TheManager::refs.tires[3], true);
    if (Kelvo_CarControllerV3* car = kelvoController.get()) {
        // Both wheels receive the two values BurnedTires saved, so a pickup must not reach this
        // point before a burn has stored them. The flag check above sees to that.
        for (Kelvo_WheelCollider* wheel :
             {car->RearLeftWheelCollider.get(), car->RearRightWheelCollider.get()}) {
            if (wheel) {
                SetStiffness(wheel->wheelCollider(), defaultForwardFriction,
                             defaultSidewaysFriction);
            }
        }
    }
    burnedTires = false;
    TheManager::burnedTires = false;
}

void MenuController::BurnedTires() {
    // A second trap while burned would take the burned grip as the tyres' own and leave the
    // first set of sparks and rims behind after the next tyre pickup.
    if (burnedTires) {
        return;
    }
    Kelvo_CarControllerV3* car = kelvoController.get();
    Kelvo_WheelCollider* rl = car ? car->RearLeftWheelCollider.get() : nullptr;
    Kelvo_WheelCollider* rr = car ? car->RearRightWheelCollider.get() : nullptr;
    engine::Engine& e = engine();

    // Describes one rear wheel. The two handle pointers refer to members, so what the loop creates
    // is stored where TireTrigger can find it.
    struct RearWheel {
        Kelvo_WheelCollider* wheel;
        Object* sparkle;
        Object* rim;
        bool left;
    };
    // Sparks and rim become children of the wheel and move with it. The explosion has no parent
    // and stays where the tyre burst. A wheel that is missing is skipped without stopping the
    // other.
    for (const RearWheel& rear : {RearWheel{rl, &rimSparkleObjectRL, &rimOutRL, true},
                                  RearWheel{rr, &rimSparkleObjectRR, &rimOutRR, false}}) {
        if (!rear.wheel) {
            continue;
        }
        engine::GameObject& wheel = rear.wheel->gameObject();
        const engine::Vector3 at = wheel.transform().position();
        const engine::Quaternion turn = wheel.transform().rotation();
        engine::Transform& anchor = EffectAnchor(wheel);
        if (engine::GameObject* sparkle = rimSparkleParticleObject.get()) {
            *rear.sparkle = engine::handleOf(e.instantiate(*sparkle, at, turn, anchor));
        }
        if (engine::GameObject* explode = tireExplodeParticle.get()) {
            e.instantiate(*explode, at, turn);
        }
        if (engine::GameObject* outer = rimOuter.get()) {
            engine::GameObject& rim = e.instantiate(*outer, at, turn, anchor);
            rim.transform().setLocalScale({1.0f, 1.0f, 1.0f});
            // The left rim is aligned with its parent, while the right one keeps the wheel's
            // rotation it was created with.
            if (rear.left) {
                rim.transform().setLocalRotation(engine::Quaternion::identity());
            }
            *rear.rim = engine::handleOf(rim);
        }
    }
    // Entries 2 and 3 are the rear tyres; TireTrigger shows the same two again.
    SetActiveIfAny(TheManager::refs.tires[2], false);
    SetActiveIfAny(TheManager::refs.tires[3], false);
    burnedTires = true;
    TheManager::burnedTires = true;
    // The grip has to be saved before the loop below overwrites it. With a stiffness of 1.2, this
    // stores 1.2, the wheels drop to 0.5 and the next pickup returns them to 1.2. The left wheel
    // stands for both.
    if (engine::physics::WheelCollider* left = rl ? rl->wheelCollider() : nullptr) {
        defaultForwardFriction = left->forwardFriction().stiffness;
        defaultSidewaysFriction = left->sidewaysFriction().stiffness;
    }
    for (Kelvo_WheelCollider* wheel : {rl, rr}) {
        if (wheel) {
            SetStiffness(wheel->wheelCollider(), kBurnedTireStiffness, kBurnedTireStiffness);
        }
    }
    if (engine::AudioSource* source = effectAudioSource.get(); source && tireBlowClip) {
        source->playOneShot(tireBlowClip);
    }
}

// Attaches the smoke to the car so that it follows, and keeps the handle in crashFinishedSmoke. If
// the template is missing, an error is logged and nothing is created.
void MenuController::CrashedCarFinished() {
    engine::GameObject* car = TheManager::refs.carObject.get();
    if (!car) {
        return;
    }
    Object smoke = engine().resources().loadObject("Misc/EngineCrashedSmoke");
    engine::GameObject* prefab = smoke.get();
    if (!prefab) {
        engine().log().error("MenuController: the template \"Misc/EngineCrashedSmoke\" is missing");
        return;
    }
    const engine::Transform& t = car->transform();
    crashFinishedSmoke = engine::handleOf(
        engine().instantiate(*prefab, t.position(), t.rotation(), car->transform()));
}

void MenuController::DisableEffects() {
    SetActiveIfAny(doubleScoreEffect, false);
    SetActiveIfAny(repairedEffect, false);
    SetActiveIfAny(tireCollectedEffect, false);
}

void MenuController::DisableGeneralCash() {
    SetActiveIfAny(generalCashParent, false);
}

void MenuController::DisableGeneralScore() {
    SetActiveIfAny(generalScoreParent, false);
}

// DiamondCollect schedules this by its name as a string, so a rename has to be made there too.
void MenuController::DisableDiamond() {
    SetActiveIfAny(diamondCollectParent, false);
}

void MenuController::DisableMapCollected() {
    SetActiveIfAny(mapCollectedParent, false);
}

void MenuController::DisableMessage() {
    SetActiveIfAny(messageParent, false);
}

void MenuController::OpenMessage(std::string text) {
    engine::UiLabel* label = messageLabel.get();
    if (label) {
        label->text = text;
    }
    SetActiveIfAny(messageParent, true);
    // Whole seconds: short texts are read faster in the events than on the open map.
    const int length = CharacterCount(text);
    // Integer division, so the fraction is lost. A text of 47 characters fades over 23 seconds on
    // the open map and over 9 in an event; in an event, fewer than 5 characters give 0.
    const int fadeSeconds = eventLevel == 0 ? length / 2 : length / 5;
    if (engine::GameObject* pivot = messagePivot.get()) {
        TheManager::PositionTweener(*pivot);
    }
    if (label) {
        if (auto fade = label->gameObject().component<engine::TweenAlpha>()) {
            // The duration is set before the tween is restarted, so this message's fade already
            // uses it.
            fade->duration = static_cast<float>(fadeSeconds);
        }
        TheManager::AlphaTweener(label->gameObject());
    }
}

// The text is taken by value because the routine outlives the call that started it. The wait
// counts real seconds, so a stopped game does not hold the message back.
engine::Routine MenuController::OpenMessageYield(float seconds, std::string text) {
    co_await engine::WaitForRealSeconds{seconds};
    OpenMessage(std::move(text));
}
