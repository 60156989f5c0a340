/*
 * Runs one wheel of a car: it poses the wheel model, passes drive, steering and brake values to
 * the physics wheel, and matches grip, sound, skid marks and particles to the ground. Awake stores
 * the starting friction and makes the effects, and Start collects the car's other wheels. Update
 * then applies the car's inputs, while FixedUpdate measures slip first and afterwards lets
 * Frictions and SkidAudio use it. Sand, offroad and speed values go through the player's car held
 * by TheManager, or the wheel's own car if there is none.
 */
#include "state/car/kelvo_wheel_collider.h"

#include "state/car/car_part_holders.h"

#include <cmath>
#include <string>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider_component.h"
#include "state/car/car_part_holders.h"
#include "state/car/car_physics.h"
#include "state/car/drift_friction.h"
#include "state/car/driving_scene_link.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_create_audio_source.h"
#include "state/car/kelvo_ground_materials.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_skidmarks.h"
#include "state/car/terrain.h"
#include "state/the_manager.h"

using engine::Quaternion;
using engine::Vector3;
using engine::math::clamp01;
using engine::physics::WheelFrictionCurve;
using engine::physics::WheelHit;

namespace {

// Used both to create the source and to look it up by path, so wheels sharing one source depend on
// the two staying equal.
constexpr const char* kSkidSoundName = "Skid Sound AudioSource";

void SetEmission(const engine::Handle<engine::ParticleSystem>& particles, bool on) {
    if (engine::ParticleSystem* p = particles.get()) {
        p->emissionEnabled = on;
    }
}

}  // namespace

// Fetched on first use and then kept. The result is dereferenced, so Instance must have settings
// to give by the time Awake runs.
Kelvo_Settings& Kelvo_WheelCollider::KelvoSettings() {
    if (!KelvoSettingsInstance) {
        KelvoSettingsInstance = Kelvo_Settings::Instance();
    }
    return *KelvoSettingsInstance;
}

Kelvo_GroundMaterials& Kelvo_WheelCollider::KelvoGroundMaterials() {
    if (!KelvoGroundMaterialsInstance) {
        KelvoGroundMaterialsInstance = Kelvo_GroundMaterials::Instance();
    }
    return *KelvoGroundMaterialsInstance;
}

// Looks the component up again as long as none has been found. The result can be null, so callers
// check it before use.
engine::physics::WheelCollider* Kelvo_WheelCollider::wheelCollider() {
    if (!_wheelCollider) {
        _wheelCollider = gameObject().component<engine::physics::WheelColliderComponent>();
    }
    return WheelOf(_wheelCollider);
}

float Kelvo_WheelCollider::RPM() {
    const engine::physics::WheelCollider* wheel = wheelCollider();
    return wheel ? wheel->rpm() : 0.0f;
}

// The manager's car comes first, even when this wheel belongs to a different car; the wheel's own
// car is only the fallback.
Kelvo_CarControllerV3* Kelvo_WheelCollider::PlayerCar() const {
    if (Kelvo_CarControllerV3* player = TheManager::refs.kelvo_controller.get()) {
        return player;
    }
    return carController.get();
}

WheelPosition Kelvo_WheelCollider::Position() const {
    const Kelvo_CarControllerV3* car = carController.get();
    return car ? car->PositionOf(*this) : WheelPosition::Other;
}

// A wheel without a car counts as over its torque, the answer that gives no drive.
bool Kelvo_WheelCollider::OverTorque() const {
    const Kelvo_CarControllerV3* car = carController.get();
    return !car || car->OverTorque();
}

// True when another wheel slips more than this one, not when this wheel itself slips. With total
// slips of 0.4 and 0.3 the first wheel gets false and the second true. Wheels with equal slip do
// not outrank each other.
bool Kelvo_WheelCollider::isSkidding() const {
    for (const auto& other : allWheelColliders) {
        if (const Kelvo_WheelCollider* w = other.get(); w && w->totalSlip > totalSlip) {
            return true;
        }
    }
    return false;
}

