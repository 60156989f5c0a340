/*
 * Feeds walkable geometry to the shared navigation and walks agents over the mesh built from it. A
 * surface marks that mesh dirty when it is enabled or disabled; its triangles are gathered later,
 * during the rebuild. An agent joins the navigation's list and snaps to the mesh on enable. From
 * then on setDestination stores a target, and the next step plans the corners and uses them up as
 * the agent moves.
 */
#include "engine/media/nav/nav_components.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/media.h"
#include "engine/media/render/renderer.h"

namespace engine {

namespace {

Navigation& navigationOf(const Component& c) {
    return mediaOf(c.engine()).navigation();
}

}  // namespace

void NavMeshSurface::collectTriangles(std::vector<Vector3>& vertices,
                                      std::vector<int>& triangles) const {
    for (const auto& filter : gameObject().componentsInChildren<MeshFilter>()) {
        const auto mesh = filter->sharedMesh();
        if (!mesh) {
            continue;
        }
        // Each mesh counts its indices from 0, so they are shifted past the vertices already
        // gathered: with 100 present, index 2 becomes 102.
        const int base = static_cast<int>(vertices.size());
        const Transform& t = filter->transform();
        for (const Vector3& v : mesh->vertices()) {
            vertices.push_back(t.pointToWorld(v));
        }
        for (int index : mesh->triangles()) {
            triangles.push_back(base + index);
        }
    }
}

void NavMeshSurface::OnEnable() {
    navigationOf(*this).markDirty();
}

void NavMeshSurface::OnDisable() {
    if (Media* media = findMedia(engine())) {  // none left while the engine shuts down
        media->navigation().markDirty();
    }
}

bool NavMeshAgent::snap() {
    // Sampling rebuilds a dirty mesh first, so enabling an agent can trigger a whole build.
    const NavMeshHit hit = navigationOf(*this).samplePosition(transform().position(), snapDistance);
    onMesh_ = hit.hit;
    waitingForMesh_ = false;
    if (hit.hit) {
        transform().setPosition(hit.position);
    }
    return onMesh_;
}

void NavMeshAgent::OnEnable() {
    navigationOf(*this).agents().add(*this);
    resetPath();
    if (!snap()) {
        // The ground may come with objects created after this one: try once it is built.
        waitingForMesh_ = true;
    }
}

void NavMeshAgent::OnDisable() {
    if (Media* media = findMedia(engine())) {
        media->navigation().agents().remove(*this);
    }
    resetPath();
    onMesh_ = false;
    waitingForMesh_ = false;
}

void NavMeshAgent::resetPath() {
    corners_.clear();
    pending_ = false;
    velocity_ = {};
}

bool NavMeshAgent::setDestination(const Vector3& target) {
    if (!onMesh_ || !isActiveAndEnabled()) {
        engine().log().error("setDestination on '" + gameObject().name() +
                             "': the agent is not on a navigation mesh");
        return false;
    }
    destination_ = target;
    pending_ = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (pending_) {
        // Keeps a "remaining <= stopping distance" test from reporting arrival before the path is
        // planned.
        return std::numeric_limits<float>::infinity();
    }
    float total = 0.0f;
    Vector3 at = transform().position();
    for (const Vector3& corner : corners_) {
        total += Vector3::distance(at, corner);
        at = corner;
    }
    return total;
}

void NavMeshAgent::step(float dt) {
    if (!onMesh_) {
        return;
    }
    if (pending_) {
        pending_ = false;
        corners_ = navigationOf(*this).mesh().findPath(transform().position(), destination_);
        if (!corners_.empty()) {
            corners_.erase(corners_.begin());  // where it stands
        }
    }
    velocity_ = {};
    // A stopped agent keeps its corners and resumes the same path later. The dt test also guards
    // the division below.
    if (corners_.empty() || isStopped || dt <= 0.0f) {
        return;
    }
    if (remainingDistance() <= stoppingDistance) {
        corners_.clear();
        return;
    }
    const Vector3 start = transform().position();
    Vector3 at = start;
    float budget = speed * dt;
    // Movement left over at a corner carries into the next leg: speed 3.5 and dt 0.1 give 0.35, so
    // a corner 0.2 away is passed and 0.15 remains.
    while (budget > 0.0f && !corners_.empty()) {
        const float leg = Vector3::distance(at, corners_.front());
        if (leg <= budget) {
            at = corners_.front();
            budget -= leg;
            corners_.erase(corners_.begin());
        } else {
            at = Vector3::moveTowards(at, corners_.front(), budget);
            budget = 0.0f;
        }
    }
    transform().setPosition(at);
    // Measured from start to end in a straight line, so a step that rounds a corner reports less
    // than speed.
    velocity_ = (at - start) * (1.0f / dt);
    // Tested again after the move so that hasPath turns false in the step that arrives.
    if (!corners_.empty() && remainingDistance() <= stoppingDistance) {
        corners_.clear();
    }
}

}  // namespace engine
