/*
 * Turns driver input into engine revolutions, gear changes and clutch travel for one car, and
 * tracks its drift and crash state. Update refreshes the pedal, steering and launch values each
 * frame, and FixedUpdate consumes them on the physics step, running the torque curve, engine,
 * gearbox, clutch, drift state and rev limiter in that order. These steps communicate through
 * shared fields such as engineRPM, clutchInput and cutGas, so some of them work with values left
 * by the step before. Shifts and engine starts are routines that span time, and changingGear and
 * fuelInput hold the gas at zero meanwhile.
 */
#include "state/car/kelvo_car_controller_v3.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/media.h"
#include "engine/media/render/effects.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "state/car/car_collision.h"
#include "state/car/car_physics.h"
#include "state/car/drift_variables.h"
#include "state/car/drivetrain.h"
#include "state/car/driving_scene_link.h"
#include "state/car/gear_tables.h"
#include "state/car/kelvo_create_audio_source.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_wheel_collider.h"
#include "state/the_manager.h"

using engine::Vector3;
using engine::math::clamp;
using engine::math::clamp01;

// The pointer is fetched on first use and then kept, so later calls return the same object. The
// result is dereferenced unchecked, so Instance() has to deliver one.
Kelvo_Settings& Kelvo_CarControllerV3::KelvoSettings() {
    if (!KelvoSettingsInstance) {
        KelvoSettingsInstance = Kelvo_Settings::Instance();
    }
    return *KelvoSettingsInstance;
}

float Kelvo_CarControllerV3::PhysicsStep() const {
    return engine().time().fixedStep();
}
float Kelvo_CarControllerV3::FrameTime() const {
    return engine().time().frameTime();
}

// Being const, this cannot fill the cache as KelvoSettings() does, so it falls back to a direct
// lookup. Missing settings count as automatic.
bool Kelvo_CarControllerV3::AutomaticGearbox() const {
    // The same settings the car cached at creation, as everywhere else in the car.
    const Kelvo_Settings* settings =
        KelvoSettingsInstance ? KelvoSettingsInstance.get() : Kelvo_Settings::Instance().get();
    return !settings || settings->useAutomaticGear;
}

// The throttle the engine really gets, as opposed to the raw pedal. It is zero without fuel,
// during a shift and while the rev limiter cuts. The clamp also drops the negative values that
// Inputs() stores when the vertical axis points backwards.
float Kelvo_CarControllerV3::_gasInput() const {
    if (fuelInput <= 0.25f || changingGear || cutGas) {
        return 0.0f;
    }
    const bool automatic = AutomaticGearbox();
    // In automatic reverse the pedals swap roles: the brake pedal drives the car backwards, and
    // _brakeInput() takes the gas pedal as the brake.
    if (automatic && !semiAutomaticGear && direction == -1) {
        return clamp01(brakeInput);
    }
    return clamp01(gasInput);
}

float Kelvo_CarControllerV3::_brakeInput() const {
    const bool automatic = AutomaticGearbox();
    if (automatic && !semiAutomaticGear) {
        if (cutGas) {
            return 0.0f;
        }
        return direction == 1 ? clamp01(brakeInput) : clamp01(gasInput);
    }
    return clamp01(brakeInput);
}

// The neutral result is 1, not 0. Boost needs more than 3 left in NoS and at least half throttle,
// and because it asks _gasInput(), a shift or a limiter cut suspends it too.
float Kelvo_CarControllerV3::_boostInput() const {
    if (useNOS && NoS > 3.0f && _gasInput() >= 0.5f) {
        return boostInput;
    }
    return 1.0f;
}

bool Kelvo_CarControllerV3::automaticGear() {
    return KelvoSettings().useAutomaticGear;
}

bool Kelvo_CarControllerV3::OverTorque() const {
    return speed > maxspeed || !engineRunning;
}

