/*
 * Tests the pedestrians: a manager that keeps a fixed pool around the car, and walkers that
 * wander, wait and fall when hit. The manager makes its pool once on waking, then on half-second
 * ticks retires those too far away and places inactive ones on a ring around the car. A walker
 * picks destinations for its navigation agent until a car kills it, after which its ragdoll body
 * takes over with one push. Frames are 0.02 s, so 25 of them make one tick. Objects are built
 * inactive and woken when complete, because waking reads their parts and settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "driving/pedestrians/npc_wander.h"
#include "driving/pedestrians/optimized_npc_manager.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/anim/animator.h"
#include "engine/media/nav/nav_components.h"
#include "engine/media/render/mesh.h"
#include "engine/media/render/renderer.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/rigidbody.h"
#include "tests/driving/driving_scene.h"

namespace driving_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// A flat walkable plaza of 300 m x 300 m around the origin (the test car stands at its centre:
// walkers keep away from it), a marker standing for the car,
// and pedestrian templates (inactive objects) with an agent, an animator, a main collider,
// a trigger and one ragdoll body.
struct Plaza {
    DrivingScene scene;
    // Stands in for the car as the centre of the pedestrian ring. It can be moved freely, since no
    // car physics acts on it.
    GameObject* marker;

    Plaza() {
        GameObject& ground = scene.Object("Plaza");
        ground.transform().setPosition({0, 0, 0});
        ground.AddComponent<engine::MeshFilter>().setSharedMesh(
            std::make_shared<engine::Mesh>(engine::makePlaneMesh(300.0f, 300.0f)));
        // Makes the plane above walkable for the agents; it reaches 150 m from the origin along x
        // and z.
        ground.AddComponent<engine::NavMeshSurface>();
        marker = &scene.Object("CarMarker");
    }
    engine::Engine& engine() { return scene.engine(); }
    void frames(int count) { scene.frames(count, 0.02f); }

    // Returns an inactive object, usable as a template for the manager or as a walker once moved
    // and woken. It is parked 100 m up, away from the plaza. A speed of 0 gives pedestrians that
    // stay where they are put.
    GameObject& Template(const std::string& name, float speed = 1.5f) {
        GameObject& o = engine().createObject(name);
        o.SetActive(false);
        o.transform().setPosition({0, 100, 0});
        auto& agent = o.AddComponent<engine::NavMeshAgent>();
        agent.speed = speed;
        agent.stoppingDistance = 0.5f;
        o.AddComponent<engine::physics::CapsuleCollider>();
        o.AddComponent<engine::physics::SphereCollider>().isTrigger = true;
        o.AddComponent<engine::Animator>();
        o.AddComponent<NPCWander>();
        GameObject& hips = engine().createObject("Hips");
        hips.transform().setParent(&o.transform(), false);
        hips.transform().setLocalPosition({0, 1, 0});
        // The ragdoll's single body. Its 10 kg make the expected speeds simple: a push of 50
        // changes the velocity by 5.
        hips.AddComponent<engine::physics::Rigidbody>().mass = 10.0f;
        hips.AddComponent<engine::physics::BoxCollider>();
        return o;
    }
    // A walker placed on the plaza and woken.
    NPCWander& Walker(const Vector3& at, float speed = 1.5f) {
        GameObject& o = Template("Walker", speed);
        // Moved before waking, so that the agent comes up on the plaza and not 100 m above it.
        o.transform().setPosition(at);
        o.SetActive(true);
        return *o.component<NPCWander>();
    }
    OptimizedNPCManager& Manager(std::vector<GameObject*> templates) {
        GameObject& o = engine().createObject("Pedestrians");
        // Must stay inactive until the templates and the car are set: the pool is built on waking,
        // and an empty list then gives a warning and no pedestrians.
        o.SetActive(false);
        auto& m = o.AddComponent<OptimizedNPCManager>();
        for (GameObject* t : templates) {
            m.npcPrefabs.push_back(engine::handleOf(*t));
        }
        m.playerTransform = engine::handleOf(marker->transform());
        o.SetActive(true);
        return m;
    }
    // Makes a tagged box whose position is where a trigger push comes from. The tests pass it to
    // the walker's handlers themselves.
    engine::physics::ColliderComponent& Toucher(const std::string& tag, const Vector3& at) {
        GameObject& o = engine().createObject(tag + "Car");
        o.setTag(tag);
        o.transform().setPosition(at);
        return o.AddComponent<engine::physics::BoxCollider>();
    }
};

// Distance on the ground plane. Height is left out so that a difference in level between
// pedestrian and marker does not count.
float Horizontal(const Vector3& a, const Vector3& b) {
    return engine::Vector3::distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

TEST(PedestrianPool, IsMadeOnceFromTheTemplatesAndPlacedOnTheRingAroundTheCar) {
    Plaza p;
    GameObject& a = p.Template("Alice");
    GameObject& b = p.Template("Bob");
    OptimizedNPCManager& m = p.Manager({&a, &b});
    GameObject& root = m.gameObject();
    // No frame has run yet, so the whole pool comes from the manager's waking. The 15 are shared
    // among the templates and do not grow with their number.
    ASSERT_EQ(root.childCount(), 15);
    EXPECT_EQ(m.inactivePool.size(), 15u);
    for (int i = 0; i < root.childCount(); ++i) {
        EXPECT_FALSE(root.childAt(i).activeSelf());
        EXPECT_TRUE(root.childAt(i).name() == "Alice" || root.childAt(i).name() == "Bob");
    }

    // 24 frames are 0.48 s, just short of the first tick; two more make 0.52 s, and that single
    // tick places all 15.
    p.frames(24);
    EXPECT_TRUE(m.activePool.empty()) << "the first tick comes after half a second";
    p.frames(2);
    ASSERT_EQ(m.activePool.size(), 15u);
    EXPECT_TRUE(m.inactivePool.empty());
    for (const auto& npc : m.activePool) {
        ASSERT_TRUE(npc->activeSelf());
        const float away =
            Horizontal(npc->transform().position(), p.marker->transform().position());
        // The ring runs from 40 to 80 m, and 15 m of slack on both sides allows 25 to 95.
        EXPECT_GE(away, 40.0f - 15.0f);
        EXPECT_LE(away, 80.0f + 15.0f);
        EXPECT_TRUE(npc->component<engine::NavMeshAgent>()->isOnNavMesh());
        EXPECT_FALSE(npc->component<NPCWander>()->isDead);
    }
    // Four more seconds, about eight ticks, during which pedestrians may be retired and placed
    // again but must come from the same 15 children.
    p.frames(200);
    EXPECT_EQ(root.childCount(), 15) << "no pedestrian is ever made or destroyed in play";
    EXPECT_EQ(m.activePool.size(), 15u);
}

TEST(PedestrianPool, RetiresOnlyBeyondTheDespawnDistanceAndPlacesThemAgain) {
    Plaza p;
    GameObject& still = p.Template("Still", 0.0f);  // standing pedestrians stay where put
    OptimizedNPCManager& m = p.Manager({&still});
    p.frames(26);
    ASSERT_EQ(m.activePool.size(), 15u);
    // References to the pedestrians themselves and not to pool entries, because retiring and
    // placing again changes the order of the pool.
    GameObject& stays = *m.activePool[3];
    GameObject& goes = *m.activePool[7];
    const Vector3 car = p.marker->transform().position();
    // Exactly 120 m is still kept and 120.1 m is retired, so the limit is exclusive. Speed 0
    // ensures that nobody walks across it before the tick.
    stays.transform().setPosition(car + Vector3{120.0f, 0, 0});
    goes.transform().setPosition(car + Vector3{0, 0, 120.1f});
    // One tick is enough for both steps: the far pedestrian is retired and placed on the ring
    // again, so the pool is already back at 15.
    p.frames(25);
    EXPECT_EQ(m.activePool.size(), 15u);
    EXPECT_NEAR(Horizontal(stays.transform().position(), car), 120.0f, 1e-3f);
    EXPECT_TRUE(goes.activeSelf());
    EXPECT_LE(Horizontal(goes.transform().position(), car), 95.0f) << "retired, then placed again";
    // Retiring took it out of its old slot and placing appended it, so it is now last. This tells
    // a real return to the pool from a mere move.
    EXPECT_EQ(m.activePool.back().get(), &goes);
}

TEST(PedestrianPool, NoTemplatesWarnsAndNoMeshNearTheCarPlacesNobody) {
    Plaza p;
    OptimizedNPCManager& empty = p.Manager({});
    EXPECT_TRUE(p.scene.engine().log().contains(engine::LogLevel::Warning,
                                                "OptimizedNPCManager: No NPC Prefabs assigned!"));
    EXPECT_EQ(empty.gameObject().childCount(), 0);
    // Ticks also have to run without trouble when the pool is empty.
    p.frames(30);

    GameObject& walker = p.Template("Walker");
    // At x = 2000 the ring lies far beyond the plaza's edge at 150, so no point on it can be
    // walked on.
    p.marker->transform().setPosition({2000, 0, 0});
    OptimizedNPCManager& m = p.Manager({&walker});
    // At least two ticks fail to place anybody. The pedestrians must stay in the inactive pool,
    // since the last check needs all 15 of them once the car is back.
    p.frames(60);
    EXPECT_TRUE(m.activePool.empty());
    EXPECT_EQ(m.inactivePool.size(), 15u);
    p.marker->transform().setPosition({0, 0, 0});
    p.frames(26);
    EXPECT_EQ(m.activePool.size(), 15u);
}

TEST(Pedestrian, WaypointsAreTheOnlyDestinationsAndWithoutThemARandomMeshPoint) {
    Plaza p;
    NPCWander& walker = p.Walker({10, 0, 10});
    GameObject& w1 = p.scene.Object("W1");
    GameObject& w2 = p.scene.Object("W2");
    w1.transform().setPosition({20, 0, 0});
    w2.transform().setPosition({-20, 0, 5});
    engine::NavMeshAgent& agent = *walker.agent;
    ASSERT_TRUE(agent.isOnNavMesh());
    // Set after waking, so the list is read whenever a destination is chosen and not stored at the
    // start.
    walker.waypoints = {engine::handleOf(w1.transform()), engine::handleOf(w2.transform())};
    // The choice is random, so it is repeated 30 times; a single point away from both waypoints
    // would fail the test.
    for (int i = 0; i < 30; ++i) {
        walker.SetNewDestination();
        const Vector3 d = agent.destination();
        EXPECT_LT(std::min(engine::Vector3::distance(d, {20, 0, 0}),
                           engine::Vector3::distance(d, {-20, 0, 5})),
                  1e-4f)
            << "random point (" << d.x << ", " << d.z << ")";
    }
    // Off the mesh it picks nothing until it is placed again.
    const Vector3 kept = agent.destination();
    // A disabled agent is not on the mesh, and the request must then leave the old destination
    // unchanged.
    agent.setEnabled(false);
    walker.SetNewDestination();
    EXPECT_EQ(agent.destination(), kept);
    agent.setEnabled(true);

    walker.waypoints.clear();
    walker.SetNewDestination();
    const Vector3 d = agent.destination();
    // Without waypoints the point is drawn near the walker, at most 60 m away, and its height has
    // to match the ground at 0.
    EXPECT_LE(engine::Vector3::distance(d, walker.transform().position()), 60.0f);
    EXPECT_NEAR(d.y, 0.0f, 0.3f) << "on the mesh";
}

TEST(Pedestrian, WalksWithItsAnimationThenWaitsThenWalksOn) {
    Plaza p;
    NPCWander& walker = p.Walker({20, 0, 0}, 2.0f);
    GameObject& w = p.scene.Object("Target");
    w.transform().setPosition({26, 0, 0});
    walker.waypoints = {engine::handleOf(w.transform())};
    // Equal limits remove the randomness from the wait, so the state after a given number of
    // frames is known.
    walker.minWaitTime = walker.maxWaitTime = 1.0f;
    walker.SetNewDestination();
    p.frames(10);
    ASSERT_TRUE(walker.agent->isOnNavMesh());
    EXPECT_NEAR(engine::Vector3::distance(walker.agent->destination(), {26, 0, 0}), 0.0f, 1e-3f);
    EXPECT_NEAR(walker.agent->velocity().magnitude(), 2.0f, 1e-3f);
    // The animator gets 1 at full walking speed although the agent moves at 2 m/s.
    EXPECT_NEAR(walker.animator->getFloat("Speed"), 1.0f, 1e-3f);
    EXPECT_FALSE(walker.isWaiting);
    p.scene.engine().time().setTimeScale(1.0f);
    // The target is 6 m away and the agent stops 0.5 m short, so about 5.5 m at 2 m/s take 2.75 s.
    // At 3.2 s in total it has arrived, and its wait of 1 s is not over.
    p.frames(150);  // 3 s: arrived
    EXPECT_TRUE(walker.isWaiting);
    EXPECT_FLOAT_EQ(walker.animator->getFloat("Speed"), 0.0f);

    // Retired while waiting: the wait dies with the object and the revival clears it.
    walker.gameObject().SetActive(false);
    walker.gameObject().SetActive(true);
    EXPECT_FALSE(walker.isWaiting);
    // A revived walker must have somewhere to go: a path being computed, a path in hand, or a
    // target so close that it already counts as reached.
    EXPECT_TRUE(walker.agent->pathPending() || walker.agent->hasPath() ||
                walker.agent->remainingDistance() <= walker.agent->stoppingDistance);
}

TEST(Pedestrian, CarsKnockItDownOnceAndOtherTouchesDoNothing) {
    struct Case {
        const char* tag;
        bool trigger;
        bool dies;
    };
    // The player's car kills through the trigger and through a collision, but a traffic car only
    // through the trigger. Another tag does nothing.
    const Case cases[] = {{"Player", true, true},
                          {"Traffic", true, true},
                          {"Untagged", true, false},
                          {"Player", false, true},
                          {"Traffic", false, false}};
    for (const Case& c : cases) {
        Plaza p;
        NPCWander& walker = p.Walker({5, 0, 0});
        auto hips = walker.ragdollRigidbodies.front();
        ASSERT_EQ(walker.ragdollRigidbodies.size(), 1u);
        // While alive the body is kinematic, so the animation moves it and physics does not.
        EXPECT_TRUE(hips->body().isKinematic()) << "alive: the ragdoll is off";
        engine::physics::ColliderComponent& other = p.Toucher(c.tag, {1, 0, 0});
        if (c.trigger) {
            walker.OnTriggerEnter(other);
        } else {
            // Built by hand with a contact at x = 4, nearer to the walker than the car at x = 1,
            // because a collision pushes from the contact point and a trigger from the other
            // object's position.
            engine::physics::CollisionData hit;
            hit.collider = &other;
            hit.gameObject = &other.gameObject();
            engine::physics::CollisionContact contact;
            contact.point = {4, 0, 0};
            hit.contacts.push_back(contact);
            walker.OnCollisionEnter(hit);
        }
        const std::string what = std::string(c.tag) + (c.trigger ? " trigger" : " collision");
        EXPECT_EQ(walker.isDead, c.dies) << what;
        if (!c.dies) {
            continue;
        }
        // Agent, animator and main collider all have to stop, or they would keep steering the body
        // that the ragdoll now moves. The ragdoll's own box comes on instead.
        EXPECT_FALSE(walker.agent->enabled());
        EXPECT_FALSE(walker.animator->enabled());
        EXPECT_FALSE(walker.mainCollider->enabled());
        EXPECT_TRUE(
            walker.gameObject().childAt(0).component<engine::physics::BoxCollider>()->enabled());
        EXPECT_FALSE(hips->body().isKinematic());
        EXPECT_TRUE(hips->body().useGravity());
        // Pushed away from the hit along x, lifted: (1, 0.5, 0) x 50 on 10 kg.
        // Pushed away from the hit, lifted: (dx, 0.5, dz) x 50 on 10 kg.
        const Vector3 from = c.trigger ? Vector3{1, 0, 0} : Vector3{4, 0, 0};
        const Vector3 away = (walker.transform().position() - from).normalized();
        const Vector3 v = hips->body().velocity();
        EXPECT_NEAR(v.x, away.x * 5.0f, 1e-3f) << what;
        EXPECT_NEAR(v.y, 2.5f, 1e-3f) << what;
        EXPECT_NEAR(v.z, 0.0f, 1e-3f) << what;
        // Walker and hit lie on the same line along x, so nearly the whole 5 must go that way;
        // this guards against a direction that agrees with itself but is wrong.
        EXPECT_GT(v.x, 4.8f);

        // A second push would add up to 5 more to the speed along x.
        walker.OnTriggerEnter(other);
        EXPECT_NEAR(hips->body().velocity().x, v.x, 1e-4f) << "already dead: no second push";
    }
}

TEST(Pedestrian, APushWithNothingToComeFromGoesStraightUp) {
    Plaza p;
    NPCWander& walker = p.Walker({5, 0, 0});
    // Placed beside the walker on purpose: if its position were used in place of the missing
    // contact, the push would have a part along x.
    engine::physics::ColliderComponent& other = p.Toucher("Player", {0, 0, 0});
    engine::physics::CollisionData hit;
    hit.collider = &other;
    walker.OnCollisionEnter(hit);
    ASSERT_TRUE(walker.isDead);
    const Vector3 v = walker.ragdollRigidbodies.front()->body().velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    // Straight up takes the full push, 50 / 10 kg = 5, and not the 2.5 that is the lift of a
    // sideways push.
    EXPECT_NEAR(v.y, 5.0f, 0.05f);
}

TEST(ShippedWorld, ThePlazaKeepsFifteenPedestriansAroundTheCarAndTheWorldTemplatesLoadCleanly) {
    Plaza p;
    engine::Engine& e = p.engine();
    for (const char* path : {"World/PedestrianPlaza", "World/Props", "World/WorldTriggers",
                             "Misc/OffroadParent", "Misc/EngineCrashedSmoke", "CashParents/0"}) {
        engine::Handle<GameObject> t = e.resources().loadObject(path);
        // Checked before the next line dereferences it. The copies go to z = 600, well outside the
        // test's own plaza, which ends at 150, so pedestrians found there stand on the loaded
        // ground.
        ASSERT_TRUE(t) << path;
        e.instantiate(*t, {0, 0, 600}, engine::Quaternion::identity());
    }
    p.marker->transform().setPosition({0, 0, 600});
    // Gives the loaded objects time to wake and run, so that errors and warnings from their first
    // frames are counted as well.
    p.frames(30);
    EXPECT_EQ(e.log().count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(e.log().count(engine::LogLevel::Warning), 0u);
    GameObject* manager = e.findByName("OptimizedNPCManager").get();
    ASSERT_NE(manager, nullptr);
    auto& npcs = *manager->component<OptimizedNPCManager>();
    // The loaded manager has no link to this test's marker, so it is set here; the 30 frames after
    // it are 0.6 s, enough for one tick.
    npcs.playerTransform = engine::handleOf(p.marker->transform());
    p.frames(30);
    EXPECT_EQ(npcs.activePool.size(), 15u);
    for (const auto& npc : npcs.activePool) {
        const Vector3 at = npc->transform().position();
        // Half the plaza's width plus half a metre of slack, measured from its centre at z = 600.
        EXPECT_LE(std::abs(at.x), 100.5f);
        EXPECT_LE(std::abs(at.z - 600.0f), 100.5f) << "on the plaza";
    }
    GameObject* far = e.findByName("FarFromPedestrians").get();
    ASSERT_NE(far, nullptr);
    // Samples the mesh around the marker object with a radius of 300 m. A miss means that a car
    // standing there would have no place for pedestrians nearby.
    EXPECT_FALSE(
        engine::mediaOf(e).navigation().samplePosition(far->transform().position(), 300.0f).hit)
        << "no walkable ground within 300 m";
}

}  // namespace
}  // namespace driving_test
