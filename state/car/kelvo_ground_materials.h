#pragma once

#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/handle.h"
#include "engine/physics/physic_material.h"

namespace engine {
class AudioClip;
class ComponentRegistry;
class GameObject;
}  // namespace engine

// The grip, wheel damping, smoke and sound of one ground surface.
struct GroundMaterialFrictions {
    engine::physics::PhysicMaterialRef groundMaterial;
    float forwardStiffness = 1.0f;
    float sidewaysStiffness = 1.0f;
    float slip = 0.25f;  // slip above which the ground's particles show
    float damp = 1.0f;   // the wheel collider's damping rate on this ground
    engine::Handle<engine::GameObject> groundParticles;
    std::shared_ptr<engine::AudioClip> groundSound;
};

// The ground surfaces the wheels know, entry 0 being the default ground, and how the terrain's
// texture layers map onto them. One data asset, loaded on first use.
class Kelvo_GroundMaterials : public engine::Asset {
  public:
    static inline constexpr const char* kResourcePath = "KelvoAssets/Kelvo_GroundMaterials";

    static std::shared_ptr<Kelvo_GroundMaterials> Instance();
    static inline std::shared_ptr<Kelvo_GroundMaterials> instance;

    std::vector<GroundMaterialFrictions> frictions;
    bool useTerrainSplatMapForGroundFrictions = false;
    engine::physics::PhysicMaterialRef terrainPhysicMaterial;
    std::vector<int> terrainSplatMapIndex;  // per terrain layer, its entry in frictions
};

void RegisterKelvoGroundMaterials(engine::ComponentRegistry& registry);