// Velocity along the car's own z axis, negative when rolling backwards. It is not multiplied by
// 3.6 as speed is, so a limit of 1 here corresponds to a speed of 3.6.
float Kelvo_CarControllerV3::ForwardVelocity() const {
    const engine::physics::Body* body = BodyOf(rigid);
    if (!body) {
        return 0.0f;
    }
    return transform().directionToLocal(body->velocity()).z;
}

// Wheels are matched by address and the first match wins, so a wheel assigned to two slots reports
// the earlier one. Empty slots match nothing.
WheelPosition Kelvo_CarControllerV3::PositionOf(const Kelvo_WheelCollider& wheel) const {
    if (FrontLeftWheelCollider.get() == &wheel) {
        return WheelPosition::FrontLeft;
    }
    if (FrontRightWheelCollider.get() == &wheel) {
        return WheelPosition::FrontRight;
    }
    if (RearLeftWheelCollider.get() == &wheel) {
        return WheelPosition::RearLeft;
    }
    if (RearRightWheelCollider.get() == &wheel) {
        return WheelPosition::RearRight;
    }
    for (const auto& extra : ExtraRearWheelsCollider) {
        if (extra.get() == &wheel) {
            return WheelPosition::ExtraRear;
        }
    }
    return WheelPosition::Other;
}

// Order matters here: the settings are needed by the body set-up, and the drift overrides come
// last, so that they act on the car's configured values.
void Kelvo_CarControllerV3::Awake() {
    currentLightStrenght = 0.7f;
    slowed = true;

    Kelvo_Settings& settings = KelvoSettings();
    if (settings.overrideFixedTimeStep && !engine().time().setFixedStep(settings.fixedTimeStep)) {
        engine().log().error(
            "Kelvo_Settings.fixedTimeStep " + engine::formatFloat(settings.fixedTimeStep) +
            " is outside " + engine::formatFloat(engine::Time::kMinFixedStep) + " to " +
            engine::formatFloat(engine::Time::kMaxFixedStep) + " s; the step stays " +
            engine::formatFloat(engine().time().fixedStep()) + " s");
    }

    rigid = gameObject().component<engine::physics::Rigidbody>();
    if (engine::physics::Body* body = BodyOf(rigid)) {
        body->setMaxAngularVelocity(settings.maxAngularVelocity);
        body->setDrag(TheManager::defaultRigidDrag);
    }

    allWheelColliders = gameObject().componentsInChildren<Kelvo_WheelCollider>(true);
    auto pairModel = [](engine::Handle<Kelvo_WheelCollider>& wheel,
                        const engine::Handle<engine::Transform>& model) {
        if (Kelvo_WheelCollider* w = wheel.get()) {
            w->wheelModel = model;
        }
    };
    pairModel(FrontLeftWheelCollider, FrontLeftWheelTransform);
    pairModel(FrontRightWheelCollider, FrontRightWheelTransform);
    pairModel(RearLeftWheelCollider, RearLeftWheelTransform);
    pairModel(RearRightWheelCollider, RearRightWheelTransform);
    // Extra wheels are paired with their models by index; a collider beyond the end of the model
    // list keeps the wheelModel it had.
    for (std::size_t i = 0; i < ExtraRearWheelsCollider.size(); ++i) {
        if (i < ExtraRearWheelsTransform.size()) {
            pairModel(ExtraRearWheelsCollider[i], ExtraRearWheelsTransform[i]);
        }
    }

    // Engine() overwrites steerAngle on each physics step, so the configured value has to be saved
    // before the first one.
    orgSteerAngle = steerAngle;
    engine::GameObject& holder = engine().createObject("All Contact Particles");
    holder.transform().setParent(&transform(), false);
    // The holder starts hidden, and CollisionParticles() shows it for a short time after a hit.
    holder.SetActive(false);
    allContactParticles = engine::handleOf(holder);

    TorqueCurve();
    // The car's sound sources come with the sound code.

    if (runEngineAtAwake || AIController) {
        StartEngine();
    }
    // The chassis lean component is added when it exists.

    if (TheManager::driftMode) {
        // Drift mode mostly sets floors, so a car already tuned beyond them keeps its values. An
        // engineTorque of 1500 becomes 2000 here, and Start() then derives a drift torque of 2600
        // from it.
        highspeedsteerAngle = clamp(highspeedsteerAngle, 40.0f, 50.0f);
        engineTorque = std::max(engineTorque, 2000.0f);
        highspeedsteerAngleAtspeed = clamp(highspeedsteerAngleAtspeed, 100.0f, maxspeed);
        antiRollFrontHorizontal = std::max(antiRollFrontHorizontal, 2500.0f);
        antiRollRearHorizontal = std::max(antiRollRearHorizontal, 2500.0f);
        ABS = false;
        TCS = false;
        ESP = false;
        steeringHelper = false;
        tractionHelper = true;
        tractionHelperStrength = clamp(tractionHelperStrength, 0.5f, 1.0f);
        gearShiftingDelay = clamp(gearShiftingDelay, 0.0f, 0.15f);
    }
}

