#include "state/car/kelvo_chassis.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "state/car/car_physics.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_settings.h"

using engine::math::clamp;
using engine::math::clamp01;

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
    chassisVerticalLean = car->chassisVerticalLean;
    chassisHorizontalLean = car->chassisHorizontalLean;
    if (KelvoSettingsInstance && !KelvoSettingsInstance->dontUseChassisJoint) {
        engine().log().warning("Kelvo_Chassis: the spring-joint chassis is not available; " +
                               gameObject().name() + " leans by its rotation rates");
    }
}

void Kelvo_Chassis::FixedUpdate() {
    const engine::physics::Body* body = BodyOf(mainRigid);
    if (!body) {
        return;
    }
    const float step = engine().time().fixedStep();
    const engine::Vector3 angular = body->angularVelocity();
    const float rate = clamp01(step * 5.0f);
    verticalLean =
        clamp(engine::math::lerp(verticalLean, angular.x * chassisVerticalLean, rate), -3.0f, 3.0f);
    float yaw = transform().directionToLocal(angular).y;
    if (mainRigid->transform().directionToLocal(body->velocity()).z < 0.0f) {
        yaw = -yaw;
    }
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
    registry.add<K>("Kelvo_Chassis")
        .field("chassisVerticalLean", &K::chassisVerticalLean)
        .field("chassisHorizontalLean", &K::chassisHorizontalLean)
        .field("horizontalLean", &K::horizontalLean)
        .field("verticalLean", &K::verticalLean);
}
