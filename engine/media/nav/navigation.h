#pragma once

#include "engine/media/active_list.h"
#include "engine/media/nav/nav_mesh.h"

namespace engine {

class Engine;
class NavMeshAgent;

// The engine's walkable surface: built from every enabled navigation surface of the loaded
// scenes the first time it is needed after one of them changed, and the frame's agent
// movement (game time, after routines).
class Navigation {
  public:
    explicit Navigation(Engine& engine) : engine_(engine) {}

    // The nearest point of the mesh within maxDistance of source, over all areas.
    NavMeshHit samplePosition(const Vector3& source, float maxDistance);
    const NavMesh& mesh();
    // A surface was enabled, disabled or changed: rebuild before the next use.
    void markDirty() { dirty_ = true; }
    int buildCount() const { return builds_; }
    // The enabled agents, moved each frame.
    ActiveList<NavMeshAgent>& agents() { return agents_; }

    void update(float dt);

  private:
    void ensureBuilt();

    Engine& engine_;
    NavMesh mesh_;
    ActiveList<NavMeshAgent> agents_;
    bool dirty_ = true;
    int builds_ = 0;
};

}  // namespace engine
