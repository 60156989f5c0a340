/*
 * Loads physics objects and settings from content files and checks that the values reach the
 * running simulation. The fixture points an Engine at the test content; spawn() loads a template
 * and places a copy, and frames() lets it settle. The tests then read bodies, wheels, joints and
 * layer pairs from the live physics world, not just from the component fields. The last test
 * applies settings to a bare World without any engine.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider_component.h"

namespace engine::physics {
namespace {

// A car template and a gravel ground read from content, as the game reads its cars.
class PhysicsContentTest : public ::testing::Test {
  protected:
    PhysicsContentTest() : engine_(config()) {}

    static EngineConfig config() {
        EngineConfig c;
        c.contentDir = std::string(DRIFTYARD_TEST_DATA) + "/physics";
        c.registrations.push_back(&RegisterPhysicsComponents);
        return c;
    }

    // The template is only the source: each call places a new copy, so one path can be spawned
    // several times.
    GameObject& spawn(std::string_view path, const Vector3& at) {
        Handle<GameObject> source = engine_.resources().loadObject(path);
        EXPECT_TRUE(source) << path;
        return engine_.instantiate(*source, at, Quaternion::identity());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.runFrame(1.0f / 60.0f);
        }
    }

    Engine engine_;
};

TEST_F(PhysicsContentTest, TemplateCarsRestOnTheirWheelsOnTheSharedGround) {
    spawn("PhysicsTest/Ground", {});
    GameObject& a = spawn("PhysicsTest/Car", {0, 0.9f, 0});
    // A second car from the same template shows whether the copies keep their bodies and joints
    // apart.
    GameObject& b = spawn("PhysicsTest/Car", {5, 0.9f, 0});
    frames(180);

    Body& body = a.component<Rigidbody>()->body();
    EXPECT_EQ(body.mass(), 1500.0f);
    EXPECT_EQ(body.maxAngularVelocity(), 6.0f);
    EXPECT_NEAR(a.transform().position().y, 0.8f, 0.03f);
    EXPECT_NEAR(b.transform().position().x, 5.0f, 0.01f);
    EXPECT_NE(&body, &b.component<Rigidbody>()->body());

    // Loading by path must hand back the very object the ground's collider uses, because the wheel
    // check below compares pointers, not values.
    const auto gravel = engine_.resources().load<PhysicMaterial>("PhysicsTest/Gravel");
    ASSERT_NE(gravel, nullptr);
    EXPECT_FLOAT_EQ(gravel->bounciness, 0.1f);
    for (const auto& wheel : a.componentsInChildren<WheelColliderComponent>()) {
        WheelCollider* w = wheel->collider();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->forceAppPointDistance(), 0.1f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // The ground is told apart by the identity of its shared material.
        EXPECT_EQ(hit.collider->sharedMaterial(), gravel);
        // The query returns a raw collider, and of() leads back from it to the component and its
        // game object.
        EXPECT_EQ(ColliderComponent::of(hit.collider)->gameObject().name(), "Ground");
    }

    // Each car's hood anchor is held on that car by its joint, anchored where it was made.
    for (GameObject* car : {&a, &b}) {
        Transform* found = car->transform().findChild("Hood Anchor");
        ASSERT_NE(found, nullptr);
        GameObject* anchor = &found->gameObject();
        auto joint = anchor->component<ConfigurableJoint>();
        ASSERT_TRUE(joint);
        // The template's link from joint to body must point at this copy's own body, not at the
        // template's or the other car's.
        EXPECT_EQ(joint->connectedBody.get(), car->component<Rigidbody>().get());
        ASSERT_NE(joint->joint(), nullptr);
        // Read from the running joint, so this shows that the values from content were passed on
        // when the joint was made.
        const JointLimits& limits = joint->joint()->limits();
        EXPECT_EQ(limits.linear[1], JointMotion::Locked);
        EXPECT_EQ(limits.linearLimit, 0.25f);
        EXPECT_EQ(limits.lowAngularXLimit, -10.0f);
        EXPECT_EQ(limits.highAngularXLimit, 15.0f);
        EXPECT_EQ(limits.angularYZDrive, (JointDrive{100.0f, 5.0f}));
        EXPECT_TRUE(approximately(joint->connectedAnchor, Vector3{0, 0.6f, 1.0f}, 0.01f));
        EXPECT_TRUE(
            approximately(anchor->transform().localPosition(), Vector3{0, 0.6f, 1.0f}, 0.01f));
    }

    // Queries see the car's layer and its tag through the body's object.
    RaycastHit hit;
    QueryFilter filter;
    // The ray goes straight down from y 5 through x 0, where the first car stands; the second is
    // at x 5.
    ASSERT_TRUE(
        PhysicsSystem::of(engine_)->world().raycast({0, 5, 0}, Vector3::down(), 10, hit, filter));
    ASSERT_NE(hit.body, nullptr);
    EXPECT_EQ(Rigidbody::of(hit.body)->gameObject().tag(), "Player");
    EXPECT_EQ(hit.collider->layer(), 9);
}

TEST_F(PhysicsContentTest, LayerPairsFromTheSettingsPassThroughEachOther) {
    spawn("PhysicsTest/Ground", {});
    World& world = PhysicsSystem::of(engine_)->world();
    EXPECT_FALSE(world.layersCollide(12, 0));
    // Asked in both orders, since a pair switched off must hold whichever layer comes first.
    EXPECT_FALSE(world.layersCollide(0, 12));
    EXPECT_TRUE(world.layersCollide(12, 12));
    EXPECT_TRUE(world.layersCollide(9, 0));
    // A crate on layer 12 drops through the ground on layer 0; one on layer 9 lands.
    std::vector<GameObject*> crates;
    for (int layer : {12, 9}) {
        GameObject& crate = engine_.createObject("Crate");
        crate.setLayer(layer);
        crate.transform().setPosition({0, 2, -10});
        crate.AddComponent<Rigidbody>();
        crate.AddComponent<BoxCollider>();
        crates.push_back(&crate);
    }
    // Both crates are created at the same spot. This one is moved before the first frame, so they
    // are apart when the simulation starts.
    crates[1]->transform().setPosition({0, 2, 10});
    frames(90);
    // In 1.5 s of free fall the crate drops about 11 m, far beyond the limit of -1.
    EXPECT_LT(crates[0]->transform().position().y, -1.0f);
    EXPECT_NEAR(crates[1]->transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsSettingsTest, PairsOutsideTheLayersAreLoggedAndSkipped) {
    World world;
    Log log;
    PhysicsSettings settings;
    // One valid pair, one with a layer above the range and one with a negative layer.
    settings.layersThatDoNotCollide = {{3, 4}, {40, 1}, {-1, 2}};
    applyPhysicsSettings(settings, world, log);
    EXPECT_FALSE(world.layersCollide(3, 4));
    // Layers 31 and 0 are the ends of the range. If 40 or -1 were clamped instead of skipped,
    // these pairs would have been switched off.
    EXPECT_TRUE(world.layersCollide(31, 1));
    EXPECT_TRUE(world.layersCollide(0, 2));
    int errors = 0;
    for (const LogRecord& r : log.records()) {
        errors += r.level == LogLevel::Error ? 1 : 0;
    }
    // One error for each bad pair and none for the valid one.
    EXPECT_EQ(errors, 2);
}

}  // namespace
}  // namespace engine::physics
