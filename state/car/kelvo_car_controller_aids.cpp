// The controller's physics-step blocks that shape how the car feels: offroad drag and dust,
// the airborne stabiliser and downforce, anti-roll bars, turbo, nitro, the steering, traction
// and stability aids and the drift push.

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/physics/body.h"
#include "engine/physics/world.h"
#include "state/car/car_collision.h"
#include "state/car/car_physics.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_create_audio_source.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/car/offroad_drag.h"
#include "state/the_manager.h"

using engine::Quaternion;
using engine::Vector3;
using engine::math::clamp;
using engine::math::clamp01;
using engine::physics::ForceMode;

namespace {

// Degrees per radian; angular velocities come in radians per second, while angleAxis takes
// degrees.
constexpr float kRadToDegLiteral = 57.29578f;

// Null both for an empty wheel handle and for a wheel without a collider, so callers need just one
// test.
engine::physics::WheelCollider* ColliderOf(const engine::Handle<Kelvo_WheelCollider>& wheel) {
    Kelvo_WheelCollider* w = wheel.get();
    return w ? w->wheelCollider() : nullptr;
}

// The wheel's ground hit; zero slip when the wheel is missing or airborne.
engine::physics::WheelHit GroundHitOf(const engine::Handle<Kelvo_WheelCollider>& wheel) {
    engine::physics::WheelHit hit;
    if (const engine::physics::WheelCollider* collider = ColliderOf(wheel)) {
        collider->GetGroundHit(hit);
    }
    return hit;
}

bool Grounded(const engine::Handle<Kelvo_WheelCollider>& wheel) {
    const engine::physics::WheelCollider* collider = ColliderOf(wheel);
    return collider && collider->isGrounded();
}

// Suspension travel: 0 fully compressed, 1 fully extended or airborne.
float Travel(const engine::Handle<Kelvo_WheelCollider>& wheel) {
    Kelvo_WheelCollider* w = wheel.get();
    const engine::physics::WheelCollider* collider = w ? w->wheelCollider() : nullptr;
    engine::physics::WheelHit hit;
    if (!collider || !collider->GetGroundHit(hit) || collider->suspensionDistance() <= 0.0f) {
        return 1.0f;
    }
    // In the wheel's local space the contact lies below the origin, so -height is the distance
    // down to the ground. With a radius of 0.35, a suspension distance of 0.2 and a contact at
    // -0.45, the result is (0.45 - 0.35) / 0.2 = 0.5. The test above also keeps a zero suspension
    // distance out of this division.
    const float height = w->transform().pointToLocal(hit.point).y;
    return (-height - collider->radius()) / collider->suspensionDistance();
}

// The force acts at the wheel's position, not at the centre of mass, so opposite pushes on two
// wheels turn the body. An airborne wheel gets no push, as it has no ground to react against.
void PushAlongUp(engine::physics::Body& body, const engine::Handle<Kelvo_WheelCollider>& wheel,
                 float force) {
    if (!Grounded(wheel)) {
        return;
    }
    const engine::Transform& t = wheel->transform();
    body.addForceAtPosition(t.up() * force, t.position());
}

// One anti-roll bar between wheels a (pushed by -force) and b (+force).
void RollBar(engine::physics::Body& body, const engine::Handle<Kelvo_WheelCollider>& a,
             const engine::Handle<Kelvo_WheelCollider>& b, float stiffness) {
    // The more extended wheel is pulled down and the more compressed one pushed up, against the
    // lean. With travels of 0.8 and 0.3 and a stiffness of 10000, the force is 5000: a gets -5000
    // and b gets +5000.
    const float force = (Travel(a) - Travel(b)) * stiffness;
    PushAlongUp(body, a, -force);
    PushAlongUp(body, b, force);
}

// A missing source counts as silent, so a true result does not mean that there is a source to
// play.
bool Silent(const engine::Handle<engine::AudioSource>& source) {
    const engine::AudioSource* s = source.get();
    return !s || !s->isPlaying();
}

// Leaves a running sound alone; calling play() on every physics step would keep restarting it.
void PlayWhenSilent(const engine::Handle<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get(); s && !s->isPlaying()) {
        s->play();
    }
}

void StopWhenPlaying(const engine::Handle<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get(); s && s->isPlaying()) {
        s->stop();
    }
}

// Changes just the limits of the chase view; the NOS code calls it when a boost begins and again
// when it ends.
void SetChaseFov(float minimum, float maximum) {
    if (Kelvo_Camera* camera = TheManager::refs.kelvo_camera.get()) {
        camera->TPSMinimumFOV = minimum;
        camera->TPSMaximumFOV = maximum;
    }
}

}  // namespace

