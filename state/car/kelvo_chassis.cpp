/*
 * Leans the car body in one of two ways, picked by the settings on each call of UsesJoint. With a
 * joint, Start builds a rig once: copies of the collision shapes go on the car and the visible
 * chassis moves under a joint object tied to the car body. From then on physics moves it, and each
 * enable briefly switches interpolation off on that joint body. Without a joint, FixedUpdate turns
 * the chassis itself from the body's angular velocity. Start has to run first, since it finds the
 * car body and the lean factors that both ways use.
 */
#include "state/car/kelvo_chassis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "state/car/car_physics.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"

using engine::math::clamp;
using engine::math::clamp01;

// Falls back to the shared settings while the field is still empty, so it gives an answer even
// before Start. With no settings at all the result is false and the tilt is used.
bool Kelvo_Chassis::UsesJoint() const {
    const std::shared_ptr<Kelvo_Settings> settings =
        KelvoSettingsInstance ? KelvoSettingsInstance : Kelvo_Settings::Instance();
    return settings && !settings->dontUseChassisJoint;
}

void Kelvo_Chassis::Start() {
    KelvoSettingsInstance = Kelvo_Settings::Instance();
    engine::Handle<Kelvo_CarControllerV3> car =
        gameObject().componentInParent<Kelvo_CarControllerV3>(true);
    if (!car) {
        engine().log().error("Kelvo_Chassis on " + gameObject().name() +
                             " has no vehicle controller above it");
        return;
    }
    mainRigid = car->gameObject().component<engine::physics::Rigidbody>();
    // The controller's factors replace whatever this component held, so tuning belongs on the
    // controller.
    chassisVerticalLean = car->chassisVerticalLean;
    chassisHorizontalLean = car->chassisHorizontalLean;
    if (UsesJoint()) {
        BuildJoint(*car);
    }
}

void Kelvo_Chassis::BuildJoint(Kelvo_CarControllerV3& car) {
    engine::GameObject* chassisObject = car.chassis.get();
    const engine::GameObject* jointTemplate = KelvoSettingsInstance->chassisJoint.get();
    engine::physics::Rigidbody* main = mainRigid.get();
    // All three are checked before anything is created, so a failed build leaves no half-made rig.
    // UsesJoint stays true, so FixedUpdate does not tilt the chassis either.
    if (!chassisObject || !jointTemplate || !main) {
        engine().log().error("Kelvo_Chassis on " + gameObject().name() +
                             ": no chassis, joint template or car body; the chassis stays rigid");
        return;
    }
    engine::Transform& carTransform = car.transform();

    // The car keeps its collision shapes as copies of the chassis' collider objects.
    engine::GameObject& holder = engine().createObject("Colliders");
    holder.transform().setParent(&carTransform, false);
    // Distinct objects are gathered, not colliders: an object with a box and a sphere gives one
    // copy that carries both, where two entries would double its shapes.
    std::vector<engine::Transform*> sources;
    for (const auto& collider :
         chassisObject->componentsInChildren<engine::physics::ColliderComponent>()) {
        engine::Transform* t = &collider->transform();
        if (std::find(sources.begin(), sources.end(), t) == sources.end()) {
            sources.push_back(t);
        }
    }
    for (engine::Transform* source : sources) {
        if (source != &transform()) {
            // The children are listed first because moving one changes the child count and the
            // indices. They leave their parent so that its copy holds that object alone; a child
            // with a collider has its own entry in sources and would be copied twice otherwise.
            std::vector<engine::Transform*> children;
            for (int i = 0; i < source->childCount(); ++i) {
                children.push_back(&source->child(i));
            }
            for (engine::Transform* child : children) {
                child->setParent(&transform(), true);
            }
        }
        engine::GameObject& copy =
            engine().instantiate(source->gameObject(), source->position(), source->rotation());
        copy.transform().setParent(&holder.transform(), true);
        // The copy loses the scales of the source's former parents, so the world scale becomes its
        // local one. A source of local scale 2 under a parent of 0.5 gets 1, which fits as long as
        // the car itself is not scaled.
        copy.transform().setLocalScale(source->worldScale());
        // The copy is wanted for its shapes alone; whatever else the object carries would exist
        // twice.
        for (const auto& component : copy.components<engine::Component>()) {
            if (!dynamic_cast<engine::physics::ColliderComponent*>(component.get())) {
                engine().destroy(*component);
            }
        }
    }

    // The chassis hangs on the joint, which hangs on the car body.
    const engine::physics::ConfigurableJoint* templateJoint =
        jointTemplate->component<engine::physics::ConfigurableJoint>().get();
    engine::GameObject& jointObject = engine().instantiate(*jointTemplate, carTransform);
    jointObject.transform().setLocalPosition(engine::Vector3());
    jointObject.transform().setLocalRotation(engine::Quaternion::identity());
    if (engine::physics::ConfigurableJoint* joint =
            jointObject.component<engine::physics::ConfigurableJoint>().get()) {
        // Automatic placing goes off first so that the template's anchor stands when the car body
        // is connected below.
        joint->automaticConnectedAnchor = false;
        if (templateJoint) {
            joint->connectedAnchor = templateJoint->connectedAnchor;
        }
        joint->connectedBody = mainRigid;
    } else {
        engine().log().error("Kelvo_Chassis: the chassis joint template has no ConfigurableJoint");
    }
    chassisObject->transform().setParent(&jointObject.transform(), true);
    // The copies on the car now stand for these shapes. This has to follow the copying, which
    // reads the same colliders.
    for (const auto& collider :
         chassisObject->componentsInChildren<engine::physics::ColliderComponent>(true)) {
        engine().destroy(*collider);
    }
    if (engine::physics::Rigidbody* jointRigid =
            jointObject.component<engine::physics::Rigidbody>().get()) {
        // The car body takes its centre from the COM marker at every step, the first included.
        const engine::Vector3 centre =
            car.COM ? carTransform.pointToLocal(car.COM->position()) : main->body().centerOfMass();
        // The joint object sits at the car's origin without rotation, so a point in the car's
        // space can be used here. The centre goes one unit above the car's: a marker at (0, -0.3,
        // 0.1) gives (0, 0.7, 0.1).
        jointRigid->body().setCenterOfMass(centre + engine::Vector3(0.0f, 1.0f, 0.0f));
    }
}

