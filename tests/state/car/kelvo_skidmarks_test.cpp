#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/media/render/mesh.h"
#include "engine/media/render/renderer.h"
#include "state/car/kelvo_skidmarks.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

using engine::Vector3;

struct SkidmarkFixture {
    CarScene scene;
    Kelvo_Skidmarks* marks = nullptr;
    engine::MeshFilter* filter = nullptr;

    SkidmarkFixture() {
        engine::GameObject& o = scene.engine().createObject("Skidmarks");
        o.transform().setPosition({5.0f, 1.0f, -3.0f});
        filter = &o.AddComponent<engine::MeshFilter>();
        marks = &o.AddComponent<Kelvo_Skidmarks>();
    }
    std::vector<Vector3> vertices() { return filter->mesh()->vertices(); }
};

TEST(KelvoSkidmarks, MarksBecomeQuadsAfterTheFrame) {
    SkidmarkFixture f;
    f.scene.frames(1);
    EXPECT_EQ(f.marks->transform().position(), Vector3());  // moved to the origin on start

    EXPECT_EQ(f.marks->AddSkidMark({0, 0, 0}, Vector3::up(), 0.8f, -1), 0);
    EXPECT_EQ(f.marks->AddSkidMark({0, 0, 1}, Vector3::up(), 1.7f, 0), 1);
    EXPECT_EQ(f.marks->skidmarks.section(1).intensity, 1.0f);
    EXPECT_EQ(f.marks->AddSkidMark({0, 0, 2}, Vector3::up(), -0.1f, 1), -1);
    EXPECT_EQ(f.marks->numMarks(), 2);
    EXPECT_TRUE(f.vertices().empty());

    f.scene.frames(1);
    const std::vector<Vector3> expected = {{-0.1375f, 0.02f, 0.0f},
                                           {0.1375f, 0.02f, 0.0f},
                                           {-0.1375f, 0.02f, 1.0f},
                                           {0.1375f, 0.02f, 1.0f}};
    const std::vector<Vector3> vertices = f.vertices();
    ASSERT_EQ(vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(vertices[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(vertices[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(vertices[i].z, expected[i].z, 1e-5f) << i;
    }
    EXPECT_EQ(f.filter->mesh()->triangles(), (std::vector<int>{0, 2, 1, 2, 3, 1}));
    EXPECT_FALSE(f.marks->updated);
    // The other streams: the quad's colour carries the newer mark's intensity as alpha.
    const SkidmarkMeshData data = f.marks->meshData();
    ASSERT_EQ(data.colors.size(), 4u);
    EXPECT_EQ(data.colors[3], engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(data.normals[0], Vector3::up());
    EXPECT_EQ(data.uv[3], engine::Vector2(1.0f, 1.0f));
}

TEST(KelvoSkidmarks, ALongTrailKeepsTheNewestMarksOnly) {
    SkidmarkFixture f;
    f.scene.frames(1);
    int last = -1;
    for (int i = 0; i < 1030; ++i) {
        last = f.marks->AddSkidMark({0.0f, 0.0f, 0.1f * static_cast<float>(i)}, Vector3::up(), 0.5f,
                                    last);
    }
    f.scene.frames(1);
    EXPECT_EQ(f.vertices().size(), 1022u * 4u);
}

// Marks laid frame by frame, as a slipping wheel lays them: each frame's mesh has exactly the
// triangles of its quads, also once the ring is full and old links fall out of it.
TEST(KelvoSkidmarks, TrianglesFollowTheQuadsFrameByFrame) {
    SkidmarkFixture f;
    f.scene.frames(1);
    struct Case {
        int marks;          // added this frame
        bool newTrail;      // the first of them starts a trail
        std::size_t quads;  // in the mesh after the frame
    };
    const Case cases[] = {
        {1, true, 0},
        {3, false, 3},
        {1000, false, 1003},
        // The link from the ring's oldest mark goes once the ring is full.
        {20, false, 1022},
        // A new trail takes the oldest slot and links to nothing; one more old link goes.
        {1, true, 1021},
        {2, false, 1021},
    };
    int last = -1;
    float z = 0.0f;
    for (const Case& c : cases) {
        for (int i = 0; i < c.marks; ++i) {
            z += 0.1f;
            const int previous = (c.newTrail && i == 0) ? -1 : last;
            last = f.marks->AddSkidMark({0.0f, 0.0f, z}, Vector3::up(), 0.5f, previous);
        }
        f.scene.frames(1);
        const std::shared_ptr<engine::Mesh> mesh = f.filter->mesh();
        ASSERT_EQ(mesh->vertexCount(), static_cast<int>(c.quads * 4)) << c.marks;
        EXPECT_EQ(mesh->triangles(), SkidmarkTriangles(c.quads)) << c.marks;
    }
    EXPECT_EQ(SkidmarkTriangles(2), (std::vector<int>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}));
}

// The mesh is rebuilt once in a frame that added marks, however many, and not at all in a
// frame that added none.
TEST(KelvoSkidmarks, MeshIsRebuiltOnlyInFramesWithNewMarks) {
    SkidmarkFixture f;
    f.scene.frames(1);
    const std::shared_ptr<engine::Mesh> mesh = f.filter->mesh();
    const int start = mesh->boundsRecalculations();
    int last = -1;
    for (int i = 0; i < 5; ++i) {
        last = f.marks->AddSkidMark({0.0f, 0.0f, static_cast<float>(i)}, Vector3::up(), 0.5f, last);
    }
    f.scene.frames(1);
    EXPECT_EQ(mesh->boundsRecalculations(), start + 1);
    f.scene.frames(3);
    EXPECT_EQ(mesh->boundsRecalculations(), start + 1);
    EXPECT_EQ(mesh->vertexCount(), 16);
    // A refused mark (negative intensity) is no reason to rebuild.
    EXPECT_EQ(f.marks->AddSkidMark({0.0f, 0.0f, 9.0f}, Vector3::up(), -1.0f, last), -1);
    f.scene.frames(1);
    EXPECT_EQ(mesh->boundsRecalculations(), start + 1);
}

}  // namespace
}  // namespace car_test
