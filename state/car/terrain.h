#pragma once

#include <vector>

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"

// The ground patch painted with texture layers. Its object's position is the patch's corner and
// it spans `size` along x and z; the alphamap splits that area into alphamapWidth x
// alphamapHeight cells, each holding one weight per texture layer.
class Terrain : public engine::Component {
  public:
    engine::Vector3 size{100.0f, 0.0f, 100.0f};
    int alphamapWidth = 1;
    int alphamapHeight = 1;
    int layerCount = 1;
    // Weights by cell row (z), then column (x), then layer.
    std::vector<float> alphamap;

    // The layer weights of one cell; empty for a cell outside the map or a map too short.
    std::vector<float> Weights(int x, int z) const;
    void SetWeights(int x, int z, const std::vector<float>& weights);
};

// Reads the texture mix of the scene's active terrain.
class TerrainSurface {
  public:
    // The layer weights of the alphamap cell under a world position, or nothing when there is
    // no active terrain or the position lies outside it.
    static std::vector<float> GetTextureMix(const engine::Vector3& worldPosition);
    // The heaviest layer there (the first of equal maxima), or -1 when there is no mix.
    static int GetMainTexture(const engine::Vector3& worldPosition);
};
