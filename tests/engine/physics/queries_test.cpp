/*
 * Asks a world what rays, swept spheres and overlap spheres meet, and which point of a collider is
 * nearest, then compares the answers with distances worked out from the shapes. No test steps the
 * world: shapes are placed by their poses and queried straight away, so gravity moves nothing.
 * Filters narrow a query by trigger, layer or body, and several tests repeat one query with a
 * stricter filter to uncover the next collider behind. A reused hit record is overwritten by each
 * query, even by one that misses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/world.h"

namespace engine::physics {
namespace {

// Seen from above at the origin, the surfaces come in the order trigger (top at y = 5), car box
// (2.5) and ground (0), so each filter exposes the next one down. The world must stay the first
// member: the initialisers below it call into it, and it has to outlive what they create.
struct Scene {
    World world;
    std::unique_ptr<Collider> ground = world.createCollider(BoxShape{{0, -0.5f, 0}, {100, 1, 100}});
    std::unique_ptr<Body> car = world.createBody(1000.0f);
    std::unique_ptr<Collider> carBox = world.createCollider(BoxShape{{}, {2, 1, 4}});
    std::unique_ptr<Collider> trigger = world.createCollider(BoxShape{{}, {6, 6, 6}});

    Scene() {
        carBox->attach(car.get());
        car->setPose({0, 2, 0}, Quaternion::identity());
        trigger->setTrigger(true);
        trigger->setPose({0, 2, 0}, Quaternion::identity());
    }
};

// From y = 10 the three surfaces lie 5, 7.5 and 10 m away, so the distance or height of a hit
// identifies the collider as well as the pointer does.
TEST(QueriesTest, RaycastTakesTheNearestHitThatPassesTheFilter) {
    Scene s;
    RaycastHit hit;
    // Unfiltered: the trigger's top face comes first.
    ASSERT_TRUE(s.world.raycast({0, 10, 0}, Vector3::down(), 20, hit));
    EXPECT_EQ(hit.collider, s.trigger.get());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);

    QueryFilter noTriggers;
    noTriggers.includeTriggers = false;
    ASSERT_TRUE(s.world.raycast({0, 10, 0}, Vector3::down(), 20, hit, noTriggers));
    EXPECT_EQ(hit.collider, s.carBox.get());
    EXPECT_EQ(hit.body, s.car.get());
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    QueryFilter notTheCar = noTriggers;
    notTheCar.ignoreBody = s.car.get();
    ASSERT_TRUE(s.world.raycast({0, 10, 0}, Vector3::down(), 20, hit, notTheCar));
    EXPECT_EQ(hit.collider, s.ground.get());
    // The ground was never attached to a body, so the hit names a collider but no body; callers
    // have to allow for null here.
    EXPECT_EQ(hit.body, nullptr);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);

    // The ground is 10 m away and the ray ends after 5. The record still holds the ground from the
    // query before, so the null collider afterwards shows that a miss clears it.
    EXPECT_FALSE(s.world.raycast({0, 10, 0}, Vector3::down(), 5, hit, notTheCar));
    EXPECT_EQ(hit.collider, nullptr);
}

// Turned by 45 degrees, a cube with half size 1 reaches sqrt(2) = 1.414 towards the ray and to
// either side. The ray therefore arrives after 8.586 m, one at x = 1.5 passes by, and one of
// length 8 stops short.
TEST(QueriesTest, RaysAgainstTurnedBoxesHitTheRightFace) {
    World world;
    auto box = world.createCollider(BoxShape{{}, {2, 2, 2}});
    box->setPose({0, 0, 10}, Quaternion::euler(0, 45, 0));
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, Vector3::forward(), 20, hit));
    // The corner faces the ray: it arrives sqrt(2) before the centre.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 1e-4f);
    // The ray strikes the edge where two faces meet, so either normal is a right answer and the
    // sign of x is left open; z must still point back at the ray.
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-4f);
    EXPECT_LT(hit.normal.z, 0.0f);
    // Grazing past the corner misses; starting inside sees nothing.
    EXPECT_FALSE(world.raycast({1.5f, 0, 0}, Vector3::forward(), 20, hit));
    EXPECT_FALSE(world.raycast({0, 0, 10}, Vector3::forward(), 20, hit));
    // Only a hit within the length counts.
    EXPECT_FALSE(world.raycast({0, 0, 0}, Vector3::forward(), 8, hit));
}

TEST(QueriesTest, LayerMaskSkipsLayers) {
    Scene s;
    s.carBox->setLayer(9);
    QueryFilter filter;
    filter.includeTriggers = false;
    // Each bit of the mask admits one layer. Clearing bit 9 hides the car box and leaves the other
    // layers visible; with triggers left out too, the ray runs on to the ground.
    filter.layerMask = ~(1u << 9);
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({0, 10, 0}, Vector3::down(), 20, hit, filter));
    EXPECT_EQ(hit.collider, s.ground.get());
}

TEST(QueriesTest, RaycastAllAndLinecast) {
    Scene s;
    // The order of the returned hits is not relied on, so the colliders are gathered and counted
    // instead of compared by position.
    auto hits = s.world.raycastAll({0, 10, 0}, Vector3::down(), 20);
    std::vector<Collider*> seen;
    for (const RaycastHit& h : hits) {
        seen.push_back(h.collider);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), s.ground.get()), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), s.carBox.get()), 1);
    EXPECT_GE(std::count(seen.begin(), seen.end(), s.trigger.get()), 1);

    RaycastHit hit;
    // A line is given by its two end points, so no direction or length is needed. At y = 2 it
    // crosses the trigger and the car; at y = 20 it runs above everything.
    EXPECT_TRUE(s.world.linecast({10, 2, 0}, {-10, 2, 0}, hit));
    EXPECT_FALSE(s.world.linecast({10, 20, 0}, {-10, 20, 0}, hit));
}

TEST(QueriesTest, SphereCastAllAndOverlapSphere) {
    Scene s;
    QueryFilter filter;
    filter.includeTriggers = false;
    // A sphere passing just beside the car's side still meets it.
    auto hits = s.world.sphereCastAll({1.3f, 2, -10}, 0.5f, Vector3::forward(), 20, filter);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().collider, s.carBox.get());
    // The sphere's centre passes 0.3 m outside the car's side, so with radius 0.5 it touches the
    // corner edge at z = -2 while still sqrt(0.25 - 0.09) = 0.4 m short of it: 10 - 2 - 0.4 = 7.6
    // m of travel.
    EXPECT_NEAR(hits.front().distance, 10.0f - 2.0f - std::sqrt(0.25f - 0.09f), 0.05f);

    auto near = s.world.overlapSphere({0, 2, 2.5f}, 1.0f, filter);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near.front(), s.carBox.get());
    EXPECT_TRUE(s.world.overlapSphere({0, 20, 0}, 1.0f).empty());
    // The sphere lies wholly inside the trigger without touching its faces, so an overlap counts
    // the volume and not just the surface. Its lowest point is y = 1, clear of the ground.
    auto all = s.world.overlapSphere({0, 2, 0}, 1.0f);
    EXPECT_EQ(all.size(), 2u);  // the car's box and the trigger

    // Leaving out the car's own body leaves nothing but the trigger, when asked for.
    filter.ignoreBody = s.car.get();
    EXPECT_TRUE(
        s.world.sphereCastAll({1.3f, 2, -10}, 0.5f, Vector3::forward(), 20, filter).empty());
    EXPECT_TRUE(s.world.overlapSphere({0, 2, 2.5f}, 1.0f, filter).empty());
    // The trigger belongs to no body, so ignoring the car's body does not hide it once triggers
    // are let in again.
    filter.includeTriggers = true;
    auto onlyTrigger = s.world.overlapSphere({0, 2, 0}, 1.0f, filter);
    ASSERT_EQ(onlyTrigger.size(), 1u);
    EXPECT_EQ(onlyTrigger.front(), s.trigger.get());
}

TEST(QueriesTest, MeshAndHeightFieldAnswerRays) {
    World world;
    MeshShape ramp;
    ramp.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    // Both triangles wind the same way, with the cross product of their edges pointing up. The ray
    // at (5, 5) lands exactly on the diagonal they share and must not slip through between them.
    ramp.triangles = {0, 2, 1, 1, 2, 3};
    auto mesh = world.createCollider(ramp);
    mesh->setPose({0, 1, 0}, Quaternion::identity());
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({5, 5, 5}, Vector3::down(), 10, hit));
    EXPECT_EQ(hit.collider, mesh.get());
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);

    HeightFieldShape field;
    field.columns = 3;
    field.rows = 3;
    // Samples stand 10 m apart and the raised one is the middle of nine. The pose places the
    // field's low corner, not its centre, so the peak is found at (110, 110) in the world.
    field.heights = {0, 0, 0, 0, 2, 0, 0, 0, 0};
    field.sizeX = 20;
    field.sizeZ = 20;
    auto terrain = world.createCollider(field);
    terrain->setPose({100, 0, 100}, Quaternion::identity());
    ASSERT_TRUE(world.raycast({110, 10, 110}, Vector3::down(), 20, hit));
    EXPECT_EQ(hit.collider, terrain.get());
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    ASSERT_TRUE(world.raycast({101, 10, 101}, Vector3::down(), 20, hit));
    // Near the low corner: at most a tenth of the way up, whichever way the cell is split.
    EXPECT_GE(hit.point.y, -1e-3f);
    // One metre in from the corner along both axes, the height is 0.2 if the cell's diagonal runs
    // to the peak and 0 if it runs across, so both ends of that range are accepted.
    EXPECT_LE(hit.point.y, 0.2f + 1e-3f);
}

// Heights are stored row after row, with x running inside a row. Unequal column and row counts
// make a swapped reading show: six samples as three columns give a slope along z, as two columns
// one along x. Each field is a plain slope, so the split of the cells does not matter, and a probe
// at z = 1 of 10 expects 3 x 0.1 = 0.3.
TEST(QueriesTest, HeightFieldRowsRunAlongZAndColumnsAlongX) {
    struct Case {
        const char* name;
        int columns;
        int rows;
        std::vector<float> heights;
        Vector3 probe;  // in the field's frame (10 by 10 metres)
        float expected;
    } cases[] = {
        {"rising along z, near edge", 3, 2, {0, 0, 0, 3, 3, 3}, {7, 0, 1}, 0.3f},
        {"rising along z, far edge", 3, 2, {0, 0, 0, 3, 3, 3}, {2, 0, 9}, 2.7f},
        {"rising along x, near edge", 2, 3, {0, 4, 0, 4, 0, 4}, {1, 0, 8}, 0.4f},
        {"rising along x, far edge", 2, 3, {0, 4, 0, 4, 0, 4}, {9, 0, 3}, 3.6f},
    };
    for (const Case& c : cases) {
        World world;
        HeightFieldShape field;
        field.columns = c.columns;
        field.rows = c.rows;
        field.heights = c.heights;
        field.sizeX = 10;
        field.sizeZ = 10;
        auto terrain = world.createCollider(field);
        terrain->setPose({-50, 1, 20}, Quaternion::identity());
        RaycastHit hit;
        ASSERT_TRUE(world.raycast(Vector3{-50, 20, 20} + c.probe, Vector3::down(), 40, hit))
            << c.name;
        EXPECT_NEAR(hit.point.y, 1.0f + c.expected, 1e-3f) << c.name;
    }
}

// Expected points are worked out around the origin. The turned cube's face lies 1 m out along the
// diagonal, hence (0.707, 0, 0.707); a point inside is returned unchanged; and the capsule's
// height of 3 includes its caps, so along z it ends at 1.5 and its straight part spans -1 to 1.
TEST(QueriesTest, ClosestPointOfTurnedAndOffsetShapes) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        ColliderShape shape;
        Quaternion rotation;
        Vector3 probe;
        Vector3 expected;
    } cases[] = {
        {"turned box, off a face",
         BoxShape{{}, {2, 2, 2}},
         Quaternion::euler(0, 45, 0),
         {3, 0, 3},
         {h, 0, h}},
        {"turned box, inside",
         BoxShape{{}, {2, 2, 2}},
         Quaternion::euler(0, 45, 0),
         {0.2f, 0.5f, 0},
         {0.2f, 0.5f, 0}},
        {"offset sphere",
         SphereShape{{0, 1, 0}, 1.0f},
         Quaternion::identity(),
         {0, 5, 0},
         {0, 2, 0}},
        {"capsule, past its cap",
         CapsuleShape{{}, 0.5f, 3.0f, 2},
         Quaternion::identity(),
         {0, 0, 5},
         {0, 0, 1.5f}},
        {"capsule, beside it",
         CapsuleShape{{}, 0.5f, 3.0f, 2},
         Quaternion::identity(),
         {2, 0, 0.5f},
         {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        World world;
        auto collider = world.createCollider(c.shape);
        collider->setPose({10, 0, 0}, c.rotation);
        const Vector3 offset{10, 0, 0};
        EXPECT_TRUE(
            approximately(collider->closestPoint(c.probe + offset), c.expected + offset, 1e-4f))
            << c.name;
    }
}

// A pose with one bad component is dropped as a whole and the collider stays where it was. The
// first ray goes down at (20, 20), outside the trigger, and finds the ground still at 0; the
// second finds the car box still at 2.5.
TEST(QueriesTest, NonFinitePlacementsAreRefused) {
    Scene s;
    const float nan = std::nanf("");
    s.ground->setPose({nan, 0, 0}, Quaternion::identity());
    s.carBox->setLocalPose({0, nan, 0}, Quaternion::identity());
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({20, 10, 20}, Vector3::down(), 20, hit));
    EXPECT_EQ(hit.collider, s.ground.get());
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    QueryFilter solid;
    solid.includeTriggers = false;
    ASSERT_TRUE(s.world.raycast({0, 10, 0}, Vector3::down(), 20, hit, solid));
    EXPECT_EQ(hit.collider, s.carBox.get());
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
}

TEST(QueriesTest, DamagedMeshDataDoesNotCrash) {
    World world;
    MeshShape broken;
    broken.vertices = {{0, 0, 0}, {1, 0, 0}};
    broken.triangles = {0, 1, 7};
    auto mesh = world.createCollider(broken);
    auto empty = world.createCollider(MeshShape{});
    RaycastHit hit;
    // The result is left unchecked: an index past the two vertices and a mesh without any only
    // have to get through creation and a query.
    world.raycast({0, 5, 0}, Vector3::down(), 10, hit);

    // A non-finite vertex: the rest of the mesh still stands as its hull.
    const float nan = std::nanf("");
    MeshShape spoilt;
    spoilt.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {4, 0, 4}, {nan, 9, 0}};
    // The last triangle uses the non-finite vertex. The four sound corners span a flat square at y
    // = 0, so the ray through its middle must land there and not be lifted towards the spoilt
    // vertex's height of 9.
    spoilt.triangles = {0, 2, 1, 1, 2, 3, 0, 4, 1};
    auto floor = world.createCollider(spoilt);
    floor->setPose({20, 0, 0}, Quaternion::identity());
    ASSERT_TRUE(world.raycast({22, 5, 2}, Vector3::down(), 10, hit));
    EXPECT_EQ(hit.collider, floor.get());
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
}

TEST(QueriesTest, SharedMaterialIsComparedByIdentity) {
    World world;
    auto dirt = std::make_shared<PhysicMaterial>();
    dirt->setName("dirt");
    // A copy with equal contents but another address. Comparing shared pointers compares
    // addresses, so a surface found by a ray can be recognised only if the collider hands back the
    // very material it was given.
    auto lookalike = std::make_shared<PhysicMaterial>(*dirt);
    auto road = world.createCollider(BoxShape{{}, {10, 1, 10}});
    road->setSharedMaterial(dirt);
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 5, 0}, Vector3::down(), 10, hit));
    EXPECT_EQ(hit.collider->sharedMaterial(), dirt);
    EXPECT_NE(hit.collider->sharedMaterial(), lookalike);
}

}  // namespace
}  // namespace engine::physics