// Creates the pool of sparks under the holder that Awake() made, announces the car and stores the
// torque values that FixedUpdate() switches between.
void Kelvo_CarControllerV3::Start() {
    if (const engine::GameObject* sparks = KelvoSettings().contactParticles.get()) {
        engine::Transform* holder =
            allContactParticles ? &allContactParticles->transform() : nullptr;
        for (int i = 0; i < maximumContactSparkle && holder; ++i) {
            engine::GameObject& made = engine().instantiate(*sparks, transform().position(),
                                                            transform().rotation(), *holder);
            if (auto particles = made.component<engine::ParticleSystem>()) {
                // Emission stays off until CollisionParticles() has moved the system to a contact
                // point.
                particles->emissionEnabled = false;
                contactSparkeList.push_back(particles);
            }
        }
    }
    // The damage state comes with the collision code.
    if (AIController) {
        // OnEnable() raises the same events, so a listener can hear of one car more than once and
        // has to tolerate that.
        OnKelvoAISpawned.raise(*this);
    } else {
        OnKelvoPlayerSpawned.raise(*this);
    }
    // Read after Awake() has applied the drift floor. From then on FixedUpdate() rewrites
    // engineTorque from these two fields, so a lasting change has to be made here and not to
    // engineTorque alone.
    defaultEngineTorque = engineTorque;
    driftEngineTorque = engineTorque * 1.3f;
}

void Kelvo_CarControllerV3::OnEnable() {
    if (AIController) {
        OnKelvoAISpawned.raise(*this);
    } else {
        OnKelvoPlayerSpawned.raise(*this);
    }
    currentGear = 0;
    // A flag left true would keep _gasInput() at zero and block automatic shifts, so enabling the
    // car clears it.
    changingGear = false;
}

void Kelvo_CarControllerV3::OnDisable() {
    if (!canControl) {
        return;
    }
    // The chase camera below the car is unparented when the camera code exists.
}

void Kelvo_CarControllerV3::Update() {
    const float dt = FrameTime();
    if (brakeInput > 0.5f && direction == 1) {
        if (engine::physics::Body* body = BodyOf(rigid)) {
            // An extra push backwards along the car's z axis that grows with speed: 100 gives a
            // force of -1000, and a standing car gets none.
            body->addRelativeForce(Vector3(0.0f, 0.0f, speed * -10.0f));
        }
    }
    blowTime += dt;

    if (canControl) {
        if (!AIController) {
            Inputs();
        }
    } else if (!AIController) {
        // A player car without control is parked: no pedals, handbrake on and boost at its neutral
        // 1. The inputs of an AI car are left as they are.
        gasInput = 0.0f;
        brakeInput = 0.0f;
        handbrakeInput = 1.0f;
        boostInput = 1.0f;
    }

    indicatorTimer += dt;

    // Only turning further from the centre is slowed; easing back takes effect at once.
    if (steerAngleSensitivityAdjuster && std::fabs(steerInput) > std::fabs(_steerInput)) {
        // The allowed change per frame shrinks with speed. At 60 it is 0.05, so going from
        // straight to full lock takes 20 frames. Standing still gives an infinite rate, which
        // avoids the division by zero.
        const float rate = speed > 0.0f ? 3.0f / speed : engine::math::kInfinity;
        _steerInput = engine::math::moveTowards(_steerInput, steerInput, rate);
    } else {
        _steerInput = steerInput;
    }

    // Builds a value from 0 to 1 that Clutch() uses for pulling away. Full gas fills it in one
    // second, half gas in two, and releasing the pedal empties it in one.
    const float gas = _gasInput();
    if (gas >= 0.1f) {
        launched += gas * dt;
    } else {
        launched -= dt;
    }
    launched = clamp01(launched);
}

