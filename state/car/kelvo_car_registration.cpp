/*
 * Publishes the car controller and its wheel to the component registry, so that their fields, enum
 * values and callable methods can be reached by string name. Two independent functions do the
 * work, one for each component, and each builds a single chain of calls on the registry: component
 * name, priority, fields, then methods. The controller's function also registers the names of the
 * enums that its fields use, ahead of the component itself. The constants in the unnamed namespace
 * set the order in which the two components run and bound the drivetrain numbers. The strings are
 * separate from the C++ identifiers: renaming a member breaks the build here, whereas changing a
 * string compiles and silently changes the published name.
 */
#include "state/car/kelvo_car_registration.h"

#include "engine/core/registry.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider_component.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_wheel_collider.h"

namespace {

// Pass order: the car's ground flag, then the controller, then its wheels; in the frame the
// controller runs after the input writers, so its hold while the car may not be driven wins.
constexpr int kControllerPriority = 100;
// The larger number runs later, so wheels at 110 follow the controller at 100 and apply the
// torque, braking and steering it worked out in the same step. With a value below 100 the wheels
// would run first and act on what the controller left from the step before. Keep this above
// kControllerPriority if either number changes.
constexpr int kWheelPriority = 110;

// Plausible drivetrain values from content; anything wider makes the car's state non-finite.
constexpr engine::FieldRange kTorque{0, 1e6};
// Bounds minEngineRPM and maxEngineRPM, each on its own. The range says nothing about how the two
// relate, so keeping the minimum below the maximum is up to the content, as with the defaults of
// 1000 and 7000.
constexpr engine::FieldRange kRpm{0, 1e5};
// Shared by engineInertia (default 1) and clutchInertia (default 0.25), so changing it moves the
// limit for both. Zero is the lower bound, which rules out negative inertia but does not by itself
// demand a positive one.
constexpr engine::FieldRange kInertia{0, 1e3};
// The one range in this group that reaches below zero. It belongs to downForce, whose default is
// 25, and limits the size of the factor while leaving its sign to content.
constexpr engine::FieldRange kForceFactor{-1e5, 1e5};
// Bounds maxspeed, which is in km/h like the controller's speed field: 10000 km/h is about 2778
// m/s, far above the default of 220. The run-time fields speed and orgMaxSpeed are registered
// without it, so the limit covers the authored value and not what the controller computes from it.
constexpr engine::FieldRange kSpeed{0, 1e4};

}  // namespace