void Kelvo_WheelCollider::Awake() {
    // Lets the first Update after waitTime drops below zero switch off the particle objects made
    // here.
    ap = true;
    carController = gameObject().componentInParent<Kelvo_CarControllerV3>(true);
    rigid = gameObject().componentInParent<engine::physics::Rigidbody>(true);
    Kelvo_Settings& settings = KelvoSettings();
    engine::Engine& eng = engine();

    if (!settings.dontUseSkidmarks) {
        skidmarks = eng.findObjectOfType<Kelvo_Skidmarks>();
        if (!skidmarks) {
            if (const engine::GameObject* manager = settings.skidmarksManager.get()) {
                engine::GameObject& made =
                    eng.instantiate(*manager, Vector3(), Quaternion::identity());
                skidmarks = made.component<Kelvo_Skidmarks>();
            }
        }
    }

    engine::physics::WheelCollider* wheel = wheelCollider();
    if (const engine::physics::Body* body = BodyOf(rigid); body && wheel) {
        // Ties the wheel's mass to the car's: a body of 1500 gives each wheel 100.
        wheel->setMass(body->mass() / 15.0f);
    }

    if (wheel) {
        forwardFrictionCurve = wheel->forwardFriction();
        sidewaysFrictionCurve = wheel->sidewaysFriction();
        startForceAppPointDistance = wheel->forceAppPointDistance();
    }
    orgForwardStiffness = forwardFrictionCurve.stiffness;
    orgSidewaysStiffness = sidewaysFrictionCurve.stiffness;
    // The drive type of the template is the one in force here; the car assembly may change it
    // later without touching the grip chosen now.
    if (const Kelvo_CarControllerV3* car = carController.get()) {
        const WheelPosition position = Position();
        const bool rear =
            position == WheelPosition::RearLeft || position == WheelPosition::RearRight;
        if ((car->_wheelTypeChoise == WheelType::RWD && rear) ||
            (car->_wheelTypeChoise == WheelType::FWD && IsFrontWheel(position))) {
            // Driven wheels get a tenth more forward grip, so 1.0 becomes 1.1. Only the stored
            // stiffness changes, not the curve; Frictions uses it when no ground entry matches.
            orgForwardStiffness *= 1.1f;
        }
    }
    // FixedUpdate overwrites orgForwardStiffness at each step, so the starting value needs a copy
    // of its own.
    defaultOrgForwardStiffnes = orgForwardStiffness;

    // These copies must be taken before SetProperBehaviourSettings, which may put the drift shape
    // into the working curves and needs the originals to go back to.
    startForwardFrictionCurve = forwardFrictionCurve;
    startSidewaysFrictionCurve = sidewaysFrictionCurve;
    SetProperBehaviourSettings();

    engine::GameObject* car = carController ? &carController->gameObject() : &gameObject();
    if (!settings.useSharedAudioSources) {
        audioSource = Kelvo_CreateAudioSource::NewAudioSource(*car, kSkidSoundName, 5.0f, 50.0f,
                                                              0.0f, audioClip, true, true, false);
        audioSource->transform().setPosition(transform().position());
    } else {
        const std::string path =
            std::string(Kelvo_CreateAudioSource::kHolderName) + "/" + kSkidSoundName;
        // With shared sources, a wheel takes the source already under the car if there is one and
        // creates it only when the lookup finds nothing.
        if (engine::Transform* shared = car->transform().findChild(path)) {
            audioSource = shared->gameObject().component<engine::AudioSource>();
        }
        if (!audioSource) {
            audioSource = Kelvo_CreateAudioSource::NewAudioSource(
                *car, kSkidSoundName, 5.0f, 50.0f, 0.0f, audioClip, true, true, false);
        }
    }

    if (!settings.dontUseAnyParticleEffects) {
        for (const GroundMaterialFrictions& ground : KelvoGroundMaterials().frictions) {
            engine::Handle<engine::ParticleSystem> particles;
            if (const engine::GameObject* source = ground.groundParticles.get()) {
                engine::GameObject& made = eng.instantiate(*source, transform());
                made.transform().setLocalPosition(Vector3());
                made.transform().setLocalRotation(Quaternion::identity());
                particles = made.component<engine::ParticleSystem>();
                // Stays silent until GroundParticles finds enough slip on this ground.
                SetEmission(particles, false);
            }
            // Kept even when empty, so the list lines up with the ground entries.
            allWheelParticles.push_back(particles);
        }
    }
}

