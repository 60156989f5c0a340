/*
 * Looks up ground texture weights by world position on the active terrain of the scene.
 * GetTextureMix returns the weights of the cell under a point, and GetMainTexture the index of the
 * strongest. A point off the terrain gives an empty mix and the index -1.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "state/car/terrain.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

using engine::Vector3;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TerrainSurface, ReadsTheCellUnderAPointOfTheActiveTerrain) {
    CarScene scene;
    // The patch spans x 40..80 and z -20..20 in 2 x 2 cells.
    EXPECT_EQ(TerrainSurface::GetTextureMix({50.0f, 0.0f, -5.0f}),
              (std::vector<float>{0.1f, 0.8f, 0.1f, 0.0f}));
    // Cells are 20 m wide, so z = 5 falls in the second row, while z = -5 above was in the first.
    EXPECT_EQ(TerrainSurface::GetMainTexture({50.0f, 0.0f, 5.0f}), 1);
    EXPECT_EQ(TerrainSurface::GetMainTexture({79.9f, 3.0f, 19.9f}), 3);
    // The far edge, x = 80, already counts as outside. Infinite, NaN and huge coordinates must be
    // rejected while still floats, since converting them to an int cell index is undefined.
    for (const Vector3 outside :
         {Vector3{39.0f, 0.0f, 0.0f}, Vector3{80.0f, 0.0f, 0.0f}, Vector3{50.0f, 0.0f, 20.5f},
          Vector3{kInf, 0.0f, 0.0f}, Vector3{50.0f, 0.0f, -kInf}, Vector3{kNaN, 0.0f, 0.0f},
          Vector3{1e30f, 0.0f, 1e30f}}) {
        EXPECT_TRUE(TerrainSurface::GetTextureMix(outside).empty());
        EXPECT_EQ(TerrainSurface::GetMainTexture(outside), -1);
    }

    Terrain& terrain = *scene.engine().findObjectOfType<Terrain>();
    terrain.SetWeights(0, 0, {0.4f, 0.1f, 0.4f, 0.1f});
    // Layers 0 and 2 tie at 0.4, and the lower index wins.
    EXPECT_EQ(TerrainSurface::GetMainTexture({41.0f, 0.0f, -19.0f}), 0);
    // A map shorter than its cells promise reads as no mix rather than past its end.
    terrain.alphamap.resize(6);
    EXPECT_TRUE(TerrainSurface::GetTextureMix({70.0f, 0.0f, 10.0f}).empty());

    terrain.gameObject().SetActive(false);
    EXPECT_TRUE(TerrainSurface::GetTextureMix({50.0f, 0.0f, 0.0f}).empty());
}

}  // namespace
}  // namespace car_test
