#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/wheel_friction_curve.h"
#include "state/car/wheel_torque.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
class Transform;
namespace physics {
class Rigidbody;
class WheelColliderComponent;
}  // namespace physics
}  // namespace engine

class Kelvo_CarControllerV3;
class Kelvo_GroundMaterials;
class Kelvo_Settings;
class Kelvo_Skidmarks;
struct GroundMaterialFrictions;

// A car wheel beside the engine's wheel collider: places and spins the visible wheel, applies
// drive torque, brakes (with anti-lock and the stability aid) and steering from the controller,
// lays skidmarks, picks its grip from the ground under it and plays the tyre sound.
class Kelvo_WheelCollider : public engine::Component {
  public:
    Kelvo_Settings& KelvoSettings();
    Kelvo_GroundMaterials& KelvoGroundMaterials();
    std::shared_ptr<Kelvo_Settings> KelvoSettingsInstance;
    std::shared_ptr<Kelvo_GroundMaterials> KelvoGroundMaterialsInstance;

    // The engine's wheel collider on this object, found on first use.
    engine::physics::WheelCollider* wheelCollider();
    engine::Handle<engine::physics::WheelColliderComponent> _wheelCollider;

    engine::Handle<Kelvo_CarControllerV3> carController;
    engine::Handle<engine::physics::Rigidbody> rigid;
    std::vector<engine::Handle<Kelvo_WheelCollider>> allWheelColliders;

    engine::Handle<engine::Transform> wheelModel;
    float wheelRotation = 0.0f;  // accumulated spin, degrees
    float camber = 0.0f;
    float wheelRPMToSpeed = 0.0f;

    engine::Handle<Kelvo_Skidmarks> skidmarks;
    float startSlipValue = 0.25f;
    int lastSkidmark = -1;

    float wheelSlipAmountForward = 0.0f;
    float wheelSlipAmountSideways = 0.0f;
    float totalSlip = 0.0f;

    float orgForwardStiffness = 1.0f;
    float orgSidewaysStiffness = 1.0f;
    engine::physics::WheelFrictionCurve forwardFrictionCurve;
    engine::physics::WheelFrictionCurve sidewaysFrictionCurve;

    engine::Handle<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;
    std::vector<engine::Handle<engine::ParticleSystem>> allWheelParticles;
    engine::Handle<engine::ParticleSystem> emission;
    engine::Handle<engine::ParticleSystem> emissionSparkle;

    float tractionHelpedSidewaysStiffness = 1.0f;
    float minForwardStiffness = 0.75f;
    float maxForwardStiffness = 1.0f;
    float minSidewaysStiffness = 0.75f;
    float maxSidewaysStiffness = 1.0f;

    float waitTime = 0.0f;

    engine::Handle<engine::GameObject> caliper;
    bool caliperLeft = false;
    engine::physics::WheelFrictionCurve startForwardFrictionCurve;
    engine::physics::WheelFrictionCurve startSidewaysFrictionCurve;
    float startForceAppPointDistance = 0.0f;
    bool ap = false;
    bool uc = false;
    float defaultOrgForwardStiffnes = 1.0f;
    bool sandSet = false;
    bool offroadSet = false;

    // The collider's spin, rpm (0 without a collider).
    float RPM();

    void ApplyMotorTorque(float torque);
    void ApplyBrakeTorque(float torque);
    void ApplySteering();
    // Another wheel of the car slips more than this one.
    bool isSkidding() const;
    bool OverTorque() const;

    void SetProperBehaviourSettings();
    static engine::physics::WheelFrictionCurve SetFrictionCurves(
        engine::physics::WheelFrictionCurve curve, float extremumSlip, float extremumValue,
        float asymptoteSlip, float asymptoteValue);
    void Frictions();
    void Drift();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    // The player car whose sand and offroad values the wheels raise; this wheel's own car
    // when no player car is registered.
    Kelvo_CarControllerV3* PlayerCar() const;
    WheelPosition Position() const;
    void ApplyCurves();
    // Adds (or takes back) this wheel's quarter of a player-car value once per change.
    void SetShare(bool on, bool& counted, float Kelvo_CarControllerV3::*value);
    void SetSandShare(bool on);
    void SetOffroadShare(bool on);
    // Grip, damping and sound of a ground, with the drift values in drift mode.
    void TakeGround(const GroundMaterialFrictions& ground, float forwardStiffness,
                    float sidewaysStiffness);
    // Smoke of ground entry `entry` (or, with burnt tyres, the rear rim sparks) in drift modes.
    void GroundParticles(std::size_t entry, float slipLimit, bool rimSparksWithBurntTires);
    void SkidAudio(float carSpeed, float dt);
};
