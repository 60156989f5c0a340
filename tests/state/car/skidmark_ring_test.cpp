/*
 * Lays marks in a ring and builds a mesh from them, without a scene or a renderer. Each call
 * returns the index of the new mark, and the caller passes it back as the previous index to
 * continue that trail, or -1 to start another. BuildMesh then emits one quad of four vertices and
 * six triangle indices per surviving link between two marks. The ring does not know which wheel a
 * mark belongs to; the indices held by the callers keep the trails apart.
 */
#include "state/car/skidmark_ring.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

// Compares by component with a tolerance, because the sideways and upward offsets carry float
// rounding.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(SkidmarkRing, TwoLinkedMarksMakeOneQuad) {
    SkidmarkRing ring;
    EXPECT_EQ(ring.AddSkidMark({0, 0, 0}, Vector3::up(), 0.8f, -1), 0);
    SkidmarkMeshData mesh;
    ring.BuildMesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());  // a fresh trail draws nothing until its second mark

    EXPECT_EQ(ring.AddSkidMark({0, 0, 1}, Vector3::up(), 1.7f, 0), 1);
    // The intensity of 1.7 was capped at 1 when the mark was stored.
    EXPECT_FLOAT_EQ(ring.section(1).intensity, 1.0f);
    ring.BuildMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // Each mark is widened by 0.1375 to both sides of the travel direction and lifted 0.02 along
    // the normal. The first mark had no direction when it was laid, yet its corners are spread too
    // once the second mark supplies one.
    ExpectNear(mesh.vertices[0], {-0.1375f, 0.02f, 0.0f});
    ExpectNear(mesh.vertices[1], {0.1375f, 0.02f, 0.0f});
    ExpectNear(mesh.vertices[2], {-0.1375f, 0.02f, 1.0f});
    ExpectNear(mesh.vertices[3], {0.1375f, 0.02f, 1.0f});
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 2, 1, 2, 3, 1}));
    ASSERT_EQ(mesh.colors.size(), 4u);
    // This corner lies on the older mark, laid at 0.8, but its alpha is 1: the whole quad takes
    // the newer mark's intensity.
    EXPECT_FLOAT_EQ(mesh.colors[0].a, 1.0f);
    EXPECT_FLOAT_EQ(mesh.colors[0].r, 0.0f);
    EXPECT_EQ(mesh.uv.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.uv[3].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.tangents[0].w, 1.0f);
    EXPECT_FLOAT_EQ(mesh.tangents[0].x, -1.0f);
    ExpectNear(mesh.normals[2], Vector3::up());
}

TEST(SkidmarkRing, NegativeIntensityLaysNothing) {
    SkidmarkRing ring;
    EXPECT_EQ(ring.AddSkidMark({0, 0, 0}, Vector3::up(), -0.1f, -1), -1);
    EXPECT_EQ(ring.numMarks(), 0);
    // Zero is still a valid intensity and uses up index 0; only values below it are refused.
    EXPECT_EQ(ring.AddSkidMark({0, 0, 0}, Vector3::up(), 0.0f, -1), 0);
}

// Two marks on one spot give no travel direction to widen across. The quad is still emitted, but
// its left and right corners coincide.
TEST(SkidmarkRing, MarksOnTheSameSpotHaveZeroWidth) {
    SkidmarkRing ring;
    ring.AddSkidMark({1, 0, 1}, Vector3::up(), 1.0f, -1);
    ring.AddSkidMark({1, 0, 1}, Vector3::up(), 1.0f, 0);
    SkidmarkMeshData mesh;
    ring.BuildMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ExpectNear(mesh.vertices[0], mesh.vertices[1]);
}

TEST(SkidmarkRing, OldMarksLeaveTheRing) {
    SkidmarkRing ring;
    int last = -1;
    for (int i = 0; i < 1030; ++i) {
        last = ring.AddSkidMark({0, 0, i * 0.1f}, Vector3::up(), 0.5f, last);
    }
    // The returned index keeps counting past the ring's size, so it is not a slot number. 1030
    // linked marks would make 1029 quads if none were dropped; 1022 remain.
    EXPECT_EQ(last, 1029);
    SkidmarkMeshData mesh;
    ring.BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 1022u * 4u);
    EXPECT_EQ(mesh.triangles.size(), 1022u * 6u);
}

TEST(SkidmarkRing, TrailsAreSeparate) {
    SkidmarkRing ring;
    int left = ring.AddSkidMark({-1, 0, 0}, Vector3::up(), 1.0f, -1);
    int right = ring.AddSkidMark({1, 0, 0}, Vector3::up(), 1.0f, -1);
    left = ring.AddSkidMark({-1, 0, 1}, Vector3::up(), 1.0f, left);
    right = ring.AddSkidMark({1, 0, 1}, Vector3::up(), 1.0f, right);
    ring.AddSkidMark({5, 0, 5}, Vector3::up(), 1.0f, -1);  // a new trail
    SkidmarkMeshData mesh;
    ring.BuildMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ExpectNear(mesh.vertices[0], {-1.1375f, 0.02f, 0.0f});
    // The second quad belongs to the right trail, so its left edge is at 1 - 0.1375 = 0.8625. The
    // lone fifth mark adds no vertices.
    ExpectNear(mesh.vertices[4], {0.8625f, 0.02f, 0.0f});
}

// A previous index that names no laid mark (below -1, or not laid yet) starts a new trail
// instead of linking to a slot outside the ring or to an empty one.
TEST(SkidmarkRing, AnIndexOfNoLaidMarkStartsATrail) {
    // Only index 0 has been laid when these are passed. The value 1 is the index the new mark
    // itself is about to get, so accepting it would link the mark to itself.
    for (const int bad : {-5, -1000, 1, 7, 5000}) {
        SkidmarkRing ring(8);
        ASSERT_EQ(ring.AddSkidMark({0, 0, 0}, Vector3::up(), 0.5f, -1), 0);
        EXPECT_EQ(ring.AddSkidMark({0, 0, 1}, Vector3::up(), 0.5f, bad), 1) << bad;
        EXPECT_EQ(ring.section(1).lastIndex, -1) << bad;
        SkidmarkMeshData mesh;
        ring.BuildMesh(mesh);
        EXPECT_TRUE(mesh.vertices.empty()) << bad;
        // The trail it starts continues as usual.
        EXPECT_EQ(ring.AddSkidMark({0, 0, 2}, Vector3::up(), 0.5f, 1), 2);
        ring.BuildMesh(mesh);
        EXPECT_EQ(mesh.vertices.size(), 4u) << bad;
    }
}

}  // namespace