void Kelvo_CarControllerV3::Inputs() {
    Kelvo_Settings& settings = KelvoSettings();
    if (settings.controllerType == Kelvo_Settings::ControllerType::Keyboard) {
        const engine::Input& input = engine::mediaOf(engine()).input();
        const float vertical = input.getAxis(settings.verticalInput);
        // One axis serves both pedals. At -0.8 gasInput becomes -0.8, which _gasInput() later
        // clamps to zero, and brakeInput becomes 0.8.
        gasInput = vertical;
        brakeInput = clamp01(-vertical);
        handbrakeInput = input.getKey(settings.handbrakeKB) ? 1.0f : 0.0f;
        steerInput = input.getAxis(settings.horizontalInput);
        // This is only the request; _boostInput() decides whether it takes effect.
        boostInput = input.getKey(settings.boostKB) ? 2.5f : 1.0f;
        if (input.getKeyDown(settings.lowBeamHeadlightsKB)) {
            lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
        }
        // High beams follow the key while it is held, unlike the low beams, which toggle on each
        // press.
        if (input.getKeyDown(settings.highBeamHeadlightsKB)) {
            highBeamHeadLightsOn = true;
        } else if (input.getKeyUp(settings.highBeamHeadlightsKB)) {
            highBeamHeadLightsOn = false;
        }
        if (input.getKeyDown(settings.startEngineKB)) {
            KillOrStartEngine();
        }
        // For these three keys, a second press of the same one switches the indicators off, while
        // a different one changes over directly.
        if (input.getKeyDown(settings.rightIndicatorKB)) {
            indicatorsOn =
                indicatorsOn != IndicatorsOn::Right ? IndicatorsOn::Right : IndicatorsOn::Off;
        }
        if (input.getKeyDown(settings.leftIndicatorKB)) {
            indicatorsOn =
                indicatorsOn != IndicatorsOn::Left ? IndicatorsOn::Left : IndicatorsOn::Off;
        }
        if (input.getKeyDown(settings.hazardIndicatorKB)) {
            indicatorsOn =
                indicatorsOn != IndicatorsOn::All ? IndicatorsOn::All : IndicatorsOn::Off;
        }
        NGear = input.getKey(settings.NGear);
        if (!automaticGear()) {
            if (currentGear < totalGears - 1 && !changingGear &&
                input.getKeyDown(settings.shiftGearUp)) {
                // Reverse also has a currentGear of 0, so shifting up from it must go to gear 0
                // and not to gear 1.
                StartRoutine("ChangingGear", direction == -1 ? 0 : currentGear + 1);
            }
            // From gear 0 this requests -1, which ChangingGear() treats as reverse.
            if (currentGear >= 0 && input.getKeyDown(settings.shiftGearDown)) {
                StartRoutine("ChangingGear", currentGear - 1);
            }
        }
    }
    // Applied last so that it overrides whatever the axis delivered.
    if (permanentGas) {
        gasInput = 1.0f;
    }
}

