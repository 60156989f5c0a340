#pragma once

#include <array>
#include <limits>
#include <memory>

#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector3.h"

class btGeneric6DofSpring2Constraint;

namespace engine::physics {

class Body;
class World;

// How a joint lets its body move along or turn about one of the joint's axes.
enum class JointMotion { Locked, Limited, Free };

// A spring pulling one axis back to where the joint was made (N/m or N*m/rad, N*s/m or
// N*m*s/rad), its push at most maximumForce (N or N*m; infinite: uncapped).
struct JointDrive {
    float spring = 0.0f;
    float damper = 0.0f;
    float maximumForce = std::numeric_limits<float>::infinity();

    constexpr bool operator==(const JointDrive&) const = default;
};

// What a joint allows, in the joint's frame (the body's axes at the anchor). Angles in
// degrees; the turn about x has its own low and high limit, the turns about y and z one
// symmetric limit each.
struct JointLimits {
    std::array<JointMotion, 3> linear{JointMotion::Free, JointMotion::Free, JointMotion::Free};
    std::array<JointMotion, 3> angular{JointMotion::Free, JointMotion::Free, JointMotion::Free};
    float linearLimit = 0.0f;
    float lowAngularXLimit = 0.0f;
    float highAngularXLimit = 0.0f;
    float angularYLimit = 0.0f;
    float angularZLimit = 0.0f;
    std::array<JointDrive, 3> linearDrive{};
    JointDrive angularXDrive;
    JointDrive angularYZDrive;

    bool operator==(const JointLimits&) const = default;
};

// A joint holding a body to a connected body (or to its place in the world when there is
// none) at an anchor. The anchor is a point in the body's own frame, the connected anchor the
// same point in the connected body's frame (world space without one). The orientation the two
// had when the joint was made is its rest orientation. Made by World::createJoint; it stops
// acting when either body is destroyed.
class Joint {
  public:
    ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    Body* body() const { return body_; }
    Body* connectedBody() const { return connected_; }
    Vector3 anchor() const { return anchor_; }
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    // Where the anchor lies on the connected side for the bodies' present poses.
    Vector3 currentConnectedAnchor() const;

    const JointLimits& limits() const { return limits_; }
    void setLimits(const JointLimits& limits);

  private:
    friend class World;

    Joint(World& world, Body& body, Body* connected, const Vector3& anchor,
          const Vector3& connectedAnchor);

    // Keeps the Bullet constraint in the world while both bodies are, its frames on the
    // bodies' present centres of mass.
    void update();
    void forgetBody(const Body& body);
    void applyLimits();
    // The capped drives' spring and damper forces for the coming step (after update).
    void applyCappedDrives();
    void release();

    World& world_;
    Body* body_;
    Body* connected_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    Quaternion restRotation_;  // the body's rotation in the connected frame at creation
    JointLimits limits_;
    // Axes (linear x, y, z, angular x, y, z) whose drive is capped: those are driven here
    // instead of by Bullet's spring, which has no force limit.
    std::array<bool, 6> capped_{};
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    bool inWorld_ = false;
};

}  // namespace engine::physics
