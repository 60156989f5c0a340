#pragma once

#include <string>
#include <vector>

#include "engine/base/math/bounds.h"
#include "engine/base/math/color.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/core/asset.h"

namespace engine {

class ComponentRegistry;

// Vertex data a component can read and write (the car damage dents it). Normal and bounds
// recalculations are counted so tests can see them.
class Mesh : public Asset {
  public:
    Mesh() = default;
    Mesh(std::string name, std::vector<Vector3> vertices, std::vector<int> triangles = {});

    // A copy: changing it changes nothing until set back.
    std::vector<Vector3> vertices() const { return vertices_; }
    void setVertices(std::vector<Vector3> vertices);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<int>& triangles() const { return triangles_; }
    void setTriangles(std::vector<int> triangles) {
        triangles_ = std::move(triangles);
        ++revision_;
    }
    const std::vector<Vector3>& normals() const { return normals_; }
    // Normals given with the vertices (instead of recalculateNormals).
    void setNormals(std::vector<Vector3> normals) {
        normals_ = std::move(normals);
        ++revision_;
    }
    // Per-vertex colours and texture coordinates; empty when the mesh has none. Drawing
    // multiplies the material colour by the vertex colour (its alpha fades the vertex).
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors) {
        colors_ = std::move(colors);
        ++revision_;
    }
    const std::vector<Vector2>& uv() const { return uv_; }
    void setUv(std::vector<Vector2> uv) {
        uv_ = std::move(uv);
        ++revision_;
    }

    // Area-weighted vertex normals from the triangles (up for a vertex no triangle uses).
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    int normalRecalculations() const { return normalRecalculations_; }
    int boundsRecalculations() const { return boundsRecalculations_; }
    // Counts changes of the vertices and triangles, so a drawing cache knows to upload again.
    int revision() const { return revision_; }

    // Content: "vertices" and "triangles"; bounds and normals are computed on load (not counted).
    void afterLoad() override;
    static void Register(ComponentRegistry& registry);

  private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<int> triangles_;
    Bounds bounds_;
    int normalRecalculations_ = 0;
    int boundsRecalculations_ = 0;
    int revision_ = 0;
};

// Simple solids made from content parameters, so templates need no model files. Each is
// centred on the origin (the plane lies in y = 0 facing up).
Mesh makeBoxMesh(const Vector3& size);
Mesh makePlaneMesh(float width, float depth);
Mesh makeCylinderMesh(float radius, float height, int segments = 16);
Mesh makeSphereMesh(float radius, int segments = 16);

}  // namespace engine
