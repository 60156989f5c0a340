#include "state/car/kelvo_skidmarks.h"

#include <memory>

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
    skidmarks.BuildMesh(mesh_);
    if (engine::MeshFilter* filter = gameObject().component<engine::MeshFilter>().get()) {
        if (std::shared_ptr<engine::Mesh> mesh = filter->mesh()) {
            mesh->setVertices(mesh_.vertices);
            mesh->setTriangles(mesh_.triangles);
            mesh->recalculateBounds();
        }
    }
}

// Runs after every frame step of the frame, so the marks the wheels laid show this frame.
void Kelvo_Skidmarks::LateUpdate() {
    RebuildMesh();
}