void Kelvo_Chassis::OnEnable() {
    if (UsesJoint()) {
        // Started by name, which must match the one given in Register.
        StartRoutine("ReEnable");
    }
}

engine::Routine Kelvo_Chassis::ReEnable() {
    // On the first enable Start may not have built the joint yet, so one frame is allowed for it.
    // If there is still none, the routine ends without a change.
    if (!gameObject().componentInParent<engine::physics::ConfigurableJoint>()) {
        co_await engine::NextFrame{};
    }
    engine::Handle<engine::physics::ConfigurableJoint> joint =
        gameObject().componentInParent<engine::physics::ConfigurableJoint>();
    engine::Handle<engine::physics::Rigidbody> body =
        joint ? joint->gameObject().component<engine::physics::Rigidbody>()
              : engine::Handle<engine::physics::Rigidbody>();
    if (!body) {
        co_return;
    }
    // The component and its physics body each hold this flag, so both are set, here and when it is
    // turned back on.
    body->interpolate = false;
    body->body().setInterpolate(false);
    co_await engine::AfterPhysicsStep{};
    // The joint object can be destroyed during the wait, so the handle is tested again.
    if (body) {
        body->interpolate = true;
        body->body().setInterpolate(true);
    }
}

void Kelvo_Chassis::FixedUpdate() {
    const engine::physics::Body* body = BodyOf(mainRigid);
    if (!body || UsesJoint()) {
        return;
    }
    const float step = engine().time().fixedStep();
    const engine::Vector3 angular = body->angularVelocity();
    // Part of the gap closed per step. A step of 0.02 gives 0.1, so a target of 2 moves a lean of
    // 0 to 0.2 first. The clamp stops steps longer than 0.2 from overshooting.
    const float rate = clamp01(step * 5.0f);
    verticalLean =
        clamp(engine::math::lerp(verticalLean, angular.x * chassisVerticalLean, rate), -3.0f, 3.0f);
    float yaw = transform().directionToLocal(angular).y;
    // Rolling backwards, the same yaw rate goes with a sideways pull to the other side, so the
    // lean changes sign.
    if (mainRigid->transform().directionToLocal(body->velocity()).z < 0.0f) {
        yaw = -yaw;
    }
    // A yaw of 1 with a factor of 4 aims at 4, but the lean stops at 3 and is held there while the
    // turn lasts.
    horizontalLean =
        clamp(engine::math::lerp(horizontalLean, chassisHorizontalLean * yaw, rate), -3.0f, 3.0f);
    if (std::isfinite(verticalLean) && std::isfinite(horizontalLean) &&
        !engine::math::approximately(verticalLean, 0.0f) &&
        !engine::math::approximately(horizontalLean, 0.0f)) {
        // The y term reads the rotation's quaternion component as degrees, as the lean has
        // always done; it stays tiny, so the body keeps facing forward.
        transform().setLocalEulerAngles(engine::Vector3(
            verticalLean, transform().localRotation().y + angular.z, horizontalLean));
    }
}

void Kelvo_Chassis::Register(engine::ComponentRegistry& registry) {
    using K = Kelvo_Chassis;
    // After the controller (priority 100) in every pass: its start takes the undeformed meshes
    // before the joint build copies the collider objects.
    registry.add<K>("Kelvo_Chassis")
        .priority(105)
        .field("mainRigid", &K::mainRigid)
        .field("chassisVerticalLean", &K::chassisVerticalLean)
        .field("chassisHorizontalLean", &K::chassisHorizontalLean)
        .field("horizontalLean", &K::horizontalLean)
        .field("verticalLean", &K::verticalLean)
        .routine("ReEnable", &K::ReEnable);
}
