#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/base/math/vector3.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// How the walkable surface is carved out of the input triangles.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0.0f;
    bool hit = false;
};

// Navigation data built from world-space triangles (floors: either winding is taken as facing
// up) with point sampling and path finding. All areas are walkable.
class NavMesh {
  public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the data; false (and empty) when nothing walkable came out.
    bool build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
               const NavBuildSettings& settings);
    void clear();
    bool empty() const { return !query_; }

    // The nearest point of the mesh within maxDistance of source; hit false when none.
    NavMeshHit samplePosition(const Vector3& source, float maxDistance) const;
    // The corners of a path from 'from' to 'to' (both first snapped to the mesh), start and end
    // included; towards the nearest reachable point when 'to' cannot be reached. Empty when
    // either end is off the mesh.
    std::vector<Vector3> findPath(const Vector3& from, const Vector3& to) const;

  private:
    struct NavMeshDeleter {
        void operator()(dtNavMesh* mesh) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const;
    };
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
};

}  // namespace engine