// Registers three sets of enum names, then the controller. Registration here is by hand, so a new
// member of the class stays unknown to the registry until a field line is added for it. Some
// members are left out: engineTorqueCurve, for example, has no entry, although the speed tables
// targetSpeedForGear and maxSpeedForGear do.
void RegisterKelvoCarController(engine::ComponentRegistry& registry) {
    // Names for the values of _wheelTypeChoise. Each string is tied to the enumerator and not to
    // its number, so reordering WheelType leaves these names correct, but a new wheel type needs
    // its own entry here to have a name.
    registry.enumNames<WheelType>({{"FWD", WheelType::FWD},
                                   {"RWD", WheelType::RWD},
                                   {"AWD", WheelType::AWD},
                                   {"BIASED", WheelType::BIASED}});
    using C = Kelvo_CarControllerV3;
    // Names for steeringWheelRotateAround, the axis about which the steering wheel model turns.
    // The member starts as ZAxis, so a model built around another axis needs XAxis or YAxis set
    // explicitly.
    registry.enumNames<C::SteeringWheelRotateAround>(
        {{"XAxis", C::SteeringWheelRotateAround::XAxis},
         {"YAxis", C::SteeringWheelRotateAround::YAxis},
         {"ZAxis", C::SteeringWheelRotateAround::ZAxis}});
    // Names for indicatorsOn, which is registered further down among the run-time state. Right is
    // 1 and Left is 2, and All has its own enumerator with the value 3, so both sides together are
    // one named value and not a list of two names.
    registry.enumNames<C::IndicatorsOn>({{"Off", C::IndicatorsOn::Off},
                                         {"Right", C::IndicatorsOn::Right},
                                         {"Left", C::IndicatorsOn::Left},
                                         {"All", C::IndicatorsOn::All}});
    // The chain lists authored settings first and run-time state after the comment further down. A
    // third argument to field attaches a range: the drivetrain values use the constants above,
    // while gearShiftingDelay and NoSRegenerateTime use the engine's shared duration range because
    // they are lengths of time. ChangingGear is added with routine and not method because it
    // returns an engine::Routine that spans the shifting delay. Its gear argument counts from 0,
    // so passing 2 asks for third gear and -1 for reverse.
    registry.add<C>("Kelvo_CarControllerV3")
        .priority(kControllerPriority)
        .field("turboLevelMultiplier", &C::turboLevelMultiplier)
        .field("AIController", &C::AIController)
        .field("FrontLeftWheelTransform", &C::FrontLeftWheelTransform)
        .field("FrontRightWheelTransform", &C::FrontRightWheelTransform)
        .field("RearLeftWheelTransform", &C::RearLeftWheelTransform)
        .field("RearRightWheelTransform", &C::RearRightWheelTransform)
        .field("FrontLeftWheelCollider", &C::FrontLeftWheelCollider)
        .field("FrontRightWheelCollider", &C::FrontRightWheelCollider)
        .field("RearLeftWheelCollider", &C::RearLeftWheelCollider)
        .field("RearRightWheelCollider", &C::RearRightWheelCollider)
        .field("ExtraRearWheelsTransform", &C::ExtraRearWheelsTransform)
        .field("ExtraRearWheelsCollider", &C::ExtraRearWheelsCollider)
        .field("applyEngineTorqueToExtraRearWheelColliders",
               &C::applyEngineTorqueToExtraRearWheelColliders)
        .field("SteeringWheel", &C::SteeringWheel)
        .field("steeringWheelRotateAround", &C::steeringWheelRotateAround)
        .field("steeringWheelAngleMultiplier", &C::steeringWheelAngleMultiplier)
        .field("_wheelTypeChoise", &C::_wheelTypeChoise)
        .field("biasedWheelTorque", &C::biasedWheelTorque)
        .field("COM", &C::COM)
        .field("canControl", &C::canControl)
        .field("runEngineAtAwake", &C::runEngineAtAwake)
        .field("autoReverse", &C::autoReverse)
        .field("semiAutomaticGear", &C::semiAutomaticGear)
        .field("engineTorque", &C::engineTorque, kTorque)
        .field("brakeTorque", &C::brakeTorque, kTorque)
        .field("maxEngineRPM", &C::maxEngineRPM, kRpm)
        .field("minEngineRPM", &C::minEngineRPM, kRpm)
        .field("engineInertia", &C::engineInertia, kInertia)
        .field("useRevLimiter", &C::useRevLimiter)
        .field("useExhaustFlame", &C::useExhaustFlame)
        .field("useClutchMarginAtFirstGear", &C::useClutchMarginAtFirstGear)
        .field("steerAngleSensitivityAdjuster", &C::steerAngleSensitivityAdjuster)
        .field("steerAngle", &C::steerAngle)
        .field("highspeedsteerAngle", &C::highspeedsteerAngle)
        .field("highspeedsteerAngleAtspeed", &C::highspeedsteerAngleAtspeed)
        .field("antiRollFrontHorizontal", &C::antiRollFrontHorizontal)
        .field("antiRollRearHorizontal", &C::antiRollRearHorizontal)
        .field("antiRollVertical", &C::antiRollVertical)
        .field("downForce", &C::downForce, kForceFactor)
        .field("maxspeed", &C::maxspeed, kSpeed)
        .field("totalGears", &C::totalGears)
        .field("gearShiftingDelay", &C::gearShiftingDelay, engine::kDurationRange)
        .field("gearShiftingThreshold", &C::gearShiftingThreshold)
        .field("clutchInertia", &C::clutchInertia, kInertia)
        .field("autoGenerateGearCurves", &C::autoGenerateGearCurves)
        .field("autoGenerateTargetSpeedsForChangingGear",
               &C::autoGenerateTargetSpeedsForChangingGear)
        .field("targetSpeedForGear", &C::targetSpeedForGear)
        .field("maxSpeedForGear", &C::maxSpeedForGear)
        .field("engineStartClip", &C::engineStartClip)
        .field("engineClipOn", &C::engineClipOn)
        .field("engineClipOff", &C::engineClipOff)
        .field("engineClipIdle", &C::engineClipIdle)
        .field("minEngineSoundPitch", &C::minEngineSoundPitch)
        .field("maxEngineSoundPitch", &C::maxEngineSoundPitch)
        .field("minEngineSoundVolume", &C::minEngineSoundVolume)
        .field("maxEngineSoundVolume", &C::maxEngineSoundVolume)
        .field("chassis", &C::chassis)
        .field("chassisVerticalLean", &C::chassisVerticalLean)
        .field("chassisHorizontalLean", &C::chassisHorizontalLean)
        .field("useDamage", &C::useDamage)
        .field("randomizeVertices", &C::randomizeVertices)
        .field("damageRadius", &C::damageRadius)
        .field("minimumVertDistanceForDamagedMesh", &C::minimumVertDistanceForDamagedMesh)
        .field("maximumDamage", &C::maximumDamage)
        .field("minimumCollisionForce", &C::minimumCollisionForce)
        .field("damageMultiplier", &C::damageMultiplier)
        .field("maximumContactSparkle", &C::maximumContactSparkle)
        .field("ABS", &C::ABS)
        .field("TCS", &C::TCS)
        .field("ESP", &C::ESP)
        .field("steeringHelper", &C::steeringHelper)
        .field("tractionHelper", &C::tractionHelper)
        .field("ABSThreshold", &C::ABSThreshold)
        .field("TCSThreshold", &C::TCSThreshold)
        .field("TCSStrength", &C::TCSStrength)
        .field("ESPThreshold", &C::ESPThreshold)
        .field("ESPStrength", &C::ESPStrength)
        .field("steerHelperLinearVelStrength", &C::steerHelperLinearVelStrength)
        .field("steerHelperAngularVelStrength", &C::steerHelperAngularVelStrength)
        .field("tractionHelperStrength", &C::tractionHelperStrength)
        .field("applyCounterSteering", &C::applyCounterSteering)
        .field("NoS", &C::NoS)
        .field("NoSConsumption", &C::NoSConsumption)
        .field("NoSRegenerateTime", &C::NoSRegenerateTime, engine::kDurationRange)
        .field("useNOS", &C::useNOS)
        .field("useTurbo", &C::useTurbo)
        .field("speedArrow", &C::speedArrow)
        .field("rpmArrow", &C::rpmArrow)
        .field("stability", &C::stability)
        .field("stabilitySpeed", &C::stabilitySpeed)
        .field("defaultEngineTorque", &C::defaultEngineTorque)
        .field("driftEngineTorque", &C::driftEngineTorque)
        .field("offroadDefaultParticleObject", &C::offroadDefaultParticleObject)
        .field("offroadEmission", &C::offroadEmission)
        .field("defaultOffroadParticleMat", &C::defaultOffroadParticleMat)
        .field("defaultOffroadParticle", &C::defaultOffroadParticle)
        .field("mainOffroadParticleModule", &C::mainOffroadParticleModule)
        .field("repairNow", &C::repairNow)
        .field("rimSparkleRL", &C::rimSparkleRL)
        .field("rimSparkleRR", &C::rimSparkleRR)
        // Run-time state, so that inspection and tests see it.
        .field("rigid", &C::rigid)
        .field("allWheelColliders", &C::allWheelColliders)
        .field("engineRunning", &C::engineRunning)
        .field("canGoReverseNow", &C::canGoReverseNow)
        .field("speed", &C::speed)
        .field("orgMaxSpeed", &C::orgMaxSpeed)
        .field("fuelInput", &C::fuelInput)
        .field("currentGear", &C::currentGear)
        .field("changingGear", &C::changingGear)
        .field("NGear", &C::NGear)
        .field("direction", &C::direction)
        .field("launched", &C::launched)
        .field("acceleration", &C::acceleration)
        .field("lastVelocity", &C::lastVelocity)
        .field("totalTireSlip", &C::totalTireSlip)
        .field("gasInput", &C::gasInput)
        .field("brakeInput", &C::brakeInput)
        .field("steerInput", &C::steerInput)
        .field("clutchInput", &C::clutchInput)
        .field("handbrakeInput", &C::handbrakeInput)
        .field("boostInput", &C::boostInput)
        .field("cutGas", &C::cutGas)
        .field("idleInput", &C::idleInput)
        .field("permanentGas", &C::permanentGas)
        .field("engineRPM", &C::engineRPM)
        .field("rawEngineRPM", &C::rawEngineRPM)
        .field("lowBeamHeadLightsOn", &C::lowBeamHeadLightsOn)
        .field("highBeamHeadLightsOn", &C::highBeamHeadLightsOn)
        .field("indicatorsOn", &C::indicatorsOn)
        .field("ABSAct", &C::ABSAct)
        .field("TCSAct", &C::TCSAct)
        .field("ESPAct", &C::ESPAct)
        .field("overSteering", &C::overSteering)
        .field("underSteering", &C::underSteering)
        .field("velocityAngle", &C::velocityAngle)
        .field("driftAngle", &C::driftAngle)
        .field("driftingNow", &C::driftingNow)
        .field("frontSlip", &C::frontSlip)
        .field("rearSlip", &C::rearSlip)
        .field("turboBoost", &C::turboBoost)
        .field("sandValue", &C::sandValue)
        .field("offroadValue", &C::offroadValue)
        .field("onSand", &C::onSand)
        .field("onOffroad", &C::onOffroad)
        .field("engineStartSound", &C::engineStartSound)
        .field("engineSoundOn", &C::engineSoundOn)
        .field("engineSoundOff", &C::engineSoundOff)
        .field("engineSoundIdle", &C::engineSoundIdle)
        .field("gearShiftingSound", &C::gearShiftingSound)
        .field("crashSound", &C::crashSound)
        .field("reversingSound", &C::reversingSound)
        .field("windSound", &C::windSound)
        .field("brakeSound", &C::brakeSound)
        .field("NOSSound", &C::NOSSound)
        .field("NOSSoundTwo", &C::NOSSoundTwo)
        .field("NOSSoundStart", &C::NOSSoundStart)
        .field("turboSound", &C::turboSound)
        .field("blowSound", &C::blowSound)
        .method("StartEngine", &C::StartEngine)
        .method("KillEngine", &C::KillEngine)
        .method("KillOrStartEngine", &C::KillOrStartEngine)
        .routine("ChangingGear", &C::ChangingGear);
}

