#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/static_event.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Material;
class Texture;
}  // namespace engine

class Kelvo_CarControllerV3;

// The car's damage store: turns the controller's impacts into health, shows the smoke stages
// and the dented look, destroys the car at 0 health and keeps the dents and the health in a
// file per car, so a damaged car stays damaged across scenes and launches until repaired.
class KelvoDamagePersistence : public engine::Component {
  public:
    static inline engine::StaticEvent<> OnCarDestroyed;

    engine::Handle<Kelvo_CarControllerV3> kelvoCar;
    std::string savePath;
    float maxHealth = 100.0f;
    float Health = 0.0f;
    engine::Handle<engine::GameObject> DamageStage1_Particle;
    engine::Handle<engine::GameObject> DamageStage2_Particle;
    engine::Handle<engine::GameObject> ExplosionParticle;
    std::vector<std::shared_ptr<engine::Material>> Materials2Damage;
    std::shared_ptr<engine::Texture> NormalMap;
    // The scene's canvas display ("UI_Handler"), reached by method name; none in the garage.
    // Content may name it (its object or the component); otherwise the scene's first one.
    engine::Handle<engine::Component> uiHandler;
    float damageReduction = 2.0f;
    float stage1Threshold = 70.0f;
    float stage2Threshold = 30.0f;
    bool DamageState = false;
    // The delayed load has run; until then a hit must not overwrite the saved damage.
    bool loadDone = false;

    void DoDamage(float damage);
    // Back to full health and undented; the file goes.
    void RepairCar();
    void SaveDamage();
    // Applies a valid damage file; anything wrong with it changes nothing and is logged.
    void LoadDamage();
    void SetDentLook(bool on);

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    static void Register(engine::ComponentRegistry& registry);

  private:
    struct SavedVertex {
        int meshIndex = 0;
        int vertexIndex = 0;
        engine::Vector3 position;
    };
    struct SavedDamage {
        bool isDamaged = false;
        float health = 100.0f;
        std::vector<SavedVertex> verts;
    };
    // The file's content when it is sound for this car; the problem otherwise.
    std::optional<SavedDamage> ParseDamage(const std::string& text, std::string& problem) const;
    void ShowHealth();
    void ShowSmoke(bool light, bool heavy);
    void Destroyed();
    engine::Routine LoadAfterDelay();
    engine::Routine DentLookAfterDelay();
    engine::Routine DragToStop();
};
