/*
 * Checks generated primitive meshes and the data rules of a mesh. The primitives run through one
 * table, comparing bounds with the requested size and normals with the outward direction. The
 * other tests build a three-vertex mesh by hand and look at what comes back after writes, reads
 * and copies. No engine or content is needed, so a failure here points at the mesh code itself.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/media/render/mesh.h"

namespace engine {
namespace {

// Solids from content must face outwards (the plane up) and fill the size they were given.
TEST(PrimitiveMesh, FacesPointOutwardsAndBoundsMatchTheSize) {
    struct Case {
        const char* name;
        std::function<Mesh()> make;
        Vector3 size;
    };
    const Case cases[] = {
        {"box",
         [] {
             return makeBoxMesh({2, 1, 4});
         },
         {2, 1, 4}},
        {"plane", [] { return makePlaneMesh(3, 5); }, {3, 0, 5}},
        {"cylinder", [] { return makeCylinderMesh(0.5f, 2, 16); }, {1, 2, 1}},
        {"sphere", [] { return makeSphereMesh(1.5f, 16); }, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        const Mesh mesh = c.make();
        EXPECT_NEAR((mesh.bounds().size() - c.size).magnitude(), 0.0f, 1e-3f) << c.name;
        EXPECT_NEAR(mesh.bounds().center.magnitude(), 0.0f, 1e-3f) << c.name;
        const auto vertices = mesh.vertices();
        ASSERT_EQ(mesh.normals().size(), vertices.size()) << c.name;
        EXPECT_EQ(mesh.triangles().size() % 3, 0u) << c.name;
        // Marks the vertices some triangle refers to; a vertex outside every triangle has no face
        // to take a normal from, so its normal is not judged.
        std::vector<bool> used(vertices.size(), false);
        for (int index : mesh.triangles()) {
            used[static_cast<std::size_t>(index)] = true;
        }
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            // The bounds check above puts the centre at the origin, so a solid's vertex position
            // also points outwards: a box corner (1, 0.5, 2) with normal (1, 0, 0) gives 1. The
            // plane lies in y = 0, where that product would be 0, so it is compared with up.
            const Vector3 outward = c.size.y == 0.0f ? Vector3::up() : vertices[i];
            if (!used[i]) {
                continue;  // a seam copy at a pole
            }
            EXPECT_GT(Vector3::dot(mesh.normals()[i], outward), 0.0f) << c.name << " vertex " << i;
        }
    }
}

TEST(MeshData, VerticesAreCopiesAndBadTrianglesAreLeftOut) {
    // The second triangle names vertex 7 of a three-vertex mesh. Normals must come from the first
    // alone, which is enough for unit length at vertex 0.
    Mesh mesh("Panel", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1, 0, 7, 1});
    auto copy = mesh.vertices();
    copy[0] = {5, 5, 5};
    EXPECT_EQ(mesh.vertices()[0], Vector3(0, 0, 0));
    mesh.recalculateNormals();
    EXPECT_EQ(mesh.normalRecalculations(), 1);
    ASSERT_EQ(mesh.normals().size(), 3u);
    EXPECT_NEAR(mesh.normals()[0].magnitude(), 1.0f, 1e-5f);
}

// A drawing cache re-uploads a mesh when its revision moves: every stream a game writes (the
// dents' vertices, the skidmarks' colours) must move it, and reading must not.
TEST(MeshData, EveryWriteMovesTheRevisionAndCopiesKeepTheStreams) {
    Mesh mesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    int last = mesh.revision();
    const std::function<void()> writes[] = {
        [&] {
            mesh.setVertices({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}});
        },
        [&] {
            mesh.setTriangles({0, 2, 1});
        },
        [&] {
            mesh.setNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
        },
        [&] {
            mesh.setColors({Color(1, 1, 1, 0.5f), Color::white(), Color::white()});
        },
        [&] {
            mesh.setUv({{0, 0}, {1, 0}, {0, 1}});
        },
    };
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        writes[i]();
        EXPECT_GT(mesh.revision(), last) << "write " << i;
        // Moving the mark after every write makes each setter raise the revision by itself, not
        // lean on an earlier one.
        last = mesh.revision();
    }
    (void)mesh.vertices();
    EXPECT_EQ(mesh.revision(), last);
    const Mesh copy = mesh;
    EXPECT_EQ(copy.colors(), mesh.colors());
    EXPECT_EQ(copy.uv().size(), 3u);
}

}  // namespace
}  // namespace engine