// Leaves this wheel out of its own list, so isSkidding compares it with the others only. Clearing
// first keeps a repeated call from adding duplicates.
void Kelvo_WheelCollider::Start() {
    allWheelColliders.clear();
    if (const Kelvo_CarControllerV3* car = carController.get()) {
        for (const auto& wheel : car->allWheelColliders) {
            if (wheel.get() && wheel.get() != this) {
                allWheelColliders.push_back(wheel);
            }
        }
    }
}

void Kelvo_WheelCollider::Update() {
    Kelvo_CarControllerV3* car = carController.get();
    if (!car || !car->isActiveAndEnabled()) {
        return;
    }
    engine::physics::WheelCollider* wheel = wheelCollider();
    const float dt = engine().time().frameTime();

    // A sleeping car skips only the posing of the model; torque, steering and brakes below are
    // still applied.
    if (!car->sleepingRigid) {
        engine::Transform& self = transform();
        // Camber tilts the collider for the model's pose only; the collider is straightened
        // again below.
        const Vector3 local = self.localEulerAngles();
        // The sign follows the side of the car, so both sides lean as mirror images: a camber of 2
        // gives -2 at a negative local x and 2 otherwise.
        self.setLocalEulerAngles(
            Vector3(local.x, local.y, self.localPosition().x < 0.0f ? -camber : camber));

        engine::Transform* model = wheelModel.get();
        if (!model) {
            engine().log().error(gameObject().name() + " wheel of the " + car->gameObject().name() +
                                 " is missing wheel model. This wheel is disabled");
            setEnabled(false);
            return;
        }
        const float radius = wheel ? wheel->radius() : 0.0f;
        const float suspension = wheel ? wheel->suspensionDistance() : 0.0f;
        const float steer = wheel ? wheel->steerAngle() : 0.0f;
        const float scaleY = self.localScale().y;
        const Vector3 centre = self.pointToWorld(wheel ? wheel->center() : Vector3());
        const Vector3 up = self.up();
        engine::physics::RaycastHit hit;
        // The ray is long enough to reach the tyre's lowest point at full droop: a suspension of
        // 0.2 and a radius of 0.35 give 0.55 at scale 1. On a hit the model's centre sits one
        // radius above the ground; without one it hangs at the full suspension distance.
        if (RaycastGround(engine(), centre, -up, (suspension + radius) * scaleY, BodyOf(rigid),
                          hit)) {
            model->setPosition(hit.point + up * (radius * scaleY));
        } else {
            model->setPosition(centre - up * (suspension * scaleY));
        }
        // One turn per minute is 6 degrees per second, so 600 rpm over 0.02 seconds adds 72
        // degrees.
        wheelRotation += RPM() * 6.0f * dt;
        const Quaternion rotation = self.rotation();
        model->setRotation(rotation * Quaternion::euler(wheelRotation, steer, rotation.z));
        if (uc) {
            if (engine::GameObject* c = caliper.get()) {
                // The caliper follows the steering angle but not wheelRotation, so it turns with
                // the wheel without spinning.
                c->transform().setRotation(rotation * Quaternion::euler(1.0f, steer, rotation.z));
            }
        }
        // Clears the whole local rotation, not just the camber, so the model's world rotation has
        // to be set before this.
        self.setLocalRotation(Quaternion::identity());
    }

    const WheelPosition position = Position();
    // An empty result means that no drive torque is set for this position, and the wheel keeps the
    // motor torque it had.
    if (const auto torque =
            DriveTorque(car->_wheelTypeChoise, position, car->engineTorque, car->biasedWheelTorque,
                        car->applyEngineTorqueToExtraRearWheelColliders)) {
        ApplyMotorTorque(*torque);
    }
    if (IsFrontWheel(position)) {
        ApplySteering();
    }
    if (const auto brake =
            PedalBrakeTorque(position, car->brakeTorque, car->_brakeInput(), car->handbrakeInput)) {
        ApplyBrakeTorque(*brake);
    }
    // Comes after the pedal brake on purpose of order: each call sets the brake torque rather than
    // adding to it, so a stability value replaces the pedal value for this frame.
    if (car->ESP) {
        if (const auto brake = StabilityBrakeTorque(position, car->brakeTorque, car->ESPStrength,
                                                    car->underSteering, car->overSteering,
                                                    car->frontSlip, car->rearSlip)) {
            ApplyBrakeTorque(*brake);
        }
    }

    // GroundParticles sets the timer to one second while the wheel slips, so the particle objects
    // outlive the last slip by about that long. The flag makes the switch-off run once per
    // countdown instead of every frame.
    waitTime -= dt;
    if (waitTime < 0.0f && ap) {
        for (const auto& particles : allWheelParticles) {
            if (engine::ParticleSystem* p = particles.get()) {
                p->gameObject().SetActive(false);
            }
        }
        ap = false;
    }
}

