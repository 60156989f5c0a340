/*
 * Tells the component registry which physics types content may name and which of their fields it
 * may set. Each entry ties a content name to a member pointer, with a range where extreme numbers
 * would upset the simulation. Enums and records are registered ahead of the types whose fields use
 * them, and the collider base ahead of the shapes derived from it. The strings are what content
 * refers to, so renaming one breaks existing content, while renaming a C++ member does not.
 */
#include "engine/physics/register_physics.h"

#include "engine/core/registry.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider_component.h"

namespace engine {

namespace {

// Plausible physical values from content (SI units): far wider than any real vehicle or prop,
// narrow enough that the simulation stays finite.
constexpr FieldRange kBodyMass{1e-3, 1e6};
// Starts above zero, so a massless wheel is out of range.
constexpr FieldRange kWheelMass{1e-3, 1e4};
// From one millimetre to ten metres; zero is out of range.
constexpr FieldRange kWheelRadius{1e-3, 10};
// Zero is in range, for a wheel without suspension travel.
constexpr FieldRange kSuspension{0, 10};
// Signed, so the point where the wheel's force applies can be shifted either way.
constexpr FieldRange kOffset{-10, 10};
constexpr FieldRange kSpring{0, 1e8};
constexpr FieldRange kDamper{0, 1e7};
// Reaches well beyond 0 to 1 on both sides, so a spring target outside the travel is accepted.
constexpr FieldRange kFraction{-10, 10};
// Shared by the slips, the values and the stiffness of a friction curve, so changing it moves the
// bounds of all five fields.
constexpr FieldRange kFrictionPoint{0, 100};
// Bounds a body's linear and angular drag and also a wheel's damping rate; zero means none.
constexpr FieldRange kDrag{0, 1e4};
constexpr FieldRange kAngularVelocity{0, 1e4};

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    using namespace engine::physics;

    // Content gives the rule by word, so the enum's numeric order does not matter to it. That
    // order still decides which rule wins between two colliders: Average against Maximum combines
    // as Maximum.
    registry.enumNames<MaterialCombine>({{"Average", MaterialCombine::Average},
                                         {"Minimum", MaterialCombine::Minimum},
                                         {"Multiply", MaterialCombine::Multiply},
                                         {"Maximum", MaterialCombine::Maximum}});
    // The material's numbers carry no range here, unlike those of bodies and wheels.
    registry.asset<PhysicMaterial>("PhysicMaterial")
        .field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .field("staticFriction", &PhysicMaterial::staticFriction)
        .field("bounciness", &PhysicMaterial::bounciness)
        .field("frictionCombine", &PhysicMaterial::frictionCombine)
        .field("bounceCombine", &PhysicMaterial::bounceCombine);

    // The layer numbers have no range here because applyPhysicsSettings checks them against 0 to
    // 31 and logs a bad pair.
    registry.record<LayerPair>("LayerPair").field("a", &LayerPair::a).field("b", &LayerPair::b);
    // PhysicsSystem::of loads a resource of this type, which happens to share the type's content
    // name. The two strings are separate, and changing one does not change the other.
    registry.asset<PhysicsSettings>("PhysicsSettings")
        .field("layersThatDoNotCollide", &PhysicsSettings::layersThatDoNotCollide);

    // Used for a wheel's suspensionSpring. The ranges sit on the record's own fields, so the
    // wheel's entry gives none for the spring as a whole.
    registry.record<JointSpring>("JointSpring")
        .field("spring", &JointSpring::spring, kSpring)
        .field("damper", &JointSpring::damper, kDamper)
        .field("targetPosition", &JointSpring::targetPosition, kFraction);
    // One record serves both the forward and the sideways friction of a wheel, with the same
    // bounds for each.
    registry.record<WheelFrictionCurve>("WheelFrictionCurve")
        .field("extremumSlip", &WheelFrictionCurve::extremumSlip, kFrictionPoint)
        .field("extremumValue", &WheelFrictionCurve::extremumValue, kFrictionPoint)
        .field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip, kFrictionPoint)
        .field("asymptoteValue", &WheelFrictionCurve::asymptoteValue, kFrictionPoint)
        .field("stiffness", &WheelFrictionCurve::stiffness, kFrictionPoint);

