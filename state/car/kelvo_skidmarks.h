#pragma once

#include "engine/core/component.h"
#include "state/car/skidmark_ring.h"

// The scene's one skidmark layer: wheels add marks, and after the frame's updates the mesh of
// every trail still in the ring is rebuilt.
class Kelvo_Skidmarks : public engine::Component {
  public:
    int maxMarks = 1024;
    float markWidth = 0.275f;
    float groundOffset = 0.02f;
    bool updated = false;

    int AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity,
                    int lastIndex);
    int numMarks() const { return skidmarks.numMarks(); }
    // Every vertex stream of the marks now in the ring (the mesh itself holds the shape).
    SkidmarkMeshData meshData() const;
    // Rebuilds the mesh when marks were added since the last rebuild.
    void RebuildMesh();

    SkidmarkRing skidmarks;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

  private:
    SkidmarkMeshData shape_;
    // The mesh whose triangles were last written (identity only, never read through).
    const void* trianglesMesh_ = nullptr;
};