// Shapes the torque in steps: traction control reduces it from the current slip, the over-torque
// check may then zero it, and the gear's curve and the pedal inputs go in last.
void Kelvo_WheelCollider::ApplyMotorTorque(float torque) {
    Kelvo_CarControllerV3* car = carController.get();
    engine::physics::WheelCollider* wheel = wheelCollider();
    if (!car || !wheel) {
        return;
    }
    if (car->TCS) {
        WheelHit hit;
        wheel->GetGroundHit(hit);
        torque = TractionControlledTorque(torque, wheel->rpm(), hit.forwardSlip, car->TCSStrength,
                                          car->engineTorque, car->TCSAct);
    }
    if (OverTorque()) {
        torque = 0.0f;
    }
    float curve = 0.0f;
    if (!car->engineTorqueCurve.empty()) {
        // Keeps the gear inside the list: with six curves, gear 7 uses index 5 and gear -1 uses
        // index 0. Without curves the factor stays 0.
        const auto gear = static_cast<std::size_t>(engine::math::clamp(
            car->currentGear, 0, static_cast<int>(car->engineTorqueCurve.size()) - 1));
        // The speed comes from the last FixedUpdate. Multiplying by direction turns a speed of -10
        // with direction -1 into a lookup at 10.
        curve = car->engineTorqueCurve[gear].evaluate(wheelRPMToSpeed *
                                                      static_cast<float>(car->direction));
    }
    wheel->setMotorTorque(MotorTorqueFromEngine(car->_boostInput(), torque, car->clutchInput,
                                                car->_gasInput(), curve, car->direction));
    // The engine sound takes the applied torque once the car's sounds exist.
}

void Kelvo_WheelCollider::ApplySteering() {
    const Kelvo_CarControllerV3* car = carController.get();
    engine::physics::WheelCollider* wheel = wheelCollider();
    if (!car || !wheel) {
        return;
    }
    wheel->setSteerAngle(SteerAngleFor(car->steerAngle, car->_steerInput, car->driftAngle,
                                       car->applyCounterSteering, car->currentGear));
}