// The order of the calls is part of the behaviour: Engine() sets the speed and revolutions that
// GearBox() and Clutch() read, and the rev limiter judges the result.
void Kelvo_CarControllerV3::FixedUpdate() {
    if (engine::physics::Body* body = BodyOf(rigid)) {
        const CarMotion now{body->position(), body->rotation(), body->velocity(),
                            body->angularVelocity()};
        // Checked first so that the rest of the step reads the corrected motion. The guard returns
        // a motion only when the body has to be put back; otherwise the body is left alone.
        if (const auto reset = stateGuard.check(now, engine().log(), gameObject().name())) {
            body->setPose(reset->position, reset->rotation);
            body->setVelocity(reset->velocity);
            body->setAngularVelocity(reset->angularVelocity);
        }
    }
    if (TheManager::menu) {
        return;
    }
    CrashTest();
    // Offroad drag, dust and tyre slip; the airborne stabiliser and downforce come with the
    // driving-aid code.

    engineTorque = driftingNow && speed < 35.0f ? driftEngineTorque : defaultEngineTorque;

    // Repeated each step so that changes to the gear count or top speed take effect while driving;
    // the curves themselves are rebuilt only when something changed.
    TorqueCurve();
    Engine();
    // Without control the engine keeps turning, but no automatic shift starts and clutchInput
    // keeps its last value.
    if (canControl) {
        GearBox();
        Clutch();
    }
    // Anti-roll bars come with the driving-aid code.
    DriftVariables();

    // The previous cut is passed in along with the fresh engineRPM. The result reaches the engine
    // through _gasInput() on the next step.
    cutGas = RevLimiterCut(cutGas, useRevLimiter, engineRPM, maxEngineRPM);

    // Turbo, nitro, the steering, traction and stability aids and the drift push come with the
    // driving-aid code.

    if (engine::physics::Body* body = BodyOf(rigid); body && COM) {
        // Set again each step, in the car's local space, so moving the COM transform shifts the
        // balance while driving.
        body->setCenterOfMass(transform().pointToLocal(COM->position()));
    }
}

// Slip comes from the rear right wheel alone. The previous driftingNow goes into the calculation,
// and the new one picks the engine torque on the next step.
void Kelvo_CarControllerV3::DriftVariables() {
    engine::physics::WheelHit hit;  // zero slip without a grounded rear-right wheel
    if (Kelvo_WheelCollider* wheel = RearRightWheelCollider.get()) {
        if (const engine::physics::WheelCollider* collider = wheel->wheelCollider()) {
            collider->GetGroundHit(hit);
        }
    }
    const DriftVariablesState next = NextDriftVariables(driftingNow, speed, hit.sidewaysSlip);
    driftAngle = next.driftAngle;
    driftingNow = next.driftingNow;
}

void Kelvo_CarControllerV3::CrashTest() {
    const engine::physics::Body* body = BodyOf(rigid);
    if (!body) {
        return;
    }
    va = body->velocity();
    // Vertical motion is dropped, so a hard landing does not count as a crash.
    va.y = 0.0f;
    const float horizontal = va.magnitude();
    // This is the change in horizontal speed over one step, not divided by time. Going from 20 to
    // 12 gives -8, which is reported as 8.
    acceleration = horizontal - lastVelocity;
    lastVelocity = horizontal;
    // The flag means ready to report, which limits a crash to one report. A run of -8, -6, -1
    // reports once, stays silent at -6 and is ready again after -1, because the change must rise
    // above -4 first.
    if (slowed && acceleration < -5.0f) {
        if (DrivingSceneLink* menu = TheManager::refs.menuController.get()) {
            menu->CrashedCar(std::fabs(acceleration));
        }
        slowed = false;
    }
    if (acceleration > -4.0f) {
        slowed = true;
    }
}

