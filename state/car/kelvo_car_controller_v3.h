#pragma once

#include <memory>
#include <vector>

#include "engine/base/math/curve.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/static_event.h"
#include "state/car/car_state_guard.h"
#include "state/car/wheel_torque.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Material;
class MeshFilter;
class ParticleSystem;
class Transform;
namespace physics {
class Rigidbody;
}
}  // namespace engine

class Kelvo_Camera;
class Kelvo_Settings;
class Kelvo_WheelCollider;
class KelvoDamagePersistence;

// The player car's vehicle controller: turns inputs into wheel torque, braking and steering,
// runs the engine (revolutions, clutch, rev limiter) and the gearbox (automatic or manual, with
// reverse), starts and stops the engine and reports hard crashes. Its wheels apply the torque
// in their own physics step, which runs after this one.
class Kelvo_CarControllerV3 : public engine::Component {
  public:
    enum class SteeringWheelRotateAround { XAxis = 0, YAxis = 1, ZAxis = 2 };
    enum class IndicatorsOn { Off = 0, Right = 1, Left = 2, All = 3 };

    // The settings asset, cached on first use.
    Kelvo_Settings& KelvoSettings();
    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;

    float turboLevelMultiplier = 1.0f;
    float acceleration = 0.0f;  // change of horizontal speed in the last step, m/s
    float lastVelocity = 0.0f;  // horizontal speed, m/s
    bool slowed = false;        // crash report armed
    engine::Vector3 va;
    float totalTireSlip = 0.0f;

    // Body.
    engine::Handle<engine::physics::Rigidbody> rigid;
    // Puts the body back at its last finite pose should it ever go non-finite.
    CarStateGuard stateGuard;
    bool sleepingRigid = false;
    bool AIController = false;

    // Wheels.
    engine::Handle<engine::Transform> FrontLeftWheelTransform;
    engine::Handle<engine::Transform> FrontRightWheelTransform;
    engine::Handle<engine::Transform> RearLeftWheelTransform;
    engine::Handle<engine::Transform> RearRightWheelTransform;
    engine::Handle<Kelvo_WheelCollider> FrontLeftWheelCollider;
    engine::Handle<Kelvo_WheelCollider> FrontRightWheelCollider;
    engine::Handle<Kelvo_WheelCollider> RearLeftWheelCollider;
    engine::Handle<Kelvo_WheelCollider> RearRightWheelCollider;
    std::vector<engine::Handle<Kelvo_WheelCollider>> allWheelColliders;
    std::vector<engine::Handle<engine::Transform>> ExtraRearWheelsTransform;
    std::vector<engine::Handle<Kelvo_WheelCollider>> ExtraRearWheelsCollider;
    bool applyEngineTorqueToExtraRearWheelColliders = true;
    engine::Handle<engine::Transform> SteeringWheel;
    engine::Quaternion orgSteeringWheelRot = engine::Quaternion::identity();
    SteeringWheelRotateAround steeringWheelRotateAround = SteeringWheelRotateAround::ZAxis;
    float steeringWheelAngleMultiplier = 3.0f;
    WheelType _wheelTypeChoise = WheelType::RWD;
    float biasedWheelTorque = 100.0f;
    engine::Handle<engine::Transform> COM;

    // Flags.
    bool canControl = true;
    bool runEngineAtAwake = true;
    bool engineRunning = false;
    bool autoReverse = true;
    bool semiAutomaticGear = false;
    bool canGoReverseNow = false;

    // Gear tables (km/h).
    std::vector<engine::Curve> engineTorqueCurve;
    std::vector<float> targetSpeedForGear;
    std::vector<float> maxSpeedForGear;