// Pedal and stability braking both pass through here, so the anti-lock step sees either of them
// together with the wheel's present forward slip.
void Kelvo_WheelCollider::ApplyBrakeTorque(float torque) {
    Kelvo_CarControllerV3* car = carController.get();
    engine::physics::WheelCollider* wheel = wheelCollider();
    if (!car || !wheel) {
        return;
    }
    WheelHit hit;
    wheel->GetGroundHit(hit);
    wheel->setBrakeTorque(AntiLockBrakeTorque(torque, hit.forwardSlip, car->ABSThreshold,
                                              car->handbrakeInput, car->ABS, car->ABSAct));
}

void Kelvo_WheelCollider::FixedUpdate() {
    Kelvo_CarControllerV3* car = carController.get();
    if (!car || !car->isActiveAndEnabled()) {
        return;
    }
    engine::physics::WheelCollider* wheel = wheelCollider();
    if (!wheel) {
        return;
    }
    const float dt = engine().time().frameTime();
    // Signed like the rpm, so a wheel turning backwards gives a negative value. At 500 rpm, radius
    // 0.35 and scale 1 it is about 60.3.
    wheelRPMToSpeed = wheel->rpm() * wheel->radius() / 2.9f * car->transform().worldScale().y;

    const Kelvo_CarControllerV3* player = PlayerCar();
    const float playerSpeed = player ? player->speed : 0.0f;
    // Between speeds 16 and 34, both ends excluded, the stored grip is a flat 1.0, which also
    // takes away the driven wheels' extra tenth. It matters only where Frictions falls back to the
    // wheel's own stiffness.
    orgForwardStiffness =
        (playerSpeed > 16.0f && playerSpeed < 34.0f) ? 1.0f : defaultOrgForwardStiffnes;

    WheelHit hit;
    wheel->GetGroundHit(hit);
    wheelSlipAmountSideways = std::fabs(hit.sidewaysSlip);
    wheelSlipAmountForward = std::fabs(hit.forwardSlip);
    // Forward slip counts half: 0.3 sideways and 0.2 forward make 0.4. The sound and isSkidding
    // use this sum, while marks and particles test the two parts separately.
    totalSlip = wheelSlipAmountSideways + wheelSlipAmountForward * 0.5f;

    const engine::physics::Body* body = BodyOf(rigid);
    const Vector3 velocity = body ? body->velocity() : Vector3();
    if (Kelvo_Skidmarks* marks = skidmarks.get()) {
        // Forward slip needs twice the sideways limit to leave a mark: with a startSlipValue of
        // 0.25 that is 0.5. A nearly still car leaves none.
        if ((wheelSlipAmountSideways > startSlipValue ||
             wheelSlipAmountForward > 2.0f * startSlipValue) &&
            velocity.magnitude() > 1.0f) {
            // The point is moved ahead by two frames of travel, 0.8 units at speed 20 and a frame
            // of 0.02. The returned index is handed back next time to continue the same trail.
            lastSkidmark = marks->AddSkidMark(
                hit.point + velocity * (2.0f * dt), hit.normal,
                wheelSlipAmountForward * 0.5f + wheelSlipAmountSideways * 0.5f, lastSkidmark);
        } else {
            // Ends the trail, so the next skid does not get joined to this one across the gap.
            lastSkidmark = -1;
        }
    }

    // Has to come before SkidAudio, because it chooses the audioClip for the ground under the
    // wheel.
    Frictions();
    SkidAudio(velocity.magnitude(), dt);
}

