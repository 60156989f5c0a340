/*
 * Turns indexed meshes into flat-shaded, unindexed vertex buffers and caches them by mesh address.
 * upload returns the cached entry while mesh and revision still match, and otherwise rebuilds the
 * vertices on the CPU and refills the same GL buffer. Entries hold only a weak reference, so the
 * cache keeps no mesh alive; dropDead has to be called to release the buffers of those that are
 * gone. Uploading, dropping and destruction all issue GL calls.
 */
#include "engine/window/gpu_meshes.h"

#include <epoxy/gl.h>

#include <cmath>
#include <vector>

#include "engine/media/render/mesh.h"

namespace engine::window {
namespace {

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 normalizeOr(const Vector3& v, const Vector3& fallback) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 1e-6f ? Vector3(v.x / len, v.y / len, v.z / len) : fallback;
}

float share(float value, float lo, float size) {
    // A flat extent gives 0 instead of a division by zero.
    return size > 1e-6f ? (value - lo) / size : 0.0f;
}

// Texture coordinates for a mesh that has none (the content primitives): each face takes
// the picture across the mesh's extent on the two axes it faces least.
Vector2 projectedUv(const Vector3& p, const Vector3& n, const Bounds& b) {
    const Vector3 lo = b.min(), size = b.size();
    const float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
    // A face whose normal is mostly y takes x and z; ties go to y first, then x. A normal of (0.9,
    // 0.1, 0.4) fails this test and takes z and y below.
    if (ay >= ax && ay >= az) {
        return {share(p.x, lo.x, size.x), share(p.z, lo.z, size.z)};
    }
    if (ax >= az) {
        return {share(p.z, lo.z, size.z), share(p.y, lo.y, size.y)};
    }
    return {share(p.x, lo.x, size.x), share(p.y, lo.y, size.y)};
}

}  // namespace

GpuMeshes::~GpuMeshes() {
    for (auto& [key, mesh] : meshes_) {
        // GpuMesh is a plain struct that frees nothing itself, so the names must be deleted here.
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
}

const GpuMesh& GpuMeshes::upload(const std::shared_ptr<Mesh>& mesh) {
    // Creates an entry with vao 0 on first sight. The returned reference stays valid while other
    // meshes are added, since map nodes do not move, but not after dropDead erases the entry.
    GpuMesh& gpu = meshes_[mesh.get()];
    // A new mesh may be allocated at a dead one's address and find its entry; the weak pointer
    // then no longer locks to it, which forces a fresh upload. The mesh must not be null.
    if (gpu.source.lock() == mesh && gpu.revision == mesh->revision() && gpu.vao != 0) {
        return gpu;
    }
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
    }
    gpu.source = mesh;
    gpu.revision = mesh->revision();
    // Flat triangles with their face normals: the meshes share corner vertices across hard
    // edges, and the lighting picks the side facing the eye, so either winding draws.
    const std::vector<Vector3> vertices = mesh->vertices();
    const std::vector<int>& triangles = mesh->triangles();
    const std::vector<Color>& colors = mesh->colors();
    const std::vector<Vector2>& uv = mesh->uv();
    // Colours and texture coordinates count only when there is one for each vertex; otherwise the
    // whole mesh falls back to white or to projected coordinates.
    const bool colored = colors.size() == vertices.size();
    const bool mapped = uv.size() == vertices.size();
    const int count = static_cast<int>(vertices.size());
    // Starts at a real vertex so that the origin is not drawn into the box.
    Bounds bounds(vertices.empty() ? Vector3() : vertices.front(), Vector3());
    for (const Vector3& v : vertices) {
        bounds.encapsulate(v);
    }
    std::vector<float> data;
    data.reserve(triangles.size() * kMeshFloatsPerVertex);
    gpu.translucent = false;
    // One or two leftover indices at the end are ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            continue;
        }
        const Vector3& pa = vertices[static_cast<std::size_t>(a)];
        const Vector3& pb = vertices[static_cast<std::size_t>(b)];
        const Vector3& pc = vertices[static_cast<std::size_t>(c)];
        // A triangle without area has no normal of its own and gets up.
        const Vector3 n = normalizeOr(cross(pb - pa, pc - pa), Vector3::up());
        for (const int v : {a, b, c}) {
            const auto at = static_cast<std::size_t>(v);
            const Vector3& p = vertices[at];
            const Color k = colored ? colors[at] : Color::white();
            const Vector2 t = mapped ? uv[at] : projectedUv(p, n, bounds);
            gpu.translucent = gpu.translucent || k.a < 0.999f;
            // Twelve floats in the order of the attributes below; this line, `sizes`,
            // kMeshFloatsPerVertex and the shader's layout locations must change together.
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, k.r, k.g, k.b, k.a, t.x, t.y});
        }
    }
    gpu.vertexCount = static_cast<int>(data.size() / kMeshFloatsPerVertex);
    gpu.bounds = bounds;
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = kMeshFloatsPerVertex * sizeof(float);
    const int sizes[4] = {3, 3, 4, 2};
    std::size_t offset = 0;
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
        glEnableVertexAttribArray(attribute);
        // GL wants byte offsets: the attributes start at floats 0, 3, 6 and 10, so at bytes 0, 12,
        // 24 and 40 of a 48-byte stride.
        glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[attribute]);
    }
    glBindVertexArray(0);
    return gpu;
}

void GpuMeshes::dropDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteVertexArrays(1, &it->second.vao);
            // erase gives the next entry, so the loop steps forward only in the other branch.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::window
