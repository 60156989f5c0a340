/*
 * Binds the vehicle settings to the engine's registry and gives out the shared settings object.
 * RegisterKelvoSettings() pairs text names with enum values and fields, so that data can be
 * matched to the C++ members by name. Kelvo_Settings::Instance() loads the asset when it is first
 * asked for and returns the same object afterwards, so a change made through one pointer shows
 * through the others.
 */
#include "state/car/kelvo_settings.h"

#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/media/audio/audio_clip.h"
#include "state/car/car_asset.h"

// The enum names are registered ahead of the asset whose fields use those enums. A new setting
// needs its member in the header and its own field line here; without that line the registry has
// no name for it, and it keeps its C++ default unless code assigns it.
void RegisterKelvoSettings(engine::ComponentRegistry& registry) {
    using S = Kelvo_Settings;
    // Names are paired with enumerators directly, not by position, so the entries can be reordered
    // without changing what a name means. Changing the spelling of a name does change what is
    // recognised.
    registry.enumNames<S::BehaviorType>({{"Simulator", S::BehaviorType::Simulator},
                                         {"Racing", S::BehaviorType::Racing},
                                         {"SemiArcade", S::BehaviorType::SemiArcade},
                                         {"Drift", S::BehaviorType::Drift},
                                         {"Fun", S::BehaviorType::Fun},
                                         {"Custom", S::BehaviorType::Custom}});
    // The same three names are spelled again in the table in kelvo_settings_script.cpp. A new
    // controller type has to be added there too, or scripts that ask for it get the unknown type
    // error.
    registry.enumNames<S::ControllerType>({{"Keyboard", S::ControllerType::Keyboard},
                                           {"Mobile", S::ControllerType::Mobile},
                                           {"Custom", S::ControllerType::Custom}});
    registry.enumNames<S::Units>({{"KMH", S::Units::KMH}, {"MPH", S::Units::MPH}});
    // UI has the value 0 and None the value 2, so a zero selects UI and does not mean None.
    registry.enumNames<S::UIType>(
        {{"UI", S::UIType::UI}, {"Toolkit", S::UIType::Toolkit}, {"None", S::UIType::None}});
    // Each string is bound through a member pointer, so a misspelt member fails to compile while a
    // misspelt string compiles and registers a different name. Renaming a C++ member is harmless
    // to the names as long as its string stays. Only fixedTimeStep carries a range; it comes from
    // the limits in engine::Time, so the two cannot drift apart.
    registry.asset<S>("Kelvo_Settings")
        .field("toolbarSelectedIndex", &S::toolbarSelectedIndex)
        .field("overrideFixedTimeStep", &S::overrideFixedTimeStep)
        .field("fixedTimeStep", &S::fixedTimeStep,
               engine::FieldRange{engine::Time::kMinFixedStep, engine::Time::kMaxFixedStep})
        .field("maxAngularVelocity", &S::maxAngularVelocity)
        .field("behaviorType", &S::behaviorType)
        .field("useFixedWheelColliders", &S::useFixedWheelColliders)
        .field("controllerType", &S::controllerType)
        .field("verticalInput", &S::verticalInput)
        .field("horizontalInput", &S::horizontalInput)
        .field("handbrakeKB", &S::handbrakeKB)
        .field("startEngineKB", &S::startEngineKB)
        .field("lowBeamHeadlightsKB", &S::lowBeamHeadlightsKB)
        .field("highBeamHeadlightsKB", &S::highBeamHeadlightsKB)
        .field("rightIndicatorKB", &S::rightIndicatorKB)
        .field("leftIndicatorKB", &S::leftIndicatorKB)
        .field("hazardIndicatorKB", &S::hazardIndicatorKB)
        .field("shiftGearUp", &S::shiftGearUp)
        .field("shiftGearDown", &S::shiftGearDown)
        .field("NGear", &S::NGear)
        .field("boostKB", &S::boostKB)
        .field("slowMotionKB", &S::slowMotionKB)
        .field("changeCameraKB", &S::changeCameraKB)
        .field("enterExitVehicleKB", &S::enterExitVehicleKB)
        .field("useAutomaticGear", &S::useAutomaticGear)
        .field("runEngineAtAwake", &S::runEngineAtAwake)
        .field("keepEnginesAlive", &S::keepEnginesAlive)
        .field("autoReverse", &S::autoReverse)
        .field("autoReset", &S::autoReset)
        .field("contactParticles", &S::contactParticles)
        .field("units", &S::units)
        .field("uiType", &S::uiType)
        .field("useTelemetry", &S::useTelemetry)
        .field("useAccelerometerForSteering", &S::useAccelerometerForSteering)
        .field("useSteeringWheelForSteering", &S::useSteeringWheelForSteering)
        .field("UIButtonSensitivity", &S::UIButtonSensitivity)
        .field("UIButtonGravity", &S::UIButtonGravity)
        .field("gyroSensitivity", &S::gyroSensitivity)
        .field("useLightsAsVertexLights", &S::useLightsAsVertexLights)
        .field("useLightProjectorForLightingEffect", &S::useLightProjectorForLightingEffect)
        .field("setTagsAndLayers", &S::setTagsAndLayers)
        .field("KelvoLayer", &S::KelvoLayer)
        .field("KelvoTag", &S::KelvoTag)
        .field("tagAllChildrenGameobjects", &S::tagAllChildrenGameobjects)
        .field("chassisJoint", &S::chassisJoint)
        .field("exhaustGas", &S::exhaustGas)
        .field("skidmarksManager", &S::skidmarksManager)
        .field("projector", &S::projector)
        .field("projectorIgnoreLayer", &S::projectorIgnoreLayer)
        .field("headLights", &S::headLights)
        .field("brakeLights", &S::brakeLights)
        .field("reverseLights", &S::reverseLights)
        .field("indicatorLights", &S::indicatorLights)
        .field("mirrors", &S::mirrors)
        .field("KelvoMainCamera", &S::KelvoMainCamera)
        .field("hoodCamera", &S::hoodCamera)
        .field("cinematicCamera", &S::cinematicCamera)
        .field("KelvoCanvas", &S::KelvoCanvas)
        .field("dontUseAnyParticleEffects", &S::dontUseAnyParticleEffects)
        .field("dontUseChassisJoint", &S::dontUseChassisJoint)
        .field("dontUseSkidmarks", &S::dontUseSkidmarks)
        .field("gearShiftingClips", &S::gearShiftingClips)
        .field("crashClips", &S::crashClips)
        .field("reversingClip", &S::reversingClip)
        .field("windClip", &S::windClip)
        .field("brakeClip", &S::brakeClip)
        .field("indicatorClip", &S::indicatorClip)
        .field("NOSClip", &S::NOSClip)
        .field("NOSClipTwo", &S::NOSClipTwo)
        .field("NOSStartClip", &S::NOSStartClip)
        .field("turboClip", &S::turboClip)
        .field("blowoutClip", &S::blowoutClip)
        .field("exhaustFlameClips", &S::exhaustFlameClips)
        .field("useSharedAudioSources", &S::useSharedAudioSources)
        .field("maxGearShiftingSoundVolume", &S::maxGearShiftingSoundVolume)
        .field("maxCrashSoundVolume", &S::maxCrashSoundVolume)
        .field("maxWindSoundVolume", &S::maxWindSoundVolume)
        .field("maxBrakeSoundVolume", &S::maxBrakeSoundVolume)
        .field("foldGeneralSettings", &S::foldGeneralSettings)
        .field("foldBehaviorSettings", &S::foldBehaviorSettings)
        .field("foldControllerSettings", &S::foldControllerSettings)
        .field("foldUISettings", &S::foldUISettings)
        .field("foldWheelPhysics", &S::foldWheelPhysics)
        .field("foldSFX", &S::foldSFX)
        .field("foldTagsAndLayers", &S::foldTagsAndLayers);
}

// The shared pointer is returned by value, so a component that stores it keeps the object alive
// and goes on using that same object even if the static pointer is later replaced.
std::shared_ptr<Kelvo_Settings> Kelvo_Settings::Instance() {
    if (!instance) {
        // The result is stored before it is returned. Otherwise each call would load again, and a
        // value set by ChangeController() or SetControllerType() could be lost to the next caller.
        instance = LoadCarAsset<Kelvo_Settings>(kResourcePath);
    }
    return instance;
}
