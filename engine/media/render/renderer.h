#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/media/render/material.h"
#include "engine/media/render/mesh.h"

namespace engine {

enum class ShadowCasting { Off, On, TwoSided, ShadowsOnly };

// Draws its object with a list of materials. The shared materials are the assets themselves
// (a change shows on every renderer using them); material() makes this renderer's own copy on
// first access and keeps using it.
class Renderer : public Component {
  public:
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of its first material, made on first access. Empty without one.
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> material);
    // Own copies of every material.
    std::vector<std::shared_ptr<Material>> materials();

    // Content field storage.
    std::vector<std::shared_ptr<Material>> materials_;

  private:
    std::shared_ptr<Material> instanceAt(std::size_t index);
    std::vector<bool> instanced_;
};

class MeshRenderer : public Renderer {
  public:
    ShadowCasting shadowCastingMode = ShadowCasting::On;
    bool receiveShadows = true;
};

// Which solid a mesh filter builds when content gives no mesh asset.
enum class PrimitiveShape { None, Box, Plane, Cylinder, Sphere };

// Holds the mesh its renderer draws. mesh() gives this filter's own copy, made on first
// access, so deforming it never reaches the shared asset or another object.
class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> sharedMesh() const { return sharedMesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh);
    // Own copy; empty without any mesh.
    std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> mesh);

    void Awake() override;

    // Content fields: a mesh asset, or a generated primitive of this size.
    std::shared_ptr<Mesh> sharedMesh_;
    PrimitiveShape primitive = PrimitiveShape::None;
    Vector3 primitiveSize{1, 1, 1};

  private:
    bool instanced_ = false;
};

}  // namespace engine
