/*
 * Builds the geometry data of a mesh: averaged vertex normals, a bounding box, and generated box,
 * plane, cylinder and sphere solids. Each builder fills a vertex list and an index list and hands
 * both to finish, whose constructor call computes the bounds before the normals are added. Normals
 * and bounds are derived data that setVertices does not refresh, so a caller that moves vertices
 * runs both recalculations afterwards.
 */
#include "engine/media/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/scalar.h"
#include "engine/core/registry.h"

namespace engine {

Mesh::Mesh(std::string name, std::vector<Vector3> vertices, std::vector<int> triangles)
    : vertices_(std::move(vertices)), triangles_(std::move(triangles)) {
    setName(std::move(name));
    recalculateBounds();
    // The bounds pass above is part of construction, so the counter goes back to zero and shows
    // only later calls.
    boundsRecalculations_ = 0;
}

// Loading fills the registered fields directly, without the constructor or setters, so the derived
// data has to be computed here.
void Mesh::afterLoad() {
    recalculateBounds();
    recalculateNormals();
    boundsRecalculations_ = 0;
    normalRecalculations_ = 0;
}

void Mesh::Register(ComponentRegistry& reg) {
    reg.asset<Mesh>("Mesh")
        .field("vertices", &Mesh::vertices_)
        .field("triangles", &Mesh::triangles_);
}

// The old normals and bounds stay in place. If the vertex count changes, normals_ keeps its former
// length until recalculateNormals runs.
void Mesh::setVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    ++revision_;
}

void Mesh::recalculateNormals() {
    ++normalRecalculations_;
    normals_.assign(vertices_.size(), Vector3{});
    const int count = static_cast<int>(vertices_.size());
    // Testing i + 2 against the size drops an incomplete last triple and avoids unsigned
    // wrap-around on an empty list. With 7 indices, i takes 0 and 3, and the seventh index is
    // ignored.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            continue;  // a bad index leaves that triangle out instead of reading past the end
        }
        // Clockwise triangles face the viewer in a left-handed frame.
        const Vector3 n = Vector3::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles pull a shared vertex's normal further their way.
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (Vector3& n : normals_) {
        n = n.sqrMagnitude() > 0.0f ? n.normalized() : Vector3::up();
    }
}

void Mesh::recalculateBounds() {
    ++boundsRecalculations_;
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values 5 and 7 give 5 to 7,
    // not 0 to 7.
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = Vector3::min(lo, v);
        hi = Vector3::max(hi, v);
    }
    bounds_.setMinMax(lo, hi);
}

namespace {

Mesh finish(std::string name, std::vector<Vector3> vertices, std::vector<int> triangles) {
    Mesh mesh(std::move(name), std::move(vertices), std::move(triangles));
    mesh.recalculateNormals();
    return mesh;
}

// The quad a-b-c-d as two triangles wound a-c-b and a-d-c, so the builders below, which list
// corners anticlockwise as seen from outside, face outwards.
void addQuad(std::vector<int>& tris, int a, int b, int c, int d) {
    // Both triangles share the diagonal a-c. Corners 0, 1, 2, 3 become 0, 2, 1 and 0, 3, 2.
    tris.insert(tris.end(), {a, c, b, a, d, c});
}

}  // namespace

Mesh makeBoxMesh(const Vector3& size) {
    const Vector3 h = size * 0.5f;
    std::vector<Vector3> v;
    std::vector<int> t;
    // Six faces with their own corners, so each face has flat normals.
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            const Vector3 n = axes[axis] * side;
            // Flipping u together with n keeps the corner order anticlockwise from outside on the
            // negative faces too; flipping n alone would turn those faces inwards.
            const Vector3 u = axes[(axis + 1) % 3] * side;
            const Vector3 w = axes[(axis + 2) % 3];
            const auto corner = [&](float a, float b) {
                // Corners are built on a cube from -1 to 1 and then scaled by the half size. For
                // size (2, 4, 6), corner (1, 1, -1) becomes (1, 2, -3).
                return Vector3::scale(n + u * a + w * b, h);
            };
            const int base = static_cast<int>(v.size());
            v.insert(v.end(), {corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1)});
            addQuad(t, base, base + 1, base + 2, base + 3);
        }
    }
    return finish("Box", std::move(v), std::move(t));
}

Mesh makePlaneMesh(float width, float depth) {
    const float x = width * 0.5f, z = depth * 0.5f;
    return finish("Plane", {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}}, {0, 1, 2, 0, 2, 3});
}

Mesh makeCylinderMesh(float radius, float height, int segments) {
    // Fewer than three segments would enclose no volume, so smaller, zero and negative counts
    // become 3.
    segments = std::max(3, segments);
    const float y = height * 0.5f;
    std::vector<Vector3> v;
    std::vector<int> t;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float x = std::sin(a) * radius, z = std::cos(a) * radius;
        // Each segment adds a bottom and then a top vertex, so segment i owns indices 2i and 2i +
        // 1; the index code below relies on this.
        v.push_back({x, -y, z});
        v.push_back({x, y, z});
    }
    const int bottom = static_cast<int>(v.size());
    v.push_back({0, -y, 0});
    v.push_back({0, y, 0});
    for (int i = 0; i < segments; ++i) {
        // The wrap joins the last segment to the first: with 16 segments, i = 15 gives j = 0.
        const int j = (i + 1) % segments;
        addQuad(t, 2 * i, 2 * i + 1, 2 * j + 1, 2 * j);
        // The caps reuse the wall's rim vertices, so rim normals blend wall and cap directions.
        // The two caps list the rim in opposite order so that one faces down and the other up.
        t.insert(t.end(), {bottom, 2 * j, 2 * i, bottom + 1, 2 * i + 1, 2 * j + 1});
    }
    return finish("Cylinder", std::move(v), std::move(t));
}

Mesh makeSphereMesh(float radius, int segments) {
    segments = std::max(3, segments);
    // Two rings are the least that give a row between the poles; 3 segments would otherwise yield
    // 3 / 2 = 1.
    const int rings = std::max(2, segments / 2);
    std::vector<Vector3> v;
    std::vector<int> t;
    for (int r = 0; r <= rings; ++r) {
        const float polar = math::kPi * static_cast<float>(r) / static_cast<float>(rings);
        // The sine of a rounded pi is not exactly zero, so the pole radius is forced to zero to
        // make the pole vertices coincide.
        const float ringRadius = (r == 0 || r == rings) ? 0.0f : std::sin(polar) * radius;
        // Each row repeats its first position at the end, so 16 segments give 17 vertices per row
        // and quads need no index wrap.
        for (int s = 0; s <= segments; ++s) {
            const float az =
                2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            v.push_back(
                {ringRadius * std::sin(az), -std::cos(polar) * radius, ringRadius * std::cos(az)});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * row + s;
            // At the poles one triangle of the quad has no area: leave it out.
            if (r == 0) {
                t.insert(t.end(), {a, a + row + 1, a + row});
            } else if (r == rings - 1) {
                t.insert(t.end(), {a, a + 1, a + row + 1});
            } else {
                addQuad(t, a, a + row, a + row + 1, a + 1);
            }
        }
    }
    return finish("Sphere", std::move(v), std::move(t));
}

}  // namespace engine