    // Engine.
    float engineTorque = 2000.0f;
    float brakeTorque = 2000.0f;
    float maxEngineRPM = 7000.0f;
    float minEngineRPM = 1000.0f;
    float engineInertia = 1.0f;
    bool useRevLimiter = true;
    bool useExhaustFlame = true;
    bool useClutchMarginAtFirstGear = true;
    bool steerAngleSensitivityAdjuster = false;
    float steerAngle = 40.0f;
    float highspeedsteerAngle = 15.0f;
    float highspeedsteerAngleAtspeed = 100.0f;
    float antiRollFrontHorizontal = 5000.0f;
    float antiRollRearHorizontal = 5000.0f;
    float antiRollVertical = 0.0f;
    float downForce = 25.0f;
    float speed = 0.0f;  // km/h
    float orgMaxSpeed = 0.0f;
    float maxspeed = 220.0f;
    float resetTime = 0.0f;
    float orgSteerAngle = 0.0f;
    float fuelInput = 0.0f;

    // Gearbox.
    int currentGear = 0;
    int totalGears = 6;
    float gearShiftingDelay = 0.35f;
    float gearShiftingThreshold = 0.85f;
    float clutchInertia = 0.25f;
    float orgGearShiftingThreshold = 0.0f;
    bool changingGear = false;
    bool NGear = false;
    int direction = 1;
    float launched = 0.0f;
    bool autoGenerateGearCurves = true;
    bool autoGenerateTargetSpeedsForChangingGear = true;

    // Sounds.
    engine::Handle<engine::AudioSource> engineStartSound;
    std::shared_ptr<engine::AudioClip> engineStartClip;
    engine::Handle<engine::AudioSource> engineSoundOn;
    std::shared_ptr<engine::AudioClip> engineClipOn;
    engine::Handle<engine::AudioSource> engineSoundOff;
    std::shared_ptr<engine::AudioClip> engineClipOff;
    engine::Handle<engine::AudioSource> engineSoundIdle;
    std::shared_ptr<engine::AudioClip> engineClipIdle;
    engine::Handle<engine::AudioSource> gearShiftingSound;
    engine::Handle<engine::AudioSource> crashSound;
    engine::Handle<engine::AudioSource> reversingSound;
    engine::Handle<engine::AudioSource> windSound;
    engine::Handle<engine::AudioSource> brakeSound;
    engine::Handle<engine::AudioSource> NOSSound;
    engine::Handle<engine::AudioSource> NOSSoundTwo;
    engine::Handle<engine::AudioSource> NOSSoundStart;
    engine::Handle<engine::AudioSource> turboSound;
    engine::Handle<engine::AudioSource> blowSound;
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 1.75f;
    float minEngineSoundVolume = 0.05f;
    float maxEngineSoundVolume = 0.85f;
    engine::Handle<engine::GameObject> allContactParticles;

    // Inputs.
    float gasInput = 0.0f;
    float brakeInput = 0.0f;
    float steerInput = 0.0f;
    float clutchInput = 0.0f;
    float handbrakeInput = 0.0f;
    float boostInput = 1.0f;
    bool cutGas = false;
    float idleInput = 0.0f;
    bool permanentGas = false;
    float _steerInput = 0.0f;
    float engineRPM = 0.0f;
    float rawEngineRPM = 0.0f;

    // Body visuals and lights.
    engine::Handle<engine::GameObject> chassis;
    float chassisVerticalLean = 4.0f;
    float chassisHorizontalLean = 4.0f;
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    IndicatorsOn indicatorsOn = IndicatorsOn::Off;
    float indicatorTimer = 0.0f;

    // Damage.
    struct originalMeshVerts {
        std::vector<engine::Vector3> meshVerts;
    };
    bool useDamage = true;
    std::vector<originalMeshVerts> originalMeshData;
    std::vector<engine::Handle<engine::MeshFilter>> deformableMeshFilters;
    float randomizeVertices = 1.0f;
    float damageRadius = 0.5f;
    float minimumVertDistanceForDamagedMesh = 0.002f;
    bool repaired = true;
    float maximumDamage = 0.5f;
    float minimumCollisionForce = 5.0f;
    float damageMultiplier = 1.0f;
    int maximumContactSparkle = 1;
    std::vector<engine::Handle<engine::ParticleSystem>> contactSparkeList;
    bool repairNow = false;
    engine::Vector3 localVector;
    engine::Quaternion rot = engine::Quaternion::identity();

    // Steering-aid state.
    float oldRotation = 0.0f;
    engine::Handle<engine::Transform> velocityDirection;
    engine::Handle<engine::Transform> steeringDirection;
    float velocityAngle = 0.0f;
    float angle = 0.0f;
    float angularVelo = 0.0f;

