#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/joint.h"

namespace engine::physics {

class PhysicsSystem;
class Rigidbody;

// A configurable joint on an object with a Rigidbody: holds that body to the connected body
// (to its place in the world when none) at the anchor, with the motions, limits and drives
// below (content values, read again whenever they change). With automaticConnectedAnchor the
// connected anchor is taken from the bodies' poses whenever the joint is made (on enable and
// when the connected body changes) and written back into connectedAnchor. When the connected
// body is destroyed the joint holds on to the world where its body is then.
class ConfigurableJoint : public Component {
  public:
    ~ConfigurableJoint() override;

    // Null while the joint is not acting (disabled, or no Rigidbody on its object).
    Joint* joint() const { return joint_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Content values.
    Handle<Rigidbody> connectedBody;
    bool automaticConnectedAnchor = true;
    Vector3 anchor;           // in the object's frame
    Vector3 connectedAnchor;  // in the connected body's frame, world space without one
    JointMotion linearX = JointMotion::Free;
    JointMotion linearY = JointMotion::Free;
    JointMotion linearZ = JointMotion::Free;
    JointMotion angularX = JointMotion::Free;
    JointMotion angularY = JointMotion::Free;
    JointMotion angularZ = JointMotion::Free;
    float linearLimit = 0.0f;        // m, either way along each limited axis
    float lowAngularXLimit = 0.0f;   // degrees
    float highAngularXLimit = 0.0f;  // degrees
    float angularYLimit = 0.0f;      // degrees, either way
    float angularZLimit = 0.0f;      // degrees, either way
    JointDrive linearDriveX;
    JointDrive linearDriveY;
    JointDrive linearDriveZ;
    JointDrive angularXDrive;
    JointDrive angularYZDrive;

  private:
    friend class PhysicsSystem;

    void sync();
    // anchorFromPose: take the connected anchor from the poses even without
    // automaticConnectedAnchor.
    void build(bool anchorFromPose = false);
    JointLimits limits() const;

    std::shared_ptr<PhysicsSystem> system_;
    std::unique_ptr<Joint> joint_;  // after system_: dies first
    Handle<Rigidbody> builtBody_;
    Handle<Rigidbody> builtConnected_;
    bool builtWithConnected_ = false;
};

}  // namespace engine::physics