void Kelvo_WheelCollider::SkidAudio(float carSpeed, float dt) {
    engine::AudioSource* source = audioSource.get();
    if (!source) {
        return;
    }
    // With one source for all wheels, those that slip less leave it alone, or they would pull its
    // volume against the wheel that slips most.
    if (KelvoSettings().useSharedAudioSources && isSkidding()) {
        return;
    }
    // The share of the remaining gap closed in this call: 0.1 at a step of 0.02. The clamp keeps
    // long steps from overshooting.
    const float rate = clamp01(5.0f * dt);
    if (totalSlip > startSlipValue) {
        if (source->clip != audioClip) {
            source->clip = audioClip;
        }
        if (!source->isPlaying()) {
            source->play();
        }
        if (carSpeed > 1.0f) {
            source->volume =
                engine::math::lerp(source->volume, clamp01(totalSlip - startSlipValue), rate);
            if (CarKeeper* keeper = TheManager::refs.carKeeper.get()) {
                // Moves from skidAudioPitch at volume 0 to 0.9 at full volume; a base of 0.5 at
                // volume 0.5 gives 0.7.
                source->pitch = keeper->skidAudioPitch +
                                (0.9f - keeper->skidAudioPitch) * clamp01(source->volume);
            }
        } else {
            source->volume = engine::math::lerp(source->volume, 0.0f, rate);
        }
    } else {
        source->volume = engine::math::lerp(source->volume, 0.0f, rate);
        // The fade takes a fraction of what is left and so only creeps towards zero; this cut-off
        // is what ends the playback.
        if (source->volume <= 0.05f) {
            source->stop();
        }
    }
}

WheelFrictionCurve Kelvo_WheelCollider::SetFrictionCurves(WheelFrictionCurve curve,
                                                          float extremumSlip, float extremumValue,
                                                          float asymptoteSlip,
                                                          float asymptoteValue) {
    return WithFrictionValues(curve, extremumSlip, extremumValue, asymptoteSlip, asymptoteValue);
}

// Rebuilds the working curves for the current driftMode and sends them to the wheel. Leaving drift
// mode restores the curves and force point saved in Awake, so nothing from the drift setup
// lingers.
void Kelvo_WheelCollider::SetProperBehaviourSettings() {
    engine::physics::WheelCollider* wheel = wheelCollider();
    if (TheManager::driftMode) {
        forwardFrictionCurve = SetFrictionCurves(
            forwardFrictionCurve, kDriftForwardShape.extremumSlip, kDriftForwardShape.extremumValue,
            kDriftForwardShape.asymptoteSlip, kDriftForwardShape.asymptoteValue);
        sidewaysFrictionCurve =
            SetFrictionCurves(sidewaysFrictionCurve, kDriftSidewaysShape.extremumSlip,
                              kDriftSidewaysShape.extremumValue, kDriftSidewaysShape.asymptoteSlip,
                              kDriftSidewaysShape.asymptoteValue);
        if (wheel) {
            // Only values outside the range move: 0.05 becomes 0.1, 1.5 becomes 1, and 0.4 stays.
            wheel->setForceAppPointDistance(
                engine::math::clamp(wheel->forceAppPointDistance(), 0.1f, 1.0f));
        }
    } else {
        forwardFrictionCurve = startForwardFrictionCurve;
        sidewaysFrictionCurve = startSidewaysFrictionCurve;
        if (wheel) {
            wheel->setForceAppPointDistance(startForceAppPointDistance);
        }
    }
    ApplyCurves();
}

// The curve members are only working copies; changes to them reach the physics wheel through this
// call.
void Kelvo_WheelCollider::ApplyCurves() {
    if (engine::physics::WheelCollider* wheel = wheelCollider()) {
        wheel->setForwardFriction(forwardFrictionCurve);
        wheel->setSidewaysFriction(sidewaysFrictionCurve);
    }
}

// Alters the two working curves only, so ApplyCurves must follow, as it does in TakeGround.
void Kelvo_WheelCollider::Drift() {
    const Kelvo_CarControllerV3* car = carController.get();
    const engine::physics::Body* body = BodyOf(rigid);
    if (!car || !body) {
        return;
    }
    const float sideways = car->transform().directionToLocal(body->velocity()).x;
    // Squaring drops the side of the slide and makes fast slides count far more: a sideways speed
    // of 5 gives 0.25, and 10 gives 1.
    const float q = sideways * sideways / 100.0f;
    const DriftStiffnessBounds bounds{minForwardStiffness, maxForwardStiffness,
                                      minSidewaysStiffness, maxSidewaysStiffness};
    ApplyDriftValues(IsFrontWheel(Position()), q, bounds, forwardFrictionCurve,
                     sidewaysFrictionCurve);
}

