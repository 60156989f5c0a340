#pragma once

#include <memory>

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physic_material.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

// The driving scene's controller, as far as the car reaches it: the crash report, the gear
// marker of the display, the dirt-road surface and the rim-spark sound, and the chase camera's
// normal field of view. The car code may not see the driving scene, so it holds the scene's
// controller (MenuController in driving/) through this base; car tests place the base itself
// ("DrivingSceneLink") where no driving scene runs.
class DrivingSceneLink : public engine::Component {
  public:
    // A hard crash of the player car; impact is the horizontal speed lost in one step (m/s).
    virtual void CrashedCar(float impact);

    // The gear marker while a shift runs: its first child shows and its image hides, and the
    // other way round when the shift ends. Nothing happens without a marker.
    static void ShowShiftMarker(const engine::Handle<engine::GameObject>& marker, bool shifting);

    engine::Handle<engine::GameObject> gearTriangle;  // shifting marker: image + first child
    engine::physics::PhysicMaterialRef dirtRoadMaterial;
    std::shared_ptr<engine::AudioClip> rimSparkleAudio;

    // Car position at the last take-off, and the two flags under which no jump is scored: a
    // reset or a restart-zone respawn is under way. The car's ground state writes them.
    engine::Vector3 jumpedPoint;
    bool resetingCar = false;
    bool restartingCar = false;

    static inline float defMinFOV = 0.0f;
    static inline float defMaxFOV = 0.0f;
};