void Kelvo_CarControllerV3::TorqueCurve() {
    // At least one gear is needed, because maxSpeedForGear[0] is read below and Engine() clamps
    // its index to the size of that table.
    if (totalGears < 1) {
        engine().log().error(
            "You are trying to set your vehicle gear to 0 or below! Why you trying to do this???");
        totalGears = 1;
    }
    FillGearSpeedTables(totalGears, maxspeed, gearShiftingThreshold,
                        autoGenerateTargetSpeedsForChangingGear, maxSpeedForGear,
                        targetSpeedForGear);
    // Also remade when the gear count changed, so that every gear keeps a curve of its own.
    if (autoGenerateGearCurves &&
        (maxspeed != orgMaxSpeed || gearShiftingThreshold != orgGearShiftingThreshold ||
         engineTorqueCurve.size() != static_cast<std::size_t>(totalGears))) {
        engineTorqueCurve = MakeGearTorqueCurves(totalGears, maxspeed, maxSpeedForGear[0]);
        // New curves may not fit the gear in use, so the car goes back to the first gear. The
        // inputs are then remembered, which keeps the next step from rebuilding and resetting
        // again.
        currentGear = 0;
        orgMaxSpeed = maxspeed;
        orgGearShiftingThreshold = gearShiftingThreshold;
    }
}

// Front wheel drive reads the front pair, and every other drive type reads the rear pair. A
// missing wheel counts as zero speed.
void Kelvo_CarControllerV3::DrivenWheelSpeeds(float& left, float& right) const {
    const bool front = _wheelTypeChoise == WheelType::FWD;
    const Kelvo_WheelCollider* l = (front ? FrontLeftWheelCollider : RearLeftWheelCollider).get();
    const Kelvo_WheelCollider* r = (front ? FrontRightWheelCollider : RearRightWheelCollider).get();
    left = l ? l->wheelRPMToSpeed : 0.0f;
    right = r ? r->wheelRPMToSpeed : 0.0f;
}

// Refreshes speed first, since the steering limit and the reverse permission below depend on it.
// clutchInput and idleInput come from the previous Clutch() call, which runs later in the step.
void Kelvo_CarControllerV3::Engine() {
    const engine::physics::Body* body = BodyOf(rigid);
    const Vector3 velocity = body ? body->velocity() : Vector3();
    const Vector3 angular = body ? body->angularVelocity() : Vector3();
    // Converts metres per second to kilometres per hour: 10 becomes 36.
    speed = velocity.magnitude() * 3.6f;
    // The steering limit blends from the saved angle to the high-speed one and then stays there.
    // With 40, 10 and a reference speed of 100, a speed of 50 gives 25 degrees.
    steerAngle = orgSteerAngle + (highspeedsteerAngle - orgSteerAngle) *
                                     clamp01(speed / highspeedsteerAngleAtspeed);
    const float gas = _gasInput();
    // Steering and gas must be idle as well, so a standing car whose driver is about to move off
    // does not count as sleeping.
    sleepingRigid = velocity.magnitude() < 0.01f && std::fabs(steerInput) < 0.01f &&
                    std::fabs(gas) < 0.01f && angular.magnitude() < 0.01f;

    float left = 0.0f;
    float right = 0.0f;
    DrivenWheelSpeeds(left, right);
    const int gear = clamp(currentGear, 0, static_cast<int>(maxSpeedForGear.size()) - 1);
    const float w = WheelDriveFactor(clutchInput, left, right, direction,
                                     maxSpeedForGear[static_cast<std::size_t>(gear)]);
    // The raw value carries the engine's state from step to step, while engineRPM is the smoothed
    // one that the gearbox sound, clutch and limiter code reads.
    rawEngineRPM = StepRawEngineRpm(rawEngineRPM, maxEngineRPM, engineInertia, gas, clutchInput,
                                    idleInput, w, fuelInput);
    engineRPM = SmoothEngineRpm(engineRPM, rawEngineRPM, maxEngineRPM, PhysicsStep());

    const float brake = _brakeInput();
    // Permission is kept between the two conditions. Braking from 50 withdraws it, and it returns
    // once the brake is released below 5, so holding the brake to a stop does not lead straight
    // into reverse. autoReverse skips that wait.
    if (autoReverse || (brake < 0.1f && speed < 5.0f)) {
        canGoReverseNow = true;
    } else if (brake > 0.0f && ForwardVelocity() > 1.0f) {
        canGoReverseNow = false;
    }
}