// Does for the wheel what the function above does for the controller. It registers no enum names
// and publishes a single callable method, SetProperBehaviourSettings.
void RegisterKelvoWheelCollider(engine::ComponentRegistry& registry) {
    using W = Kelvo_WheelCollider;
    // The priority places the wheels after the controller. No field in this chain carries a range,
    // so the minimum and maximum stiffness pairs are taken as authored, and their order is for
    // content to keep. The fields carController and rigid sit with the run-time state, apart from
    // the tuning values at the top. Leading underscores are part of the published name, so
    // _wheelCollider has to be looked up with its underscore.
    registry.add<W>("Kelvo_WheelCollider")
        .priority(kWheelPriority)
        .field("wheelModel", &W::wheelModel)
        .field("camber", &W::camber)
        .field("startSlipValue", &W::startSlipValue)
        .field("tractionHelpedSidewaysStiffness", &W::tractionHelpedSidewaysStiffness)
        .field("minForwardStiffness", &W::minForwardStiffness)
        .field("maxForwardStiffness", &W::maxForwardStiffness)
        .field("minSidewaysStiffness", &W::minSidewaysStiffness)
        .field("maxSidewaysStiffness", &W::maxSidewaysStiffness)
        .field("caliper", &W::caliper)
        .field("caliperLeft", &W::caliperLeft)
        .field("uc", &W::uc)
        // Run-time state, so that inspection and tests see it.
        .field("_wheelCollider", &W::_wheelCollider)
        .field("carController", &W::carController)
        .field("rigid", &W::rigid)
        .field("wheelRotation", &W::wheelRotation)
        .field("wheelRPMToSpeed", &W::wheelRPMToSpeed)
        .field("lastSkidmark", &W::lastSkidmark)
        .field("wheelSlipAmountForward", &W::wheelSlipAmountForward)
        .field("wheelSlipAmountSideways", &W::wheelSlipAmountSideways)
        .field("totalSlip", &W::totalSlip)
        .field("orgForwardStiffness", &W::orgForwardStiffness)
        .field("orgSidewaysStiffness", &W::orgSidewaysStiffness)
        .field("forwardFrictionCurve", &W::forwardFrictionCurve)
        .field("sidewaysFrictionCurve", &W::sidewaysFrictionCurve)
        .field("audioSource", &W::audioSource)
        .field("emission", &W::emission)
        .field("emissionSparkle", &W::emissionSparkle)
        .field("waitTime", &W::waitTime)
        .field("ap", &W::ap)
        .field("sandSet", &W::sandSet)
        .field("offroadSet", &W::offroadSet)
        .method("SetProperBehaviourSettings", &W::SetProperBehaviourSettings);
}
