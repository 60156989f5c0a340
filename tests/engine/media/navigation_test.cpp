/*
 * Tests walking on a navigation mesh built from a 20 by 20 ground plane. The fixture makes the
 * ground and sets a 0.1 s frame; tests then sample points, or add an agent, give it a destination
 * and step frames until its path is gone. Agents depend on the ground being active, so some tests
 * move or hide things first and check whether the agent is on the mesh. The last test builds a
 * mesh directly, without the engine.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/media/nav/nav_components.h"
#include "engine/media/render/renderer.h"
#include "tests/engine/media/media_fixture.h"

namespace mediatest {
namespace {

using engine::GameObject;
using engine::NavMeshAgent;
using engine::Vector3;

class NavigationTest : public MediaTest {
  protected:
    NavigationTest() {
        GameObject& ground = engine().createObject("Ground");
        ground_ = &ground;
        auto& filter = ground.AddComponent<engine::MeshFilter>();
        filter.setSharedMesh(std::make_shared<engine::Mesh>(engine::makePlaneMesh(20.0f, 20.0f)));
        ground.AddComponent<engine::NavMeshSurface>();
        harness().setFrameTime(0.1f);
    }
    // The position is set before the component is added, because the agent looks for the mesh near
    // its object when it appears.
    NavMeshAgent& agentAt(const Vector3& position) {
        GameObject& o = engine().createObject("Walker");
        o.transform().setPosition(position);
        return o.AddComponent<NavMeshAgent>();
    }
    GameObject* ground_ = nullptr;
};

TEST_F(NavigationTest, SamplingFindsTheNearestPointWithinTheDistance) {
    auto& nav = media().navigation();
    const auto near = nav.samplePosition({3, 1, 2}, 15.0f);
    ASSERT_TRUE(near.hit);
    EXPECT_NEAR(near.position.x, 3.0f, 0.3f);
    EXPECT_NEAR(near.position.y, 0.0f, 0.3f);
    EXPECT_NEAR(near.position.z, 2.0f, 0.3f);
    // The ground ends at x = 10, so this point is 30 away from it with a reach of only 15.
    EXPECT_FALSE(nav.samplePosition({40, 0, 0}, 15.0f).hit);
    EXPECT_FALSE(nav.samplePosition({3, 1, 2}, 0.0f).hit);
    // Several queries share one build; asking again must not rebuild an unchanged ground.
    EXPECT_EQ(nav.buildCount(), 1);
}

TEST_F(NavigationTest, AgentWalksItsPathInGameTimeAndStopsAtTheEnd) {
    auto& agent = agentAt({-5, 0.5f, -5});
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.3f) << "snapped down to the ground";
    agent.speed = 4.0f;
    ASSERT_TRUE(agent.setDestination({5, 0, 5}));
    // The path is not there until a frame has run, and until then the remaining distance reads as
    // infinite, not as zero, which would look like arrival.
    EXPECT_TRUE(agent.pathPending());
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
    frame();
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.velocity().magnitude(), 4.0f, 1e-3f);
    const float left = agent.remainingDistance();
    // The straight way from (-5, -5) to (5, 5) is sqrt(200), about 14.14, and the first frame
    // already walks 4 * 0.1 = 0.4 of it, leaving about 13.74.
    EXPECT_NEAR(left, std::sqrt(200.0f) - 0.4f, 0.5f);

    engine().time().setTimeScale(0.0f);
    frames(5);
    EXPECT_FLOAT_EQ(agent.remainingDistance(), left);
    engine().time().setTimeScale(1.0f);
    // At 0.4 a frame the rest takes about 35 frames, so the limit of 100 only ends a walk that is
    // stuck.
    harness().runUntil([&] { return !agent.hasPath(); }, 100);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(agent.transform().position().x, 5.0f, 0.3f);
    EXPECT_NEAR(agent.transform().position().z, 5.0f, 0.3f);
    frame();
    EXPECT_EQ(agent.velocity(), Vector3());
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 0.0f);
}

TEST_F(NavigationTest, StoppedAgentHoldsAndStoppingDistanceEndsEarly) {
    auto& agent = agentAt({-5, 0, 0});
    agent.stoppingDistance = 2.0f;
    agent.setDestination({5, 0, 0});
    agent.isStopped = true;
    frames(5);
    // Stopping keeps the path, so clearing the flag resumes the walk without a new destination.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.transform().position().x, -5.0f, 0.3f);
    agent.isStopped = false;
    harness().runUntil([&] { return !agent.hasPath(); }, 100);
    // The walk ends 2 short of x = 5, at about 3; the tolerance covers a step of 0.4.
    EXPECT_NEAR(agent.transform().position().x, 3.0f, 0.4f);
}

TEST_F(NavigationTest, ReEnablingAfterAMoveSnapsToTheMesh) {
    auto& agent = agentAt({0, 0, 0});
    agent.setEnabled(false);
    agent.transform().setPosition({2, 3, -4});
    agent.setEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().x, 2.0f, 0.3f);
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.3f);
    EXPECT_NEAR(agent.transform().position().z, -4.0f, 0.3f);

    agent.setEnabled(false);
    // Far beyond the ground's edge at 10 there is nothing to snap to: the agent keeps its position
    // and refuses destinations.
    agent.transform().setPosition({60, 0, 60});
    agent.setEnabled(true);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.setDestination({0, 0, 0}));
    EXPECT_EQ(agent.transform().position(), Vector3(60, 0, 60));
}

TEST_F(NavigationTest, AgentsMadeBeforeTheirGroundWaitForIt) {
    auto& nav = media().navigation();
    // Hidden before anything asks for the mesh, so the first build can only happen once the ground
    // is back.
    ground_->SetActive(false);
    auto& agent = agentAt({1, 1, 1});
    EXPECT_FALSE(agent.isOnNavMesh());
    ground_->SetActive(true);
    frame();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_EQ(nav.buildCount(), 1) << "nothing to build while the ground was hidden";
}

TEST(NavMeshBuild, LargeGroundStillBuildsAndBadInputBuildsNothing) {
    engine::NavMesh mesh;
    const engine::Mesh plane = engine::makePlaneMesh(1500.0f, 1500.0f);
    ASSERT_TRUE(mesh.build(plane.vertices(), plane.triangles(), {}));
    EXPECT_TRUE(mesh.samplePosition({100, 0, -200}, 5.0f).hit);
    // A failed build also drops the mesh built above, so later queries find nothing instead of
    // answering from old ground.
    EXPECT_FALSE(mesh.build(plane.vertices(), {0, 1, 9}, {}));
    EXPECT_TRUE(mesh.empty());
    EXPECT_FALSE(mesh.samplePosition({0, 0, 0}, 5.0f).hit);
    EXPECT_TRUE(mesh.findPath({0, 0, 0}, {1, 0, 1}).empty());
}

}  // namespace
}  // namespace mediatest
