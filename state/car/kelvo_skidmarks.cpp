#include "state/car/kelvo_skidmarks.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/render/mesh.h"
#include "engine/media/render/renderer.h"

void Kelvo_Skidmarks::Awake() {
    skidmarks = SkidmarkRing(maxMarks, markWidth, groundOffset);
    if (engine::MeshFilter* filter = gameObject().component<engine::MeshFilter>().get()) {
        if (!filter->sharedMesh()) {
            filter->setMesh(std::make_shared<engine::Mesh>());
        }
    }
}

void Kelvo_Skidmarks::Start() {
    engine::Transform& t = transform();
    if (t.position() != engine::Vector3()) {
        t.setPosition(engine::Vector3());
    }
}

int Kelvo_Skidmarks::AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal,
                                 float intensity, int lastIndex) {
    const int index = skidmarks.AddSkidMark(pos, normal, intensity, lastIndex);
    if (index >= 0) {
        updated = true;
    }
    return index;
}

void Kelvo_Skidmarks::RebuildMesh() {
    if (!updated) {
        return;
    }
    updated = false;
    engine::MeshFilter* filter = gameObject().component<engine::MeshFilter>().get();
    std::shared_ptr<engine::Mesh> mesh = filter ? filter->mesh() : nullptr;
    if (!mesh) {
        return;
    }
    // Rebuilt every frame a wheel slips: the streams are handed over whole (the colours' alpha
    // is each mark's intensity, which drawing fades by), and the triangles, which depend only
    // on the number of quads, are made again only when that number changes.
    skidmarks.BuildMesh(shape_, SkidmarkStreams::All);
    const std::size_t quads = shape_.vertices.size() / 4;
    mesh->setVertices(std::move(shape_.vertices));
    mesh->setNormals(std::move(shape_.normals));
    mesh->setColors(std::move(shape_.colors));
    mesh->setUv(std::move(shape_.uv));
    if (mesh.get() != trianglesMesh_ || mesh->triangles().size() != quads * 6) {
        mesh->setTriangles(SkidmarkTriangles(quads));
        trianglesMesh_ = mesh.get();
    }
    mesh->recalculateBounds();
}

SkidmarkMeshData Kelvo_Skidmarks::meshData() const {
    SkidmarkMeshData data;
    skidmarks.BuildMesh(data, SkidmarkStreams::All);
    return data;
}

// Runs after every frame step of the frame, so the marks the wheels laid show this frame.
void Kelvo_Skidmarks::LateUpdate() {
    RebuildMesh();
}
