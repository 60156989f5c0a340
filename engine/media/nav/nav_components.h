#pragma once

#include <limits>
#include <vector>

#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/media/nav/nav_mesh.h"

namespace engine {

// Marks its object's mesh filters (and those of its active children) as walkable ground.
// The first enabled surface's settings carve the mesh of all of them.
class NavMeshSurface : public Component {
  public:
    NavBuildSettings settings;

    // World-space triangles of the meshes below it, appended.
    void collectTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const;

    void OnEnable() override;
    void OnDisable() override;
};

// Walks its object over the navigation mesh towards a destination, in game time. On enable it
// snaps to the nearest mesh point (within snapDistance); with none it is off the mesh and
// does nothing until it is enabled again somewhere near. A destination is planned in the
// next movement step (pathPending until then).
class NavMeshAgent : public Component {
  public:
    float speed = 3.5f;
    float stoppingDistance = 0.0f;
    float snapDistance = 5.0f;

    bool isOnNavMesh() const { return onMesh_; }
    // False when off the mesh.
    bool setDestination(const Vector3& target);
    const Vector3& destination() const { return destination_; }
    bool pathPending() const { return pending_; }
    bool hasPath() const { return !corners_.empty(); }
    // Along the path; infinity while a path is pending, 0 without a path.
    float remainingDistance() const;
    bool isStopped = false;
    const Vector3& velocity() const { return velocity_; }
    void resetPath();

    void OnEnable() override;
    void OnDisable() override;

    // One movement step (the navigation runs it for every enabled agent).
    void step(float dt);
    // Tries to place it on the mesh where it stands.
    bool snap();
    bool waitingForMesh() const { return waitingForMesh_; }

  private:
    bool onMesh_ = false;
    bool pending_ = false;
    bool waitingForMesh_ = false;
    Vector3 destination_;
    std::vector<Vector3> corners_;  // still ahead, the last is the end
    Vector3 velocity_;
};

}  // namespace engine