// Adds or removes this wheel's quarter in one of the player car's values, so four wheels on the
// same ground make 1. The counted flag remembers whether the quarter is in, which makes repeated
// calls with the same state harmless; changing the value without the flag would upset the sum.
void Kelvo_WheelCollider::SetShare(bool on, bool& counted, float Kelvo_CarControllerV3::*value) {
    if (on == counted) {
        return;
    }
    counted = on;
    if (Kelvo_CarControllerV3* player = PlayerCar()) {
        player->*value += on ? 0.25f : -0.25f;
    }
}

void Kelvo_WheelCollider::SetSandShare(bool on) {
    SetShare(on, sandSet, &Kelvo_CarControllerV3::sandValue);
}

void Kelvo_WheelCollider::SetOffroadShare(bool on) {
    SetShare(on, offroadSet, &Kelvo_CarControllerV3::offroadValue);
}

// Stiffness goes in first, because Drift works on these curves and may change them; only then are
// they applied. The clip chosen here is not played until SkidAudio runs, and burned tires replace
// the ground's sound with the rim sound, or with none if there is no menu.
void Kelvo_WheelCollider::TakeGround(const GroundMaterialFrictions& ground, float forwardStiffness,
                                     float sidewaysStiffness) {
    forwardFrictionCurve.stiffness = forwardStiffness;
    sidewaysFrictionCurve.stiffness = sidewaysStiffness;
    if (TheManager::driftMode) {
        Drift();
    }
    ApplyCurves();
    if (engine::physics::WheelCollider* wheel = wheelCollider()) {
        wheel->setWheelDampingRate(ground.damp);
    }
    const DrivingSceneLink* menu = TheManager::refs.menuController.get();
    audioClip =
        TheManager::burnedTires ? (menu ? menu->rimSparkleAudio : nullptr) : ground.groundSound;
}

void Kelvo_WheelCollider::GroundParticles(std::size_t entry, float slipLimit,
                                          bool rimSparksWithBurntTires) {
    if (KelvoSettings().dontUseAnyParticleEffects) {
        return;
    }
    // The entry index is the position in the ground list, which allWheelParticles follows. An
    // index past the end gives an empty handle, so no particles are shown.
    emission = entry < allWheelParticles.size() ? allWheelParticles[entry]
                                                : engine::Handle<engine::ParticleSystem>();
    if (!TheManager::driftMode && !TheManager::driftExtremeMode) {
        return;
    }
    const Kelvo_CarControllerV3* player = PlayerCar();
    // The rim sparks are set by the car assembly; a car without them shows nothing.
    auto rimSparks = [&](bool on) {
        if (player) {
            SetEmission(player->rimSparkleRL, on);
            SetEmission(player->rimSparkleRR, on);
        }
    };
    // Either kind of slip is enough. With burned tires the rim sparks take the place of the ground
    // particles where the caller allows it.
    if (wheelSlipAmountSideways > slipLimit || wheelSlipAmountForward > slipLimit) {
        if (TheManager::burnedTires && rimSparksWithBurntTires) {
            rimSparks(true);
        } else if (engine::ParticleSystem* p = emission.get()) {
            p->emissionEnabled = true;
            p->gameObject().SetActive(true);
            // Starts the one-second countdown again on each call above the limit, so Update leaves
            // the objects active during a long slide.
            waitTime = 1.0f;
            ap = true;
        }
    } else {
        SetEmission(emission, false);
        if (TheManager::burnedTires && rimSparksWithBurntTires) {
            rimSparks(false);
        }
    }
}