    // Aids.
    bool ABS = true;
    bool TCS = true;
    bool ESP = true;
    bool steeringHelper = true;
    bool tractionHelper = true;
    float ABSThreshold = 0.35f;
    float TCSThreshold = 0.25f;
    float TCSStrength = 1.0f;
    float ESPThreshold = 0.25f;
    float ESPStrength = 0.25f;
    float steerHelperLinearVelStrength = 0.1f;
    float steerHelperAngularVelStrength = 0.1f;
    float tractionHelperStrength = 0.1f;
    bool ABSAct = false;
    bool TCSAct = false;
    bool ESPAct = false;
    bool overSteering = false;
    bool underSteering = false;
    float driftAngle = 0.0f;
    bool driftingNow = false;
    bool applyCounterSteering = true;
    float frontSlip = 0.0f;
    float rearSlip = 0.0f;

    // Turbo and nitro.
    float turboBoost = 0.0f;
    float NoS = 100.0f;
    float NoSConsumption = 15.0f;
    float NoSRegenerateTime = 10.0f;
    bool useNOS = false;
    bool useTurbo = false;
    engine::Handle<Kelvo_Camera> carCamera;
    float turboSoundDistance = 0.0f;
    bool nosSet = false;

    // Game additions.
    engine::Handle<engine::Transform> speedArrow;
    engine::Handle<engine::Transform> rpmArrow;
    float mileMultiplier = 1.0f;
    engine::RoutineHandle contactCo;
    float defaultEngineTorque = 0.0f;
    float driftEngineTorque = 0.0f;
    float stability = 0.3f;
    float stabilitySpeed = 1500.0f;
    engine::Vector3 v;
    engine::Handle<engine::GameObject> offroadDefaultParticleObject;
    bool offroadEmission = false;
    std::shared_ptr<engine::Material> defaultOffroadParticleMat;
    engine::Handle<engine::ParticleSystem> defaultOffroadParticle;
    float sandValue = 0.0f;
    float offroadValue = 0.0f;
    bool onSand = false;
    bool onOffroad = false;
    engine::Handle<engine::ParticleSystem> mainOffroadParticleModule;
    float currentLightStrenght = 1.0f;
    float blowTime = 0.0f;
    engine::Handle<engine::ParticleSystem> rimSparkleRL;
    engine::Handle<engine::ParticleSystem> rimSparkleRR;
    engine::Handle<KelvoDamagePersistence> damageManger;

    // Raised at start and on every enable; nothing in the game listens yet.
    static inline engine::StaticEvent<Kelvo_CarControllerV3&> OnKelvoPlayerSpawned;
    static inline engine::StaticEvent<Kelvo_CarControllerV3&> OnKelvoAISpawned;

    // Effective inputs.
    float _gasInput() const;
    float _brakeInput() const;
    float _boostInput() const;
    bool automaticGear();
    // Speed above the top speed, or no engine: no drive torque.
    bool OverTorque() const;

    void StartEngine();
    void KillEngine();
    void KillOrStartEngine();
    // Shifts to gear (0-based; -1 is reverse) after the gear-shifting delay.
    engine::Routine ChangingGear(int gear);
    // This is the player car and the assembly has fitted its lights.
    bool HasPlayerLights() const;

    // Physics step blocks.
    void TorqueCurve();
    void Engine();
    void GearBox();
    void Clutch();
    void Inputs();
    // driftingNow and driftAngle from the rear-right wheel's sideways slip.
    void DriftVariables();

    // The controller's wheels by their place on the car.
    WheelPosition PositionOf(const Kelvo_WheelCollider& wheel) const;
    // The forward speed of the body in its own frame, m/s.
    float ForwardVelocity() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    bool AutomaticGearbox() const;
    engine::Routine StartEngineDelayed();
    void CrashTest();
    float PhysicsStep() const;
    float FrameTime() const;
    // The two driven wheels' mean speed in km/h-like units; the front pair for FWD.
    void DrivenWheelSpeeds(float& left, float& right) const;
};