    // Rigidbody::body() copies these values into the simulated body when it creates it. The mass
    // range starts above zero because Bullet treats a body of zero mass as static.
    registry.add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass, kBodyMass)
        .field("drag", &Rigidbody::drag, kDrag)
        .field("angularDrag", &Rigidbody::angularDrag, kDrag)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity, kAngularVelocity)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("interpolate", &Rigidbody::interpolate)
        .field("freezePositionX", &Rigidbody::freezePositionX)
        .field("freezePositionY", &Rigidbody::freezePositionY)
        .field("freezePositionZ", &Rigidbody::freezePositionZ)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ);

    // The fields common to all shapes are listed once here; the shapes below name
    // ColliderComponent as their base and add only their own.
    registry.add<ColliderComponent>("Collider")
        .field("isTrigger", &ColliderComponent::isTrigger)
        .field("material", &ColliderComponent::material);
    registry.add<BoxCollider, ColliderComponent>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    registry.add<SphereCollider, ColliderComponent>("SphereCollider")
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
    registry.add<CapsuleCollider, ColliderComponent>("CapsuleCollider")
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    registry.add<MeshCollider, ColliderComponent>("MeshCollider")
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles)
        .field("convex", &MeshCollider::convex);
    registry.add<TerrainCollider, ColliderComponent>("TerrainCollider")
        .field("columns", &TerrainCollider::columns)
        .field("rows", &TerrainCollider::rows)
        .field("heights", &TerrainCollider::heights)
        .field("sizeX", &TerrainCollider::sizeX)
        .field("sizeZ", &TerrainCollider::sizeZ);

    // The motion decides whether a limit counts: the numbers in the limit fields matter for an
    // axis set to Limited, not for one that is Locked or Free.
    registry.enumNames<JointMotion>({{"Locked", JointMotion::Locked},
                                     {"Limited", JointMotion::Limited},
                                     {"Free", JointMotion::Free}});
    // No range is given. maximumForce is infinite by default, meaning uncapped, and a finite upper
    // bound would shut that default out.
    registry.record<JointDrive>("JointDrive")
        .field("spring", &JointDrive::spring)
        .field("damper", &JointDrive::damper)
        .field("maximumForce", &JointDrive::maximumForce);
    // The fields mirror JointLimits with its arrays spelled out by axis. The three linear axes
    // have separate motions and drives but share one linearLimit, and angularYZDrive serves the
    // turns about both y and z.
    registry.add<ConfigurableJoint>("ConfigurableJoint")
        .field("connectedBody", &ConfigurableJoint::connectedBody)
        .field("automaticConnectedAnchor", &ConfigurableJoint::automaticConnectedAnchor)
        .field("anchor", &ConfigurableJoint::anchor)
        .field("connectedAnchor", &ConfigurableJoint::connectedAnchor)
        .field("linearX", &ConfigurableJoint::linearX)
        .field("linearY", &ConfigurableJoint::linearY)
        .field("linearZ", &ConfigurableJoint::linearZ)
        .field("angularX", &ConfigurableJoint::angularX)
        .field("angularY", &ConfigurableJoint::angularY)
        .field("angularZ", &ConfigurableJoint::angularZ)
        .field("linearLimit", &ConfigurableJoint::linearLimit)
        .field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .field("angularZLimit", &ConfigurableJoint::angularZLimit)
        .field("linearDriveX", &ConfigurableJoint::linearDriveX)
        .field("linearDriveY", &ConfigurableJoint::linearDriveY)
        .field("linearDriveZ", &ConfigurableJoint::linearDriveZ)
        .field("angularXDrive", &ConfigurableJoint::angularXDrive)
        .field("angularYZDrive", &ConfigurableJoint::angularYZDrive);

    // The content name is WheelCollider, without the Component suffix of the class.
    registry.add<WheelColliderComponent>("WheelCollider")
        .field("mass", &WheelColliderComponent::mass, kWheelMass)
        .field("radius", &WheelColliderComponent::radius, kWheelRadius)
        .field("wheelDampingRate", &WheelColliderComponent::wheelDampingRate, kDrag)
        .field("suspensionDistance", &WheelColliderComponent::suspensionDistance, kSuspension)
        .field("forceAppPointDistance", &WheelColliderComponent::forceAppPointDistance, kOffset)
        .field("center", &WheelColliderComponent::center)
        .field("suspensionSpring", &WheelColliderComponent::suspensionSpring)
        .field("forwardFriction", &WheelColliderComponent::forwardFriction)
        .field("sidewaysFriction", &WheelColliderComponent::sidewaysFriction);
}

}  // namespace engine
