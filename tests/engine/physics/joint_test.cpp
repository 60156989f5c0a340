/*
 * Checks that a joint holds, limits or drives a body against the world or a second body, by
 * stepping a small world and comparing poses with values worked out by hand. A test places one or
 * two cubes, creates the joint from one anchor in each frame, then sets its limits; the relative
 * pose at creation is the one that locks keep. With a null second body the second anchor is a
 * point in world space. Bodies, colliders and joints are made by the world but owned by the test,
 * so the world is declared first and destroyed last.
 */
#include "engine/physics/joint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/physics/world.h"

namespace engine::physics {
namespace {

// Fifty steps make one second, so steps(world, 200) stands for four seconds of simulated time.
constexpr float kStep = 0.02f;

// A cube with one metre edges on its own body, 2 kg unless told otherwise. The collider is
// declared after the body, so it is destroyed first; a test can also reset the body early and
// leave the collider alive.
struct Block {
    std::unique_ptr<Body> body;
    std::unique_ptr<Collider> box;

    Block(World& world, const Vector3& at, float mass = 2.0f) {
        body = world.createBody(mass);
        // Without drag a spinning block loses speed to the joint alone, so the widest angles and
        // rest angles below measure the joint.
        body->setAngularDrag(0.0f);
        box = world.createCollider(BoxShape{{}, {1, 1, 1}});
        box->attach(body.get());
        body->setPose(at, Quaternion::identity());
    }
};

void steps(World& world, int n) {
    for (int i = 0; i < n; ++i) {
        world.step(kStep);
    }
}

// Locks all six motions, then gives one linear axis (0 = x, 1 = y, 2 = z) the wanted motion. A
// negative axis leaves everything locked and ignores the motion, which is how the angular tests
// start before they open one turning axis themselves.
JointLimits lockedExcept(int linearAxis, JointMotion motion) {
    JointLimits limits;
    limits.linear = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    limits.angular = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    if (linearAxis >= 0) {
        limits.linear[static_cast<std::size_t>(linearAxis)] = motion;
    }
    return limits;
}

// The anchor lies 1 m above the block's centre, so the block is a pendulum. A point mass pushed at
// 3 m/s would rise 9 / 19.62 = 0.46 m and swing about 0.84 m sideways; the bound of 0.3 m leaves
// room for the cube's own inertia.
TEST(JointTest, BodyHungFromTheWorldSwingsAboutItsAnchor) {
    World world;
    Block b(world, {0, 10, 0});
    auto joint = world.createJoint(*b.body, nullptr, {0, 1, 0}, {0, 11, 0});
    // The angular motions keep their defaults here. Locking them as well would hold the block
    // upright and stop the swing.
    JointLimits limits;
    limits.linear = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    joint->setLimits(limits);
    b.body->setVelocity({3, 0, 0});
    float furthest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        world.step(kStep);
        // Checked after each step rather than at the end, so that a joint which stretches in
        // mid-swing and recovers still fails.
        EXPECT_LT(Vector3::distance(joint->currentConnectedAnchor(), {0, 11, 0}), 0.03f) << i;
        furthest = std::max(furthest, std::fabs(b.body->position().x));
    }
    EXPECT_GT(furthest, 0.3f);  // it swung rather than stood still
}

// Gravity pulls the block down the one axis that is not locked, and the resting drop tells the
// three motions apart: none when locked, the whole 0.5 m when limited, and weight over stiffness,
// 19.62 / 400 = 0.049 m, on the spring. Damping of 60 is just above the critical 2 x sqrt(400 x 2)
// = 56.6, so the spring settles without bouncing.
TEST(JointTest, LimitsAndDrivesOfOneAxis) {
    struct Case {
        const char* name;
        JointMotion motion;
        float limit;
        JointDrive drive;
        float expectedDrop;  // of the 2 kg block after settling under gravity
    } cases[] = {
        {"locked", JointMotion::Locked, 0.0f, {}, 0.0f},
        {"limited", JointMotion::Limited, 0.5f, {}, 0.5f},
        {"spring", JointMotion::Free, 0.0f, {400.0f, 60.0f}, 2.0f * 9.81f / 400.0f},
    };
    for (const Case& c : cases) {
        World world;
        Block b(world, {0, 10, 0});
        auto joint = world.createJoint(*b.body, nullptr, {}, {0, 10, 0});
        JointLimits limits = lockedExcept(1, c.motion);
        limits.linearLimit = c.limit;
        limits.linearDrive[1] = c.drive;
        joint->setLimits(limits);
        steps(world, 200);
        EXPECT_NEAR(10.0f - b.body->position().y, c.expectedDrop, 0.02f) << c.name;
        // The block must leave its place along y alone; a drift in x would mean that opening one
        // axis loosened its neighbour.
        EXPECT_NEAR(b.body->position().x, 0.0f, 1e-3f) << c.name;
    }
}

TEST(JointTest, CappedDriveHoldsOnlyWhatItsMaximumForceAllows) {
    // A 2 kg block (19.6 N) on a spring of 400 N/m along y, the other axes locked.
    struct Case {
        const char* name;
        float maximumForce;
        bool holds;
    } cases[] = {
        {"uncapped", std::numeric_limits<float>::infinity(), true},
        {"capped above the weight", 30.0f, true},
        {"capped below the weight", 10.0f, false},
    };
    for (const Case& c : cases) {
        World world;
        Block b(world, {0, 10, 0});
        auto joint = world.createJoint(*b.body, nullptr, {}, {0, 10, 0});
        JointLimits limits = lockedExcept(1, JointMotion::Free);
        limits.linearDrive[1] = {400.0f, 60.0f, c.maximumForce};
        joint->setLimits(limits);
        steps(world, 200);
        const float drop = 10.0f - b.body->position().y;
        if (c.holds) {
            // At rest the spring has to pull 19.62 N, which is below a cap of 30 N, so both
            // holding cases end at the same drop of 0.049 m.
            EXPECT_NEAR(drop, 2.0f * 9.81f / 400.0f, 0.02f) << c.name;
        } else {
            // Falls at (19.6 - 10) / 2 m/s^2 once the spring pulls its most.
            EXPECT_NEAR(b.body->velocity().y, -4.8f * 4.0f, 1.5f) << c.name;
        }
    }
    // A capped turn back to rest: the drive's torque is limited the same way.
    for (float cap : {std::numeric_limits<float>::infinity(), 0.5f}) {
        // A solid 2 kg cube has an inertia of 1/3 kg m^2, so at 2 rad/s it carries 0.67 J. A
        // torque held at 0.5 N m needs 1.33 rad, about 76 degrees, to take that up, while the
        // uncapped spring of 20 N m per radian stops it within 15 degrees. The bounds of 60 and 40
        // degrees lie between the two.
        World world;
        world.setGravity({});
        Block b(world, {0, 10, 0});
        auto joint = world.createJoint(*b.body, nullptr, {}, {0, 10, 0});
        JointLimits limits = lockedExcept(-1, JointMotion::Locked);
        limits.angular[0] = JointMotion::Free;
        limits.angularXDrive = {20.0f, 3.0f, cap};
        joint->setLimits(limits);
        b.body->setAngularVelocity({2.0f, 0, 0});
        float widest = 0.0f;
        for (int i = 0; i < 250; ++i) {
            world.step(kStep);
            // The largest angle has to be collected along the way, since the drive turns the block
            // back and the final angle says nothing about how far it went.
            widest =
                std::max(widest, Quaternion::angle(b.body->rotation(), Quaternion::identity()));
        }
        if (std::isinf(cap)) {
            EXPECT_LT(widest, 40.0f);
            EXPECT_LT(Quaternion::angle(b.body->rotation(), Quaternion::identity()), 1.0f);
        } else {
            EXPECT_GT(widest, 60.0f) << "a weak drive lets the turn run on";
        }
    }
}

// Unstopped, 3 rad/s over two seconds would turn the block by about 344 degrees. The measured
// angle has no sign, so the limits all differ in size: 20 degrees against 35 shows which end of
// the x range was met, and 25 or 15 that y and z used their own limit.
TEST(JointTest, AngularLimitsStopTheTurn) {
    struct Case {
        const char* name;
        int axis;
        Vector3 spin;
        float expectedDegrees;
    } cases[] = {
        {"x up to its high limit", 0, {3, 0, 0}, 20.0f},
        {"x down to its low limit", 0, {-3, 0, 0}, 35.0f},
        {"y either way", 1, {0, -3, 0}, 25.0f},
        {"z either way", 2, {0, 0, 3}, 15.0f},
    };
    for (const Case& c : cases) {
        World world;
        world.setGravity({});
        Block b(world, {0, 10, 0});
        auto joint = world.createJoint(*b.body, nullptr, {}, {0, 10, 0});
        JointLimits limits = lockedExcept(-1, JointMotion::Locked);
        limits.angular[static_cast<std::size_t>(c.axis)] = JointMotion::Limited;
        limits.lowAngularXLimit = -35.0f;
        limits.highAngularXLimit = 20.0f;
        limits.angularYLimit = 25.0f;
        limits.angularZLimit = 15.0f;
        joint->setLimits(limits);
        b.body->setAngularVelocity(c.spin);
        steps(world, 100);
        EXPECT_NEAR(Quaternion::angle(b.body->rotation(), Quaternion::identity()),
                    c.expectedDegrees, 2.0f)
            << c.name;
        // The joint sits at the block's centre, so a pure turn must not shift it; hitting the
        // angular limit may not push the body off its anchor.
        EXPECT_NEAR(b.body->position().y, 10.0f, 1e-3f) << c.name;
    }
}

TEST(JointTest, AngularDrivesTurnTheBodyBackToRest) {
    for (int axis : {0, 1}) {  // the x drive, then the shared y/z drive
        World world;
        world.setGravity({});
        Block b(world, {0, 10, 0});
        auto joint = world.createJoint(*b.body, nullptr, {}, {0, 10, 0});
        JointLimits limits = lockedExcept(-1, JointMotion::Locked);
        limits.angular[static_cast<std::size_t>(axis)] = JointMotion::Free;
        limits.angularXDrive = {20.0f, 3.0f};
        limits.angularYZDrive = {20.0f, 3.0f};
        joint->setLimits(limits);
        Vector3 spin;
        spin[axis] = 2.0f;
        b.body->setAngularVelocity(spin);
        float widest = 0.0f;
        for (int i = 0; i < 250; ++i) {
            world.step(kStep);
            widest =
                std::max(widest, Quaternion::angle(b.body->rotation(), Quaternion::identity()));
        }
        // Proves that the axis really was free, as a locked one would pass the check for the
        // return to rest without having moved.
        EXPECT_GT(widest, 5.0f) << "axis " << axis;
        EXPECT_LT(Quaternion::angle(b.body->rotation(), Quaternion::identity()), 1.0f)
            << "axis " << axis;
    }
}

// The second block is already turned by 30 degrees when the joint is made, and that angle has to
// survive: locking keeps the relative turn found at creation and does not line the two bodies up.
// The first block stands at the origin unturned, so the shared world point also serves as its
// local anchor.
TEST(JointTest, LockedBodiesMoveTogether) {
    World world;
    world.setGravity({});
    Block a(world, {0, 0, 0});
    Block b(world, {2, 0, 0});
    b.body->setRotation(Quaternion::euler(0, 30, 0));
    // The anchor, one metre to b's left, is the same point seen from a.
    const Vector3 shared = b.body->position() + b.body->rotation() * Vector3{-1, 0, 0};
    auto joint = world.createJoint(*b.body, a.body.get(), {-1, 0, 0}, shared);
    joint->setLimits(lockedExcept(-1, JointMotion::Locked));
    EXPECT_TRUE(approximately(joint->currentConnectedAnchor(), joint->connectedAnchor(), 1e-4f));
    const Vector3 offset = b.body->position() - a.body->position();
    // Only one body is pushed, and off the pair's common centre, so the pair both travels and
    // turns.
    a.body->setVelocity({0, 0, 2});
    steps(world, 50);
    // The pair moves and turns as one: b keeps its place and turn in a's frame.
    EXPECT_GT(b.body->velocity().magnitude(), 0.3f);
    // The pair has turned by now, so the world offset is rotated back into the first block's frame
    // before it is compared with the starting offset.
    const Quaternion inverseA = Quaternion::inverse(a.body->rotation());
    EXPECT_TRUE(approximately(inverseA * (b.body->position() - a.body->position()), offset, 0.05f));
    EXPECT_NEAR(Quaternion::angle(a.body->rotation(), b.body->rotation()), 30.0f, 1.0f);
}

// Destroying a body must release the other one. A joint created with a null second body is tied to
// the world, but one that loses its second body must not turn into such a joint, or the block
// would go on hanging in the air.
TEST(JointTest, JointStopsActingWhenEitherBodyGoes) {
    World world;
    Block holder(world, {0, 12, 0});
    holder.body->setKinematic(true);
    Block b(world, {0, 10, 0});
    auto joint = world.createJoint(*b.body, holder.body.get(), {}, {0, -2, 0});
    joint->setLimits(lockedExcept(-1, JointMotion::Locked));
    steps(world, 20);
    EXPECT_NEAR(b.body->position().y, 10.0f, 0.02f);
    // Only the body goes; its collider and the joint handle stay alive. In the 0.6 s that follow,
    // free fall covers 0.5 x 9.81 x 0.36 = 1.8 m, well past the 1 m asked for.
    holder.body.reset();
    EXPECT_EQ(joint->connectedBody(), nullptr);
    steps(world, 30);
    EXPECT_LT(b.body->position().y, 9.0f);  // falls freely now
    // The other way round: destroying the joint's own body leaves a harmless joint.
    Block c(world, {5, 10, 0});
    auto second = world.createJoint(*c.body, nullptr, {}, {5, 10, 0});
    c.body.reset();
    steps(world, 2);
    EXPECT_EQ(second->body(), nullptr);
}

// Disabling the body must suspend the joint without losing its anchors or limits. If the joint did
// not come back with the body, one second of falling would take the block nearly 5 m down.
TEST(JointTest, DisabledBodyLeavesTheJointUntilEnabledAgain) {
    World world;
    Block b(world, {0, 10, 0});
    auto joint = world.createJoint(*b.body, nullptr, {}, {0, 10, 0});
    joint->setLimits(lockedExcept(-1, JointMotion::Locked));
    b.body->setEnabled(false);
    steps(world, 5);
    b.body->setEnabled(true);
    steps(world, 50);
    EXPECT_NEAR(b.body->position().y, 10.0f, 0.02f);
}

// The two anchors fall back differently. The body's own becomes zero, and the connected one
// becomes the place where that anchor now lies in the world, (0, 10, 0). Had it become zero too,
// the lock would drag the block 10 m down to the origin.
TEST(JointTest, DamagedAnchorsHoldTheBodyWhereItIs) {
    World world;
    Block b(world, {0, 10, 0});
    const float nan = std::nanf("");
    auto joint = world.createJoint(*b.body, nullptr, {nan, 0, 0}, {0, nan, 0});
    joint->setLimits(lockedExcept(-1, JointMotion::Locked));
    EXPECT_EQ(joint->anchor(), Vector3::zero());
    EXPECT_TRUE(approximately(joint->connectedAnchor(), Vector3{0, 10, 0}, 1e-5f));
    steps(world, 50);
    EXPECT_TRUE(approximately(b.body->position(), Vector3{0, 10, 0}, 0.02f));
}

TEST(JointTest, MovingTheCentreOfMassKeepsTheAnchor) {
    World world;
    Block b(world, {0, 10, 0});
    auto joint = world.createJoint(*b.body, nullptr, {0, 0.5f, 0}, {0, 10.5f, 0});
    JointLimits limits;
    limits.linear = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    joint->setLimits(limits);
    steps(world, 10);
    // Anchors are given from the body's origin, not from its centre of mass. Shifting the centre
    // by (0.3, -0.4) with the anchor stored relative to it would move the held point by 0.5 m, far
    // beyond the tolerance of 0.03 m.
    b.body->setCenterOfMass({0.3f, -0.4f, 0});
    steps(world, 100);
    EXPECT_LT(Vector3::distance(joint->currentConnectedAnchor(), {0, 10.5f, 0}), 0.03f);
}

}  // namespace
}  // namespace engine::physics
