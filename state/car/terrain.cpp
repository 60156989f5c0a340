/*
 * Looks up which painted texture layers lie under a world position. TerrainSurface finds the
 * active terrain, converts the position to an alphamap cell and asks Terrain for that cell's
 * weights; GetMainTexture then picks the heaviest. CellOffset holds the bounds checks shared by
 * reading and writing. A failed lookup travels up as an empty vector and ends as -1.
 */
#include "state/car/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/engine.h"

namespace {

// Finds where a cell's weights start, or -1 when the cell cannot be used. With a width of 4 and 3
// layers, cell x = 2, z = 1 starts at (1 * 4 + 2) * 3 = 18.
std::ptrdiff_t CellOffset(const Terrain& terrain, int x, int z) {
    if (x < 0 || z < 0 || x >= terrain.alphamapWidth || z >= terrain.alphamapHeight ||
        terrain.layerCount < 1) {
        return -1;
    }
    const std::ptrdiff_t offset =
        (static_cast<std::ptrdiff_t>(z) * terrain.alphamapWidth + x) * terrain.layerCount;
    // The map is a public vector that may be shorter than its dimensions say, so the cell's last
    // weight must fit as well.
    if (offset + terrain.layerCount > static_cast<std::ptrdiff_t>(terrain.alphamap.size())) {
        return -1;
    }
    return offset;
}

}  // namespace

std::vector<float> Terrain::Weights(int x, int z) const {
    const std::ptrdiff_t offset = CellOffset(*this, x, z);
    if (offset < 0) {
        return {};
    }
    return {alphamap.begin() + offset, alphamap.begin() + offset + layerCount};
}

void Terrain::SetWeights(int x, int z, const std::vector<float>& weights) {
    // The map grows to its full size before the offset is computed, or CellOffset would refuse
    // cells of a map not yet filled. Negative dimensions count as 0, and a longer map is never
    // cut.
    const std::size_t needed = static_cast<std::size_t>(std::max(alphamapWidth, 0)) *
                               static_cast<std::size_t>(std::max(alphamapHeight, 0)) *
                               static_cast<std::size_t>(std::max(layerCount, 0));
    if (alphamap.size() < needed) {
        alphamap.resize(needed, 0.0f);
    }
    const std::ptrdiff_t offset = CellOffset(*this, x, z);
    if (offset < 0) {
        return;
    }
    for (int layer = 0; layer < layerCount; ++layer) {
        // Layers without a given weight are set to 0, so nothing of the cell's old mix remains;
        // surplus weights are ignored.
        alphamap[static_cast<std::size_t>(offset + layer)] =
            static_cast<std::size_t>(layer) < weights.size() ? weights[layer] : 0.0f;
    }
}

std::vector<float> TerrainSurface::GetTextureMix(const engine::Vector3& worldPosition) {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running) {
        return {};
    }
    const Terrain* terrain = running->findObjectOfType<Terrain>().get();
    // A flat or negative extent has no cells, and a zero one would divide by zero below.
    if (!terrain || terrain->size.x <= 0.0f || terrain->size.z <= 0.0f) {
        return {};
    }
    const engine::Vector3 corner = terrain->transform().position();
    // With the corner at 50, a size of 100 and 10 cells, x = 73 gives 2.3 and so cell 2.
    const float cellX =
        (worldPosition.x - corner.x) / terrain->size.x * static_cast<float>(terrain->alphamapWidth);
    const float cellZ = (worldPosition.z - corner.z) / terrain->size.z *
                        static_cast<float>(terrain->alphamapHeight);
    // Outside the map (or a position that is not a number) has no cell; checked before the
    // conversion to a cell index, which a huge value would overflow.
    if (!(cellX >= 0.0f) || !(cellZ >= 0.0f) ||
        !(cellX < static_cast<float>(terrain->alphamapWidth)) ||
        !(cellZ < static_cast<float>(terrain->alphamapHeight))) {
        return {};
    }
    return terrain->Weights(static_cast<int>(std::trunc(cellX)),
                            static_cast<int>(std::trunc(cellZ)));
}

int TerrainSurface::GetMainTexture(const engine::Vector3& worldPosition) {
    const std::vector<float> mix = GetTextureMix(worldPosition);
    int best = -1;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // The strict comparison keeps the first of equal weights: 0.2, 0.5, 0.5 gives layer 1.
        if (best < 0 || mix[i] > mix[static_cast<std::size_t>(best)]) {
            best = static_cast<int>(i);
        }
    }
    return best;
}
