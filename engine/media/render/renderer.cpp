/*
 * Gives renderers and mesh filters their own copy of a shared asset on first access. The copy
 * replaces the shared pointer in the same slot, so the shared getters return it from then on. A
 * flag beside each slot records whether its content is already this component's own; shared
 * setters clear it and own setters raise it.
 */
#include "engine/media/render/renderer.h"

namespace engine {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
    // materials_ is public content storage and can be filled without touching the flags, so their
    // count is matched before front() is used.
    instanced_.resize(materials_.size());
    instanced_.front() = false;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    instanced_.assign(materials_.size(), false);
}

// Returns null for an index past the end or an empty slot. The copied material has its own
// property tables but still points to the same textures.
std::shared_ptr<Material> Renderer::instanceAt(std::size_t index) {
    instanced_.resize(materials_.size(), false);
    if (index >= materials_.size() || !materials_[index]) {
        return nullptr;
    }
    if (!instanced_[index]) {
        auto copy = std::make_shared<Material>(*materials_[index]);
        copy->setName(materials_[index]->name() + " (Instance)");
        materials_[index] = std::move(copy);
        instanced_[index] = true;
    }
    return materials_[index];
}

std::shared_ptr<Material> Renderer::material() {
    return instanceAt(0);
}

void Renderer::setMaterial(std::shared_ptr<Material> material) {
    setSharedMaterial(std::move(material));
    // This must follow setSharedMaterial, which clears the flag; otherwise the next material()
    // call would copy the caller's object.
    instanced_.front() = true;  // what the caller hands over is this renderer's own
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        instanceAt(i);
    }
    return materials_;
}

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    instanced_ = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (sharedMesh_ && !instanced_) {
        auto copy = std::make_shared<Mesh>(*sharedMesh_);
        copy->setName(sharedMesh_->name() + " Instance");
        sharedMesh_ = std::move(copy);
        instanced_ = true;
    }
    return sharedMesh_;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    instanced_ = true;
}

// A mesh that is already assigned wins over the primitive.
void MeshFilter::Awake() {
    if (sharedMesh_ || primitive == PrimitiveShape::None) {
        return;
    }
    const Vector3& s = primitiveSize;
    Mesh made;
    switch (primitive) {
        case PrimitiveShape::Box:
            made = makeBoxMesh(s);
            break;
        case PrimitiveShape::Plane:
            made = makePlaneMesh(s.x, s.z);
            break;
        case PrimitiveShape::Cylinder:
            // Cylinder and sphere take x as a diameter: size (2, 3, 2) gives a cylinder of radius
            // 1 and height 3, and z is not read.
            made = makeCylinderMesh(s.x * 0.5f, s.y);
            break;
        case PrimitiveShape::Sphere:
            made = makeSphereMesh(s.x * 0.5f);
            break;
        case PrimitiveShape::None:
            return;
    }
    // The generated mesh belongs to this filter alone, so setMesh marks it as own and mesh() makes
    // no further copy.
    setMesh(std::make_shared<Mesh>(std::move(made)));
}

}  // namespace engine
