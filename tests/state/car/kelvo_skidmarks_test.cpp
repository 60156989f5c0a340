#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace car_test
