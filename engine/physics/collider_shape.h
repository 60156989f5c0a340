#pragma once

#include <variant>
#include <vector>

#include "engine/base/math/vector3.h"

namespace engine::physics {

// Shapes in the collider's own frame, sizes in metres (already scaled by the owner).
struct BoxShape {
    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};
};

struct SphereShape {
    Vector3 center;
    float radius = 0.5f;
};

// A capsule along one local axis (0 = x, 1 = y, 2 = z); height includes both end caps.
struct CapsuleShape {
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

// Triangle mesh. A convex mesh collides as the hull of its vertices; a concave one only on
// static colliders (on bodies it falls back to the hull).
struct MeshShape {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    bool convex = false;
};

// Height field over a rectangle from the collider's origin to (size.x, size.z): heights in
// metres, columns along x, rows along z, row-major (heights[row * columns + column]).
struct HeightFieldShape {
    int columns = 2;
    int rows = 2;
    std::vector<float> heights = {0.0f, 0.0f, 0.0f, 0.0f};
    float sizeX = 1.0f;
    float sizeZ = 1.0f;
};

using ColliderShape =
    std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape, HeightFieldShape>;

}  // namespace engine::physics
