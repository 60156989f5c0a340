/*
 * Describes the ground surface data to the registry by field name and hands out the one shared
 * ground materials asset. Registration ties names to members; Instance() loads the asset on the
 * first request and keeps it in a static pointer for later callers.
 */
#include "state/car/kelvo_ground_materials.h"

#include "engine/core/registry.h"
#include "engine/media/audio/audio_clip.h"
#include "state/car/car_asset.h"

void RegisterKelvoGroundMaterials(engine::ComponentRegistry& registry) {
    using G = GroundMaterialFrictions;
    registry.record<G>("GroundMaterialFrictions")
        .field("groundMaterial", &G::groundMaterial)
        .field("forwardStiffness", &G::forwardStiffness)
        .field("sidewaysStiffness", &G::sidewaysStiffness)
        .field("slip", &G::slip)
        .field("damp", &G::damp)
        .field("groundParticles", &G::groundParticles)
        .field("groundSound", &G::groundSound);
    using M = Kelvo_GroundMaterials;
    registry.asset<M>("Kelvo_GroundMaterials")
        .field("frictions", &M::frictions)
        .field("useTerrainSplatMapForGroundFrictions", &M::useTerrainSplatMapForGroundFrictions)
        .field("terrainPhysicMaterial", &M::terrainPhysicMaterial)
        .field("terrainSplatMapIndex", &M::terrainSplatMapIndex);
}

std::shared_ptr<Kelvo_GroundMaterials> Kelvo_GroundMaterials::Instance() {
    // An asset placed in the pointer beforehand is returned as it is; emptying the pointer makes
    // the next call load again.
    if (!instance) {
        instance = LoadCarAsset<Kelvo_GroundMaterials>(kResourcePath);
    }
    return instance;
}
