#pragma once

#include <map>
#include <memory>

#include "engine/base/math/bounds.h"

namespace engine {
class Mesh;
}

namespace engine::window {

// A mesh's triangles in one GL vertex buffer: position, face normal, vertex colour and
// texture coordinates.
struct GpuMesh {
    std::weak_ptr<Mesh> source;
    int revision = -1;
    unsigned vao = 0, vbo = 0;
    int vertexCount = 0;
    Bounds bounds;             // local, from the vertices drawn
    bool translucent = false;  // a vertex colour fades it (skidmarks by intensity)
};

// Uploads each mesh once and again only when its revision changes. Needs a current GL 3.3
// context.
class GpuMeshes {
  public:
    GpuMeshes() = default;
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    const GpuMesh& upload(const std::shared_ptr<Mesh>& mesh);
    // Frees the buffers of meshes that no longer exist.
    void dropDead();

  private:
    std::map<const Mesh*, GpuMesh> meshes_;
};

inline constexpr int kMeshFloatsPerVertex = 12;

}  // namespace engine::window
