/*
 * Keeps one mesh for the engine and rebuilds it lazily: access goes through ensureBuilt, which
 * does work only when a surface change has set the dirty flag. The frame update brings the mesh up
 * to date before moving the agents.
 */
#include "engine/media/nav/navigation.h"

#include "engine/core/engine.h"
#include "engine/media/nav/nav_components.h"

namespace engine {

void Navigation::ensureBuilt() {
    if (!dirty_) {
        return;
    }
    // Cleared before the work because snapping agents below comes back into this method; a flag
    // still set would start another build.
    dirty_ = false;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const NavBuildSettings* settings = nullptr;
    for (const auto& surface : engine_.findObjectsOfType<NavMeshSurface>()) {
        if (!surface->isActiveAndEnabled()) {
            continue;
        }
        if (settings == nullptr) {
            settings = &surface->settings;
        }
        surface->collectTriangles(vertices, triangles);
    }
    mesh_.clear();
    if (settings == nullptr) {
        return;
    }
    ++builds_;
    if (!mesh_.build(vertices, triangles, *settings)) {
        engine_.log().warning("the navigation surfaces hold no walkable ground");
        return;
    }
    // Agents enabled before there was ground get one retry, as snap ends the waiting whether it
    // hits or not.
    agents_.forEach([](NavMeshAgent& agent) {
        if (agent.waitingForMesh()) {
            agent.snap();
        }
    });
}

const NavMesh& Navigation::mesh() {
    ensureBuilt();
    return mesh_;
}

NavMeshHit Navigation::samplePosition(const Vector3& source, float maxDistance) {
    return mesh().samplePosition(source, maxDistance);
}

void Navigation::update(float dt) {
    ensureBuilt();
    agents_.forEach([&](NavMeshAgent& agent) {
        engine_.isolated("navigation agent", &agent, [&] { agent.step(dt); });
    });
}

}  // namespace engine
