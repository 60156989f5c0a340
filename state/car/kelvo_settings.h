/*
 * Declares the configuration that the car's on-screen controls read and that scripts and buttons
 * can change. The members are public with in-class defaults, so a freshly built object already has
 * usable values for its keys, rates and flags. Components fetch the shared pointer through
 * Instance(), keep it, and read members directly when they need them. A write therefore shows at
 * the next read, and no notice of the change is sent.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/handle.h"

namespace engine {
// Forward declarations are enough here, because the members refer to these types only through
// Handle, shared_ptr or a reference.
class AudioClip;
class ComponentRegistry;
class GameObject;
}  // namespace engine

class Kelvo_Camera;
class Kelvo_Skidmarks;

// The vehicle code's global settings: one data asset, loaded on first use and shared (and
// changeable) for the whole process. Key bindings are input key names ("space", "left shift").
class Kelvo_Settings : public engine::Asset {
  public:
    // The values are written out so that reordering the enumerators would not change the number
    // behind a name.
    enum class BehaviorType {
        Simulator = 0,
        Racing = 1,
        SemiArcade = 2,
        Drift = 3,
        Fun = 4,
        Custom = 5
    };
    // Mobile is the value that keeps Kelvo_MobileButtons running; with Keyboard or Custom that
    // component hides its steering wheel and disables itself in Start().
    enum class ControllerType { Keyboard = 0, Mobile = 1, Custom = 2 };
    enum class Units { KMH = 0, MPH = 1 };
    enum class UIType { UI = 0, Toolkit = 1, None = 2 };

    static inline constexpr const char* kResourcePath = "KelvoAssets/Kelvo_Settings";

    // The loaded asset; loads it from kResourcePath when instance is empty (a fresh default
    // asset, with an error logged, when the resource is missing).
    static std::shared_ptr<Kelvo_Settings> Instance();
    // Being static and inline, this is a single pointer for all files that include the header.
    // Emptying it makes Instance() load a new object, but components that stored the earlier
    // pointer keep using the earlier one.
    static inline std::shared_ptr<Kelvo_Settings> instance;

    int toolbarSelectedIndex = 0;
    bool overrideFixedTimeStep = true;
    // In seconds: 0.02 makes 50 steps a second.
    float fixedTimeStep = 0.02f;
    float maxAngularVelocity = 6.0f;
    BehaviorType behaviorType = BehaviorType::Simulator;
    bool useFixedWheelColliders = true;
    ControllerType controllerType = ControllerType::Keyboard;
    std::string verticalInput = "Vertical";
    std::string horizontalInput = "Horizontal";
    std::string handbrakeKB = "space";
    std::string startEngineKB = "i";
    std::string lowBeamHeadlightsKB = "l";
    std::string highBeamHeadlightsKB = "k";
    std::string rightIndicatorKB = ".";
    std::string leftIndicatorKB = ",";
    std::string hazardIndicatorKB = "z";
    std::string shiftGearUp = "left shift";
    std::string shiftGearDown = "left ctrl";
    std::string NGear = "0";
    std::string boostKB = "f";
    std::string slowMotionKB = "g";
    std::string changeCameraKB = "v";
    std::string enterExitVehicleKB = "return";
    bool useAutomaticGear = true;
    bool runEngineAtAwake = true;
    bool keepEnginesAlive = true;
    bool autoReverse = true;
    bool autoReset = true;
    engine::Handle<engine::GameObject> contactParticles;
    Units units = Units::KMH;
    UIType uiType = UIType::UI;
    bool useTelemetry = false;
    bool useAccelerometerForSteering = false;
    // While this is false, Kelvo_UISteeringWheelController::Update() returns before it moves the
    // wheel or steers the car. ChangeController() sets it together with
    // useAccelerometerForSteering.
    bool useSteeringWheelForSteering = false;
    // How much a held button's input rises per second: at 3.0 it goes from 0 to 1 in about a third
    // of a second.
    float UIButtonSensitivity = 3.0f;
    // How much the input falls per second after release: at 5.0 a full press is back at 0 in 0.2
    // seconds. Both rates must be positive for the ramps to run in the right direction.
    float UIButtonGravity = 5.0f;
    float gyroSensitivity = 2.0f;
    bool useLightsAsVertexLights = true;
    bool useLightProjectorForLightingEffect = false;
    bool setTagsAndLayers = false;
    std::string KelvoLayer;
    std::string KelvoTag;
    bool tagAllChildrenGameobjects = false;
    engine::Handle<engine::GameObject> chassisJoint;
    engine::Handle<engine::GameObject> exhaustGas;
    engine::Handle<engine::GameObject> skidmarksManager;  // template holding a Kelvo_Skidmarks
    engine::Handle<engine::GameObject> projector;
    int projectorIgnoreLayer = 0;  // layer mask
    engine::Handle<engine::GameObject> headLights;
    engine::Handle<engine::GameObject> brakeLights;
    engine::Handle<engine::GameObject> reverseLights;
    engine::Handle<engine::GameObject> indicatorLights;
    engine::Handle<engine::GameObject> mirrors;
    engine::Handle<engine::GameObject> KelvoMainCamera;  // template holding a Kelvo_Camera
    engine::Handle<engine::GameObject> hoodCamera;
    engine::Handle<engine::GameObject> cinematicCamera;
    engine::Handle<engine::GameObject> KelvoCanvas;
    bool dontUseAnyParticleEffects = false;
    bool dontUseChassisJoint = false;
    bool dontUseSkidmarks = false;
    // Empty by default, so code that picks a clip has to check the size before indexing.
    std::vector<std::shared_ptr<engine::AudioClip>> gearShiftingClips;
    std::vector<std::shared_ptr<engine::AudioClip>> crashClips;
    // Null until a clip is assigned, as with the other single clips below.
    std::shared_ptr<engine::AudioClip> reversingClip;
    std::shared_ptr<engine::AudioClip> windClip;
    std::shared_ptr<engine::AudioClip> brakeClip;
    std::shared_ptr<engine::AudioClip> indicatorClip;
    std::shared_ptr<engine::AudioClip> NOSClip;
    std::shared_ptr<engine::AudioClip> NOSClipTwo;
    std::shared_ptr<engine::AudioClip> NOSStartClip;
    std::shared_ptr<engine::AudioClip> turboClip;
    std::vector<std::shared_ptr<engine::AudioClip>> blowoutClip;
    std::vector<std::shared_ptr<engine::AudioClip>> exhaustFlameClips;
    bool useSharedAudioSources = true;
    float maxGearShiftingSoundVolume = 0.25f;
    float maxCrashSoundVolume = 1.0f;
    float maxWindSoundVolume = 0.1f;
    float maxBrakeSoundVolume = 0.1f;
    bool foldGeneralSettings = false;
    bool foldBehaviorSettings = false;
    bool foldControllerSettings = false;
    bool foldUISettings = false;
    bool foldWheelPhysics = false;
    bool foldSFX = false;
    bool foldTagsAndLayers = false;
};

// Registers the settings asset and its enums.
void RegisterKelvoSettings(engine::ComponentRegistry& registry);