void Kelvo_CarControllerV3::GearBox() {
    const float forward = ForwardVelocity();
    const bool automatic = automaticGear();
    // These tests use the raw brake pedal, because _brakeInput() swaps the pedals in reverse. A
    // full press near standstill selects reverse, and letting go selects gear 0 once the car has
    // nearly stopped rolling back.
    if (!AIController && automatic && !semiAutomaticGear && !changingGear) {
        if (brakeInput > 0.9f && forward < 1.0f && canGoReverseNow && direction != -1) {
            StartRoutine("ChangingGear", -1);
        } else if (brakeInput < 0.1f && forward > -1.0f && direction == -1) {
            StartRoutine("ChangingGear", 0);
        }
    }
    if (automatic) {
        Kelvo_WheelCollider* frontLeft = FrontLeftWheelCollider.get();
        const bool rollingForward = frontLeft && frontLeft->RPM() > 0.0f;
        const auto gear = static_cast<std::size_t>(currentGear);
        // speed has no sign, so the front left wheel must also be turning forwards before a higher
        // gear is chosen.
        if (currentGear < totalGears - 1 && !changingGear && gear < targetSpeedForGear.size() &&
            speed >= targetSpeedForGear[gear] && rollingForward &&
            !(semiAutomaticGear && direction == -1)) {
            StartRoutine("ChangingGear", currentGear + 1);
        }
        // The factor 0.8 leaves a gap between the two thresholds. With a target of 50 the car
        // shifts up at 50 and down only below 40, which prevents constant shifting around one
        // speed.
        if (currentGear > 0 && !changingGear && gear - 1 < targetSpeedForGear.size() &&
            speed < 0.8f * targetSpeedForGear[gear - 1] && direction != -1) {
            StartRoutine("ChangingGear", currentGear - 1);
        }
    }
    // The reversing sound, once the car's sounds made its source.
    if (engine::AudioSource* reversing = reversingSound.get()) {
        if (direction == -1) {
            if (!reversing->isPlaying()) {
                reversing->play();
            }
            // At a speed of 30 both volume and pitch are 0.5, and they stay at 1 from 60 upwards.
            reversing->volume = clamp01(speed / 60.0f);
            reversing->pitch = clamp01(speed / 60.0f);
        } else {
            if (reversing->isPlaying()) {
                reversing->stop();
            }
            reversing->volume = 0.0f;
            reversing->pitch = 0.0f;
        }
    }
}

// Runs after Engine(), so the idle and clutch values computed here drive the revolutions on the
// next step.
void Kelvo_CarControllerV3::Clutch() {
    idleInput = IdleInput(engineRunning, engineRPM, minEngineRPM);
    float rearLeft = 0.0f;
    float rearRight = 0.0f;
    if (const Kelvo_WheelCollider* w = RearLeftWheelCollider.get()) {
        rearLeft = w->wheelRPMToSpeed;
    }
    if (const Kelvo_WheelCollider* w = RearRightWheelCollider.get()) {
        rearRight = w->wheelRPMToSpeed;
    }
    const float firstGearTarget =
        FirstGearTargetSpeed(targetSpeedForGear, maxspeed, gearShiftingThreshold);
    // The target depends on gear, launch, gas and wheel speed. StepClutch() then moves from the
    // current position, also taking the limiter cut, the handbrake and the neutral key into
    // account.
    const float target =
        ClutchTarget(currentGear, useClutchMarginAtFirstGear, launched, _gasInput(), clutchInertia,
                     (rearLeft + rearRight) / 2.0f, firstGearTarget, changingGear);
    clutchInput = StepClutch(clutchInput, target, PhysicsStep(), cutGas, handbrakeInput, NGear);
}

