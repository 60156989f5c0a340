/*
 * Drives a World directly, without an engine, and checks which contact and trigger events each
 * step reports. Tests create bodies and colliders, call step() with a fixed time, and read
 * collisions() or triggerEvents() after each step, since those lists describe the latest step and
 * have to be gathered as they appear. TwoBoxCar gives one body two colliders, which shows that
 * events are raised per body and not per collider. The later tests cover layer pairs and the rules
 * for combining friction.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/world.h"

namespace engine::physics {
namespace {

constexpr float kStep = 0.02f;

// Counts within the latest step only, so callers add the result up after every step.
int countEvents(const World& world, TriggerEvent::Kind kind) {
    return static_cast<int>(std::count_if(world.triggerEvents().begin(),
                                          world.triggerEvents().end(),
                                          [&](const TriggerEvent& e) { return e.kind == kind; }));
}

// A body made of two boxes side by side flying at a wall.
struct TwoBoxCar {
    // Members are destroyed in reverse order, so both colliders go before the body they are
    // attached to. Keep the body declared first.
    std::unique_ptr<Body> body;
    std::unique_ptr<Collider> left;
    std::unique_ptr<Collider> right;

    TwoBoxCar(World& world, const Vector3& position, const Vector3& velocity) {
        body = world.createBody(1000.0f);
        body->setUseGravity(false);
        left = world.createCollider(BoxShape{{}, {1, 1, 1}});
        right = world.createCollider(BoxShape{{}, {1, 1, 1}});
        // Boxes one unit wide centred at -0.6 and 0.6 leave a gap of 0.2 between them, so they
        // stay two separate shapes within one body.
        left->attach(body.get(), {-0.6f, 0, 0});
        right->attach(body.get(), {0.6f, 0, 0});
        body->setPose(position, Quaternion::identity());
        body->setVelocity(velocity);
    }
};

TEST(ContactsTest, OneBeginPerBodyAndColliderWithThePreImpactVelocity) {
    // Declared first so that it is destroyed last, after the bodies and colliders created from it.
    World world;
    auto wall = world.createCollider(BoxShape{{}, {10, 10, 1}});
    wall->setPose({0, 0, 5}, Quaternion::identity());
    // The wall's near face is at z 4.5 and the car's front at 0.5. At 20 m/s the car covers 0.4
    // per step, so it arrives after about ten steps, and the rest of the loop would expose
    // repeated events.
    TwoBoxCar car(world, {0, 0, 0}, {0, 0, 20});

    std::vector<Collision> begins;
    std::vector<Collision> wallBegins;
    for (int i = 0; i < 30; ++i) {
        world.step(kStep);
        for (const Collision& c : world.collisions()) {
            (c.body != nullptr ? begins : wallBegins).push_back(c);
        }
    }
    // The wall, which has no body, hears the car once too, with all its points.
    ASSERT_EQ(wallBegins.size(), 1u);
    // For an event without a body, thisCollider identifies the listening side, here the wall.
    EXPECT_EQ(wallBegins.front().thisCollider, wall.get());
    EXPECT_EQ(wallBegins.front().otherBody, car.body.get());
    EXPECT_NEAR(wallBegins.front().relativeVelocity.z, 20.0f, 1e-3f);
    EXPECT_EQ(wallBegins.front().contacts.size() >= 2, true);
    ASSERT_EQ(begins.size(), 1u);
    const Collision& c = begins.front();
    EXPECT_EQ(c.body, car.body.get());
    EXPECT_EQ(c.collider, wall.get());
    EXPECT_EQ(c.otherBody, nullptr);
    // Other minus this: the static wall's zero minus the car's forward speed.
    EXPECT_NEAR(c.relativeVelocity.z, -20.0f, 1e-3f);
    // Both boxes touch the wall, and their points come in the one event.
    bool sawLeft = false;
    bool sawRight = false;
    for (const ContactPoint& p : c.contacts) {
        EXPECT_EQ(p.otherCollider, wall.get());
        sawLeft |= p.thisCollider == car.left.get();
        // Each point names the collider of this body that touched, which is how one event can
        // still tell the two boxes apart.
        sawRight |= p.thisCollider == car.right.get();
        EXPECT_NEAR(std::fabs(p.normal.z), 1.0f, 1e-3f);
    }
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);
    // The solver stopped the car.
    EXPECT_LT(car.body->velocity().z, 1.0f);
}

TEST(ContactsTest, TwoBodiesEachGetTheirOwnBegin) {
    World world;
    TwoBoxCar a(world, {0, 0, 0}, {0, 0, 5});
    TwoBoxCar b(world, {0, 0, 3}, {0, 0, -5});
    std::vector<Collision> begins;
    // Stops at the first step that reports anything, so later bounces cannot add events with other
    // velocities.
    for (int i = 0; i < 30 && begins.empty(); ++i) {
        world.step(kStep);
        begins = world.collisions();
    }
    ASSERT_FALSE(begins.empty());
    for (const Collision& c : begins) {
        ASSERT_NE(c.otherBody, nullptr);
        // Other minus this, taken before the impact: for a it is -5 - 5 = -10, and for b it is 5 -
        // (-5) = 10.
        const Vector3 expected = c.body == a.body.get() ? Vector3{0, 0, -10} : Vector3{0, 0, 10};
        EXPECT_TRUE(approximately(c.relativeVelocity, expected, 1e-3f));
    }
}

TEST(ContactsTest, TriggerReportsOneEnterAndOneExitPerBody) {
    World world;
    auto trigger = world.createCollider(BoxShape{{}, {4, 4, 4}});
    trigger->setTrigger(true);
    // The zone spans z 3 to 7. At 10 m/s the car's front reaches it after 2.5 m and its rear
    // leaves after 7.5 m, both well within the 20 m the loop covers.
    trigger->setPose({0, 0, 5}, Quaternion::identity());
    TwoBoxCar car(world, {0, 0, 0}, {0, 0, 10});

    int enters = 0;
    int exits = 0;
    Collider* entered = nullptr;
    for (int i = 0; i < 100; ++i) {
        world.step(kStep);
        enters += countEvents(world, TriggerEvent::Kind::Enter);
        exits += countEvents(world, TriggerEvent::Kind::Exit);
        for (const TriggerEvent& e : world.triggerEvents()) {
            EXPECT_EQ(e.trigger, trigger.get());
            EXPECT_EQ(e.otherBody, car.body.get());
            entered = e.other;
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // With one event for two boxes, which of them gets named is left open.
    EXPECT_TRUE(entered == car.left.get() || entered == car.right.get());
    // The body went straight through: triggers do not push.
    EXPECT_NEAR(car.body->velocity().z, 10.0f, 1e-4f);
    EXPECT_TRUE(world.collisions().empty());
}

TEST(ContactsTest, TriggerOnABodyFollowsIt) {
    World world;
    auto body = world.createBody(1.0f);
    body->setUseGravity(false);
    auto sensor = world.createCollider(SphereShape{{}, 1.0f});
    sensor->setTrigger(true);
    sensor->attach(body.get());
    auto post = world.createCollider(BoxShape{{}, {1, 1, 1}});
    // The post's near face is at z 5.5 and the sensor's front starts at 1, so they meet after 4.5
    // m, or 0.45 s of the 0.8 s run.
    post->setPose({0, 0, 6}, Quaternion::identity());
    body->setVelocity({0, 0, 10});
    int enters = 0;
    for (int i = 0; i < 40; ++i) {
        world.step(kStep);
        enters += countEvents(world, TriggerEvent::Kind::Enter);
    }
    EXPECT_EQ(enters, 1);
}

TEST(ContactsTest, DestroyingAnOverlapperRaisesNoExit) {
    World world;
    auto trigger = world.createCollider(BoxShape{{}, {4, 4, 4}});
    trigger->setTrigger(true);
    auto car = std::make_unique<TwoBoxCar>(world, Vector3{0, 0, 0}, Vector3{});
    world.step(kStep);
    // The steps before the reset let the overlap be registered. Without them there would be
    // nothing for an exit to end.
    world.step(kStep);
    car.reset();
    world.step(kStep);
    EXPECT_EQ(countEvents(world, TriggerEvent::Kind::Exit), 0);
}

TEST(ContactsTest, LosingOneOfItsCollidersKeepsTheBodyInTheTrigger) {
    World world;
    auto trigger = world.createCollider(BoxShape{{}, {6, 6, 6}});
    trigger->setTrigger(true);
    TwoBoxCar car(world, {0, 0, 0}, {});
    int enters = 0;
    int exits = 0;
    Collider* seen = nullptr;
    // Adds to the shared counters and keeps the collider named by the latest event, so the test
    // can run in stages.
    auto count = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world.step(kStep);
            for (const TriggerEvent& e : world.triggerEvents()) {
                (e.kind == TriggerEvent::Kind::Enter ? enters : exits) += 1;
                seen = e.other;
            }
        }
    };
    count(3);
    ASSERT_EQ(enters, 1);
    // The collider the enter named goes; the body stays inside with the other one.
    if (seen == car.left.get()) {
        car.left.reset();
    } else {
        car.right.reset();
    }
    count(5);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    // Moving out still reports the exit, naming the collider that is left.
    car.body->setPose({0, 0, 20}, Quaternion::identity());
    count(3);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(seen == car.left.get() || seen == car.right.get());
    // The destroyed box's pointer is now null, so a null collider in the event would pass the
    // check above. This one rules that out.
    EXPECT_NE(seen, nullptr);
}

TEST(ContactsTest, LayersSwitchedOffDoNotCollide) {
    World world;
    // The wall keeps its default layer, 0, and only the car's boxes are moved to layer 9.
    world.setLayersCollide(9, 0, false);
    auto wall = world.createCollider(BoxShape{{}, {10, 10, 1}});
    wall->setPose({0, 0, 5}, Quaternion::identity());
    TwoBoxCar car(world, {0, 0, 0}, {0, 0, 20});
    car.left->setLayer(9);
    car.right->setLayer(9);
    for (int i = 0; i < 30; ++i) {
        world.step(kStep);
        EXPECT_TRUE(world.collisions().empty());
    }
    // Without a collision the car covers 12 m in 30 steps. Beyond z 8 it has passed the wall's far
    // face at 5.5.
    EXPECT_GT(car.body->position().z, 8.0f);
}

TEST(ContactsTest, LayerPairsSwitchedAtRunTimeApplyToObjectsAlreadyTouching) {
    World world;
    auto ground = world.createCollider(BoxShape{{0, -1, 0}, {100, 2, 100}});
    auto makeCrate = [&](int layer, float x) {
        auto crate = std::make_unique<TwoBoxCar>(world, Vector3{x, 0.5f, 0}, Vector3{});
        // TwoBoxCar switches gravity off, and these crates need it to sink or rest.
        crate->body->setUseGravity(true);
        crate->left->setLayer(layer);
        crate->right->setLayer(layer);
        return crate;
    };
    auto resting = makeCrate(12, 0);
    world.setLayersCollide(13, 0, false);
    auto sinking = makeCrate(13, 10);
    // One step lets the first crate touch the ground and the second start to sink, by about 0.004,
    // before the pairs are swapped.
    world.step(kStep);
    // Off for the resting one, on again for the one that was passing through.
    world.setLayersCollide(12, 0, false);
    world.setLayersCollide(13, 0, true);
    for (int i = 0; i < 20; ++i) {
        world.step(kStep);
    }
    // Twenty steps of free fall drop the crate about 0.8, from 0.5 to roughly -0.3. The other
    // crate must be pushed back up to its resting height.
    EXPECT_LT(resting->body->position().y, 0.0f);
    EXPECT_NEAR(sinking->body->position().y, 0.5f, 0.05f);
}

TEST(ContactsTest, SurfacesCombineFrictionByTheStrongerRule) {
    struct Case {
        MaterialCombine groundRule;
        // The box keeps its default rule, so the ground's rule decides: the average is (0.2 + 0.8)
        // / 2 = 0.5 and the product is 0.2 * 0.8 = 0.16.
        float expectedFriction;  // ground 0.2, box 0.8
    } cases[] = {
        {MaterialCombine::Average, 0.5f},
        {MaterialCombine::Minimum, 0.2f},
        {MaterialCombine::Multiply, 0.16f},
        {MaterialCombine::Maximum, 0.8f},
    };
    for (const Case& c : cases) {
        World world;
        auto groundMaterial = std::make_shared<PhysicMaterial>();
        groundMaterial->dynamicFriction = 0.2f;
        groundMaterial->frictionCombine = c.groundRule;
        auto boxMaterial = std::make_shared<PhysicMaterial>();
        boxMaterial->dynamicFriction = 0.8f;
        auto ground = world.createCollider(BoxShape{{0, -1, 0}, {100, 2, 100}});
        ground->setSharedMaterial(groundMaterial);
        auto body = world.createBody(1.0f);
        auto box = world.createCollider(BoxShape{});
        box->setSharedMaterial(boxMaterial);
        box->attach(body.get());
        body->setPose({0, 0.5f, 0}, Quaternion::identity());
        // Lets the box settle into contact before it is pushed, so that friction acts from the
        // first sliding step.
        for (int i = 0; i < 5; ++i) {
            world.step(kStep);
        }
        body->setVelocity({6, 0, 0});
        for (int i = 0; i < 10; ++i) {
            world.step(kStep);
        }
        // Sliding friction takes mu * g off the speed every second.
        const float expected = 6.0f - c.expectedFriction * 9.81f * 10 * kStep;
        EXPECT_NEAR(body->velocity().x, expected, 0.1f) << static_cast<int>(c.groundRule);
    }
}

}  // namespace
}  // namespace engine::physics