// Looks for the ground in three stages: a matching physics material, then the terrain's texture
// layers, then the fallback. Each stage that finds one passes it to TakeGround. In the menu
// nothing is changed.
void Kelvo_WheelCollider::Frictions() {
    if (TheManager::menu) {
        return;
    }
    engine::physics::WheelCollider* wheel = wheelCollider();
    if (!wheel) {
        return;
    }
    WheelHit hit;
    const bool grounded = wheel->GetGroundHit(hit);
    // Null when the wheel is in the air or the collider has no material; no entry can match then,
    // so the fallback grip applies.
    const engine::physics::PhysicMaterial* material =
        grounded && hit.collider ? hit.collider->sharedMaterial().get() : nullptr;
    const Kelvo_GroundMaterials& grounds = KelvoGroundMaterials();

    const DrivingSceneLink* menu = TheManager::refs.menuController.get();
    // The check for a material keeps an airborne wheel from matching an unset dirt road material,
    // as both would be null.
    SetSandShare(material && menu && material == menu->dirtRoadMaterial.get());

    bool matched = false;
    // Does not stop at the first match: if two entries share a material, the later one's grip and
    // sound remain.
    for (std::size_t i = 0; i < grounds.frictions.size(); ++i) {
        const GroundMaterialFrictions& ground = grounds.frictions[i];
        if (!material || material != ground.groundMaterial.get()) {
            continue;
        }
        TakeGround(ground, ground.forwardStiffness,
                   tractionHelpedSidewaysStiffness * ground.sidewaysStiffness);
        GroundParticles(i, ground.slip, true);
        matched = true;
    }

    const bool onTerrain = material && material == grounds.terrainPhysicMaterial.get();
    if (!matched && grounds.useTerrainSplatMapForGroundFrictions) {
        // Read once for all layers, and only on the terrain.
        const std::vector<float> mix = onTerrain
                                           ? TerrainSurface::GetTextureMix(transform().position())
                                           : std::vector<float>();
        for (std::size_t layer = 0; layer < grounds.terrainSplatMapIndex.size(); ++layer) {
            if (!onTerrain) {
                SetOffroadShare(false);
                continue;
            }
            SetOffroadShare(true);
            // A layer must cover more than half of the spot to count: in a mix of 0.6 and 0.4 only
            // the first is used, and an even split selects neither.
            if (layer >= mix.size() || mix[layer] <= 0.5f) {
                continue;
            }
            SetSandShare(layer == 0 || layer == 3);
            const int entry = grounds.terrainSplatMapIndex[layer];
            // A layer that points outside the ground list is passed over, which leaves the
            // fallback to act if no other layer matches.
            if (entry < 0 || static_cast<std::size_t>(entry) >= grounds.frictions.size()) {
                continue;
            }
            const GroundMaterialFrictions& ground =
                grounds.frictions[static_cast<std::size_t>(entry)];
            TakeGround(ground, ground.forwardStiffness,
                       tractionHelpedSidewaysStiffness * ground.sidewaysStiffness);
            matched = true;
        }
    }
    // A wheel off the terrain gives back its offroad share whichever ground it found instead.
    if (!onTerrain) {
        SetOffroadShare(false);
    }

    if (!matched) {
        // Static, so the reference below stays valid; it stands in when the ground list is empty.
        static const GroundMaterialFrictions kNoGround;
        const GroundMaterialFrictions& fallback =
            grounds.frictions.empty() ? kNoGround : grounds.frictions.front();
        // The first entry supplies damping and sound, but the grip comes from the wheel's own
        // stored stiffness.
        TakeGround(fallback, orgForwardStiffness,
                   orgSidewaysStiffness * tractionHelpedSidewaysStiffness);
        GroundParticles(0, fallback.slip, false);
    }

    // Once both slips are down to the limit, emission stops for all grounds, including one the
    // wheel has just left and no longer handles above.
    if (!KelvoSettings().dontUseAnyParticleEffects && wheelSlipAmountSideways <= startSlipValue &&
        wheelSlipAmountForward <= startSlipValue) {
        for (const auto& particles : allWheelParticles) {
            SetEmission(particles, false);
        }
    }
}