// Gear -1 is reverse and 0 is the first forward gear. The shift is announced before the wait and
// takes effect after it, so the old gear and direction stay valid during the delay.
engine::Routine Kelvo_CarControllerV3::ChangingGear(int gear) {
    // A request outside the range is moved to its nearest end instead of being dropped. With five
    // gears the range is -1 to 4, so 5 becomes 4.
    if (gear < -1 || gear > std::max(totalGears, 1) - 1) {
        const int nearest = clamp(gear, -1, std::max(totalGears, 1) - 1);
        engine().log().error("Gear " + std::to_string(gear) + " does not exist on " +
                             gameObject().name() + "; shifting to " + std::to_string(nearest));
        gear = nearest;
    }
    // Must be set before the wait: it takes the gas away through _gasInput() and keeps GearBox()
    // from starting another shift.
    changingGear = true;
    Kelvo_Settings& settings = KelvoSettings();
    if (settings.useTelemetry) {
        engine().log().info("Shifted to: " + std::to_string(gear));
    }
    if (!settings.gearShiftingClips.empty()) {
        const auto& clips = settings.gearShiftingClips;
        const auto pick =
            static_cast<std::size_t>(engine().random().range(0, static_cast<int>(clips.size())));
        gearShiftingSound = Kelvo_CreateAudioSource::NewAudioSource(
            gameObject(), "Gear Shifting AudioSource", 0.0f, 0.5f,
            settings.maxGearShiftingSoundVolume, clips[pick], false, true, true);
    }
    // The shifting marker of the driving display, when there is one.
    engine::GameObject* marker = nullptr;
    if (DrivingSceneLink* menu = TheManager::refs.menuController.get()) {
        marker = menu->gearTriangle.get();
    }
    // A handle is kept across the wait instead of the plain pointer, because the marker may be
    // destroyed during the delay.
    engine::Handle<engine::GameObject> markerHandle =
        marker ? engine::handleOf(*marker) : engine::Handle<engine::GameObject>();
    DrivingSceneLink::ShowShiftMarker(markerHandle, true);

    co_await engine::WaitForSeconds{gearShiftingDelay};

    DrivingSceneLink::ShowShiftMarker(markerHandle, false);
    if (gear == -1) {
        // Reverse keeps index 0 so that the gear tables can still be indexed; direction alone
        // tells it apart from the first gear.
        currentGear = 0;
        direction = -1;
    } else {
        currentGear = gear;
        direction = 1;
    }
    changingGear = false;
    // The rear lights show reversing, and go back to their resting glow when the car pulls
    // away slowly. Only the assembled player car has them; a light error cannot hold the
    // gearbox, which is already free.
    if (HasPlayerLights()) {
        if (gear == -1) {
            TheManager::SetActiveLensFlares(true);
            TheManager::SetBrakeMaterial(1.0f);
        } else if (speed < 10.0f) {
            TheManager::SetActiveLensFlares(false);
            TheManager::SetBrakeMaterial(TheManager::brakeLightsOnDefaultEmmision);
        }
    }
}

// The lights are reached through TheManager and belong to the player's car, so another car
// changing gear must not switch them.
bool Kelvo_CarControllerV3::HasPlayerLights() const {
    return TheManager::refs.kelvo_controller.get() == this && TheManager::carInstantiated;
}

void Kelvo_CarControllerV3::StartEngine() {
    StartRoutine(StartEngineDelayed());
}

// For the first second the start sound plays with no fuel, so _gasInput() stays at zero. Then fuel
// and the running flag come on together.
engine::Routine Kelvo_CarControllerV3::StartEngineDelayed() {
    engineRunning = false;
    fuelInput = 0.0f;
    engineStartSound =
        Kelvo_CreateAudioSource::NewAudioSource(gameObject(), "Engine Start AudioSource", 5.0f,
                                                10.0f, 1.0f, engineStartClip, false, true, true);
    co_await engine::WaitForSeconds{1.0f};
    engineRunning = true;
    fuelInput = 1.0f;
    co_await engine::WaitForSeconds{1.0f};
}

// Without fuel _gasInput() returns zero, and the cleared flag makes OverTorque() true and lets
// ApplyEngineSound() wind the engine layers down.
void Kelvo_CarControllerV3::KillEngine() {
    engineRunning = false;
    fuelInput = 0.0f;
}

void Kelvo_CarControllerV3::KillOrStartEngine() {
    if (engineRunning) {
        KillEngine();
    } else {
        StartEngine();
    }
}