void Kelvo_CarControllerV3::OffroadAndTireSlip() {
    // The rear left wheel stands for the whole car here; both slips are taken as magnitudes, so
    // opposite signs cannot cancel out.
    const engine::physics::WheelHit rearLeft = GroundHitOf(RearLeftWheelCollider);
    totalTireSlip = std::fabs(rearLeft.sidewaysSlip) + std::fabs(rearLeft.forwardSlip);

    engine::physics::Body* body = BodyOf(rigid);
    engine::AudioSource* offroadSound = TheManager::refs.offroadAudioSource.get();
    engine::Material* skid = TheManager::refs.skidMat.get();
    if (offroadValue > 0.0f || sandValue > 0.0f) {
        if (body) {
            body->setDrag(OffroadDrag(TheManager::defaultRigidDrag, offroadValue,
                                      TheManager::currentOffroadAbility));
        }
        if (offroadSound) {
            offroadSound->gameObject().SetActive(true);
            // Loudness grows with speed up to 50 and scales with the offroad share: speed 25 at an
            // offroadValue of 1 gives 0.5.
            offroadSound->volume = clamp01(speed / 50.0f) * offroadValue;
        }
        if (skid) {
            skid->setColor("_Color", engine::Color(1.0f, 0.5f, 0.0f, 1.0f));
        }
    } else {
        // The drag, sound and skid colour set offroad persist between steps, so each has to be put
        // back once the car is on neither surface.
        if (body) {
            body->setDrag(TheManager::defaultRigidDrag);
        }
        if (offroadSound) {
            offroadSound->gameObject().SetActive(false);
        }
        if (skid) {
            skid->setColor("_Color", engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
        }
    }

    // Dust depends on sand alone; offroad ground without sand changes drag and sound but emits
    // nothing.
    offroadEmission = sandValue > 0.0f;
    if (engine::ParticleSystem* dust = defaultOffroadParticle.get()) {
        dust->emissionEnabled = offroadEmission;
    }
    if (offroadEmission) {
        if (engine::ParticleSystem* main = mainOffroadParticleModule.get()) {
            // The light strength scales colour and opacity together, so dust darkens with the
            // scene. At 0.5 and full sand the colour is (0.5, 0.35, 0.25) with an alpha of 0.5.
            const float l = currentLightStrenght;
            main->startColor = engine::Color(l, 0.7f * l, 0.5f * l, clamp01(l * sandValue));
        }
    }
}

// Works only while the collision component reports the car off the ground. It rights the car by
// steering against where its up axis is heading, not just where it is now.
void Kelvo_CarControllerV3::Airborne() {
    const CarCollision* collision = TheManager::refs.carCollision.get();
    engine::physics::Body* body = BodyOf(rigid);
    if (!collision || collision->grounded || !body) {
        return;
    }
    const Vector3 w = body->angularVelocity();
    Vector3 predictedUp = transform().up();
    // A near-zero spin has no usable axis and a zero stabilitySpeed would divide by zero; in both
    // cases the current up axis is used unpredicted.
    if (w.magnitude() > 1e-6f && stabilitySpeed != 0.0f) {
        // Estimates how far the up axis will turn: a spin of 1 rad/s with a stability of 0.5 and a
        // stabilitySpeed of 2 gives about 14.3 degrees.
        const float degrees = w.magnitude() * kRadToDegLiteral * stability / stabilitySpeed;
        predictedUp = Quaternion::angleAxis(degrees, w) * predictedUp;
    }
    // The cross product is zero when the predicted up axis matches world up, so the torque fades
    // out as the car levels.
    body->addTorque(Vector3::cross(predictedUp, Vector3::up()) * stabilitySpeed);
    if (!TheManager::dontApplyDownforce) {
        // Applied along the car's own vertical axis. With a gravity of -9.81 it is -5886, towards
        // the car's underside even when the car is tilted.
        body->addRelativeForce(Vector3(0.0f, 600.0f * body->world().gravity().y, 0.0f));
    }
}

void Kelvo_CarControllerV3::AntiRollBars() {
    engine::physics::Body* body = BodyOf(rigid);
    if (!body) {
        return;
    }
    // The first two bars join left and right wheels and resist roll; the last two join front and
    // rear wheels on one side and resist pitch.
    RollBar(*body, FrontLeftWheelCollider, FrontRightWheelCollider, antiRollFrontHorizontal);
    RollBar(*body, RearLeftWheelCollider, RearRightWheelCollider, antiRollRearHorizontal);
    RollBar(*body, FrontLeftWheelCollider, RearLeftWheelCollider, antiRollVertical);
    RollBar(*body, FrontRightWheelCollider, RearRightWheelCollider, antiRollVertical);
}

void Kelvo_CarControllerV3::PlayBlowOff(bool randomClip) {
    const auto& clips = KelvoSettings().blowoutClip;
    if (clips.empty()) {
        // With no clips blowTime is never reset, so callers can come back here on every step; the
        // flag keeps the error to a single log entry.
        if (!blowOffClipErrorLogged) {
            engine().log().error("Kelvo_Settings has no blowoutClip; the blow-off stays silent");
            blowOffClipErrorLogged = true;
        }
        return;
    }
    engine::AudioSource* blow = blowSound.get();
    if (!blow) {
        return;
    }
    if (randomClip) {
        blow->clip = clips[static_cast<std::size_t>(
            engine().random().range(0, static_cast<int>(clips.size())))];
    } else {
        blow->clip = clips.front();
    }
    blow->play();
    // Restarts the interval that Turbo and NOS check before another blow-off, and only once a
    // sound has really been played.
    blowTime = 0.0f;
}

void Kelvo_CarControllerV3::Turbo() {
    const float step = PhysicsStep();
    // Created on first use and kept in the handle, so later steps skip this block.
    if (!turboSound) {
        turboSoundDistance = 0.4f;
        turboSound = Kelvo_CreateAudioSource::NewAudioSource(
            gameObject(), "Turbo Sound AudioSource", turboSoundDistance, 10.0f, 0.0f,
            KelvoSettings().turboClip, true, true, false);
        Kelvo_CreateAudioSource::NewHighPassFilter(turboSound, 10000.0f, 10);
    }
    const float rpmShare = maxEngineRPM > 0.0f ? engineRPM / maxEngineRPM : 0.0f;
    // The tenth power keeps the target near zero until gas or revs approach their maximum: 0.5
    // adds about 0.03, 0.9 about 10.5 and 1 the full 30. Both at full would give 60, hence the
    // clamp.
    const float target = clamp(
        30.0f * std::pow(_gasInput(), 10.0f) + 30.0f * std::pow(rpmShare, 10.0f), 0.0f, 30.0f);
    // Closes 20% of the gap in a 0.02 s step. The multiplier scales the stored value that the next
    // step starts from, so its effect carries over; 0 holds the boost at 0, and 1 lets it settle
    // at the target.
    turboBoost =
        turboLevelMultiplier * (turboBoost + (target - turboBoost) * clamp01(10.0f * step));

    engine::AudioSource* sound = turboSound.get();
    // The volume trails the boost, so a boost below 30 times the volume means that pressure is
    // falling, as when the gas is released. A volume of 0.95 stands for 28.5, so a boost of 27
    // triggers the sound. This must run before the volume is updated below.
    if (sound && turboBoost >= 25.0f && turboBoost < 30.0f * sound->volume && Silent(blowSound) &&
        blowTime > 5.0f) {
        // Level 1 uses the first clip. Higher levels above 4000 rpm pick a random clip from second
        // gear up and the first clip below that. Otherwise the source replays the clip it already
        // holds.
        const int level = TheManager::currentTurboLevel;
        if (level == 1) {
            PlayBlowOff(false);
        } else if (level > 1 && engineRPM > 4000.0f) {
            PlayBlowOff(currentGear > 1);
        } else if (blowSound) {
            // The last clip stays.
            blowSound->play();
            blowTime = 0.0f;
        }
    }
    if (sound) {
        const float t = clamp01(5.0f * step);
        sound->volume = engine::math::lerp(sound->volume, turboBoost / 30.0f, t);
        // The old pitch is raised to at least 2 before blending, so it cannot sink step by step to
        // zero. With no boost and a blend of 0.1 it stays at 1.8.
        sound->pitch =
            engine::math::lerp(clamp(sound->pitch, 2.0f, 3.0f), 2.0f * turboBoost / 30.0f, t);
    }
}

void Kelvo_CarControllerV3::NOS() {
    Kelvo_Settings& settings = KelvoSettings();
    const float step = PhysicsStep();
    if (!NOSSound) {
        NOSSound = Kelvo_CreateAudioSource::NewAudioSource(gameObject(), "NOS Sound AudioSource",
                                                           30.0f, 50.0f, 1.0f, settings.NOSClip,
                                                           true, false, false);
    }
    if (!NOSSoundTwo) {
        NOSSoundTwo = Kelvo_CreateAudioSource::NewAudioSource(
            gameObject(), "NOS Sound AudioSource Two", 30.0f, 50.0f, 1.0f, settings.NOSClipTwo,
            true, false, false);
    }
    if (!NOSSoundStart) {
        NOSSoundStart = Kelvo_CreateAudioSource::NewAudioSource(
            gameObject(), "NOS Start Sound AudioSource", 5.0f, 10.0f, 0.7f, settings.NOSStartClip,
            false, false, false);
    }
    // Turbo and PlayBlowOff share this source but do not create it; until this has run, blow-offs
    // are silent. It starts without a clip because PlayBlowOff assigns one.
    if (!blowSound) {
        blowSound = Kelvo_CreateAudioSource::NewAudioSource(gameObject(), "NOS Blow", 1.0f, 10.0f,
                                                            0.75f, nullptr, false, false, false);
    }

    // The sounds start only with more than 3 left in the tank, so a nearly empty tank cannot start
    // a burn while it refills.
    if (boostInput > 1.5f && NoS > 3.0f) {
        NoS -= NoSConsumption * step;
        PlayWhenSilent(NOSSound);
        PlayWhenSilent(NOSSoundTwo);
        // nosSet is true while the normal view limits apply. With more than 5 in the tank, the
        // start sound and the wider view therefore come on the first step of a burn and are not
        // repeated while it lasts.
        if (nosSet) {
            if (engine::AudioSource* start = NOSSoundStart.get()) {
                start->play();
            }
            SetChaseFov(DrivingSceneLink::defMinFOV + 7.0f, DrivingSceneLink::defMaxFOV + 9.0f);
            nosSet = false;
        }
    } else {
        // Refilling is 50 times slower than burning: a consumption of 25 per second returns 0.5
        // per second. Inputs from 1.1 to 1.5 neither burn nor refill.
        if (NoS < TheManager::maxNosTank && boostInput < 1.1f) {
            NoS += NoSConsumption / 50.0f * step;
        }
        // A main sound that is still playing shows that a burn has just ended, so the blow-off is
        // tried once at that moment and not on later idle steps.
        if (!Silent(NOSSound)) {
            NOSSound->stop();
            if (blowTime > 5.0f) {
                PlayBlowOff(false);
            }
        }
    }
    if (boostInput <= 1.5f || NoS <= 5.0f) {
        StopWhenPlaying(NOSSoundTwo);
        if (!nosSet) {
            SetChaseFov(DrivingSceneLink::defMinFOV, DrivingSceneLink::defMaxFOV);
            nosSet = true;
        }
    }
}

void Kelvo_CarControllerV3::SteerHelper() {
    // Makes a guide object only if its handle is empty. Both guides are children of the car, so
    // their local rotations can be compared directly whatever way the car faces.
    auto guide = [this](engine::Handle<engine::Transform>& handle, const char* name,
                        const Vector3& at) {
        if (handle) {
            return;
        }
        engine::GameObject& made = engine().createObject(name);
        made.transform().setParent(&transform(), false);
        made.transform().setLocalPosition(at);
        made.transform().setLocalScale(Vector3(0.1f, 0.1f, 3.0f));
        handle = engine::handleOf(made.transform());
    };
    guide(steeringDirection, "Steering Direction", Vector3(1.0f, 2.0f, 0.0f));
    guide(velocityDirection, "Velocity Direction", Vector3(-1.0f, 2.0f, 0.0f));

    // One airborne wheel ends the step early and leaves oldRotation as it was, so the first
    // grounded step may see a large yaw change.
    for (const auto& wheel : {FrontLeftWheelCollider, FrontRightWheelCollider,
                              RearLeftWheelCollider, RearRightWheelCollider}) {
        if (!Grounded(wheel)) {
            return;
        }
    }
    engine::physics::Body* body = BodyOf(rigid);
    if (!body) {
        return;
    }
    const float step = PhysicsStep();
    const float forward = ForwardVelocity();
    // The clamped forward speed fades the angle out near standstill and flips its sign in reverse.
    velocityAngle = body->angularVelocity().y * clamp(forward, -1.0f, 1.0f) * kRadToDegLiteral;
    // A third of the yaw rate, up to 45 degrees, becomes the guide's heading: turning at 60
    // degrees per second while moving forward at 1 or more gives 20.
    const Quaternion velocityTarget =
        Quaternion::angleAxis(clamp(velocityAngle / 3.0f, -45.0f, 45.0f), Vector3::up());
    velocityDirection->setLocalRotation(
        Quaternion::slerp(velocityDirection->localRotation(), velocityTarget, step * 20.0f));
    const engine::physics::WheelCollider* frontLeft = ColliderOf(FrontLeftWheelCollider);
    steeringDirection->setLocalRotation(
        Quaternion::angleAxis(frontLeft ? frontLeft->steerAngle() : 0.0f, Vector3::up()));

    float a =
        Quaternion::angle(steeringDirection->localRotation(), velocityDirection->localRotation());
    if (!(steeringDirection->localEulerAngles().y > velocityDirection->localEulerAngles().y)) {
        a = -a;
    }
    // The speed factor peaks at 0.02 once forward speed reaches 10. With an angle of 10 and a
    // forward speed of 5, the change is 0.1 times the strength. VelocityChange applies it
    // regardless of mass and step length.
    body->addRelativeTorque(Vector3::up() * a * (clamp(forward, -10.0f, 10.0f) / 500.0f) *
                                steerHelperAngularVelStrength,
                            ForceMode::VelocityChange);

    const float yaw = transform().eulerAngles().y;
    // Larger jumps are left out, such as yaw wrapping from 359 to 1 degree or a turn made in the
    // air; rotating the velocity by them would throw the car off course.
    if (std::fabs(oldRotation - yaw) < 10.0f) {
        // Turns the direction of travel with the car and leaves its speed unchanged. A yaw change
        // of 2 degrees at a strength of 0.5 turns the velocity by 0.5 degrees.
        const Quaternion turn = Quaternion::angleAxis(
            (yaw - oldRotation) * steerHelperLinearVelStrength / 2.0f, Vector3::up());
        body->setVelocity(turn * body->velocity());
    }
    // Stored even when the jump was rejected, so the next step compares against a fresh yaw.
    oldRotation = yaw;
}

void Kelvo_CarControllerV3::TractionHelper() {
    const engine::physics::Body* body = BodyOf(rigid);
    if (!body) {
        return;
    }
    const Vector3 up = transform().up();
    Vector3 velocity = body->velocity();
    // Takes out the part along the car's up axis, so bouncing on the suspension does not count as
    // sliding.
    velocity = velocity - up * Vector3::dot(velocity, up);
    velocity = velocity.magnitude() > 1e-5f ? velocity.normalized() : Vector3();
    // The angle in radians between the nose and the direction of travel, negative when the car
    // moves to the right of its nose. The clamp keeps rounding from pushing asin out of its range,
    // and a car at rest gives 0.
    angle = -std::asin(
        clamp(Vector3::dot(Vector3::cross(transform().forward(), velocity), up), -1.0f, 1.0f));
    angularVelo = body->angularVelocity().y;
    for (const auto& wheel : {FrontLeftWheelCollider, FrontRightWheelCollider}) {
        Kelvo_WheelCollider* w = wheel.get();
        const engine::physics::WheelCollider* collider = w ? w->wheelCollider() : nullptr;
        if (!collider) {
            continue;
        }
        // A negative product means that the wheels are steered towards the side the car is sliding
        // to. Grip then drops with the yaw rate: a strength of 0.1 at 2 rad/s gives 0.8. Otherwise
        // it returns to 1, so no reduction lingers from an earlier step.
        w->tractionHelpedSidewaysStiffness =
            angle * collider->steerAngle() < 0.0f
                ? 1.0f - clamp01(tractionHelperStrength * std::fabs(angularVelo))
                : 1.0f;
    }
}

void Kelvo_CarControllerV3::ESPCheck() {
    // The slips are added with their signs, so opposite slips on one axle cancel out, and a
    // missing or airborne wheel adds zero.
    frontSlip = GroundHitOf(FrontLeftWheelCollider).sidewaysSlip +
                GroundHitOf(FrontRightWheelCollider).sidewaysSlip;
    rearSlip = GroundHitOf(RearLeftWheelCollider).sidewaysSlip +
               GroundHitOf(RearRightWheelCollider).sidewaysSlip;
    overSteering = std::fabs(frontSlip) >= ESPThreshold;
    underSteering = std::fabs(rearSlip) >= ESPThreshold;
    ESPAct = overSteering || underSteering;
}

void Kelvo_CarControllerV3::DriftPush() {
    engine::physics::Body* body = BodyOf(rigid);
    // Ground contact is judged by the rear left wheel alone.
    if (!TheManager::driftMode || !body || !Grounded(RearLeftWheelCollider)) {
        return;
    }
    // The turn follows the sign of the steering, while the push below uses its magnitude and so
    // drives the car forward in left and right drifts alike. Steering 0.5 at speed 60 gives a push
    // of 1. Acceleration mode makes both independent of mass.
    body->addRelativeTorque(Vector3::up() * steerInput * _gasInput() * 1.15f,
                            ForceMode::Acceleration);
    body->addRelativeForce(Vector3(0.0f, 0.0f, std::fabs(steerInput) * speed / 30.0f),
                           ForceMode::Acceleration);
}
