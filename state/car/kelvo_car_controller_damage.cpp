// The controller's reactions to the world: the collision handler (crash sound, sparks, dents,
// the damage report and the camera jolt), denting and repairing the body meshes, righting a
// car on its side and the cockpit steering wheel.

#include <cmath>

#include "engine/base/math/scalar.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/mesh.h"
#include "engine/media/render/renderer.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/wheel_collider.h"
#include "state/car/car_physics.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/car/kelvo_create_audio_source.h"
#include "state/car/kelvo_damage_persistence.h"
#include "state/car/kelvo_settings.h"
#include "state/car/kelvo_wheel_collider.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// The dent's scatter: a direction that depends only on where the vertex sits.
Vector3 Scatter(const Vector3& v) {
    // Each component reads a different coordinate, and the large factors give close neighbours
    // unrelated directions. Vertices that share a position get the same offset, so a seam made of
    // duplicated vertices stays closed.
    const Vector3 n(std::sin(1000.0f * v.y), std::sin(1000.0f * v.z), std::sin(100.0f * v.x));
    // A vertex at the origin yields three zero sines. The length test returns a zero offset there
    // instead of normalising a vector with no direction.
    return n.magnitude() > 1e-5f ? n.normalized() : Vector3();
}

}  // namespace

// A hit passes through stages that can each end it: the force gate, the sound, the sparks, the
// damage and the camera. Only the first contact supplies the collider, the spark position and the
// normal used to judge the hit, while DeformMesh goes through all the contacts.
void Kelvo_CarControllerV3::OnCollisionEnter(const engine::physics::CollisionData& collision) {
    if (collision.contacts.empty()) {
        return;
    }
    const Vector3 relative = collision.relativeVelocity;
    // This gate uses the full relative speed. The same threshold is applied again to the reduced
    // impact below, so a glancing hit can spark and sound without denting.
    if (relative.magnitude() < minimumCollisionForce) {
        return;
    }
    const engine::physics::CollisionContact& first = collision.contacts.front();
    Kelvo_Settings& settings = KelvoSettings();
    const engine::Transform* parent = transform().parent();
    // True when the collider on this side of the contact sits on the parent object itself. That
    // suppresses only the crash sound; sparks and damage still follow.
    const bool onParent =
        parent && first.thisCollider && &first.thisCollider->gameObject() == &parent->gameObject();
    if (!settings.crashClips.empty() && !onParent) {
        const auto& clips = settings.crashClips;
        const auto pick =
            static_cast<std::size_t>(engine().random().range(0, static_cast<int>(clips.size())));
        crashSound = Kelvo_CreateAudioSource::NewAudioSource(
            gameObject(), "Crash Sound AudioSource", 5.0f, 20.0f, settings.maxCrashSoundVolume,
            clips[pick], false, true, true);
        // The source was already created with its play flag set, so this starts it only when it is
        // not sounding yet.
        if (engine::AudioSource* crash = crashSound.get(); crash && !crash->isPlaying()) {
            crash->play();
        }
    }
    CollisionParticles(first.point);

    if (useDamage) {
        // Contacts whose normal runs along the car's up axis, such as a landing on the wheels, are
        // scaled towards zero, while a side or front hit keeps its speed. With a relative speed of
        // 10 and a dot product of 0.6, r has length 4.
        const Vector3 r =
            relative * (1.0f - std::fabs(Vector3::dot(transform().up(), first.normal)));
        // This is the cosine between the hit direction and the surface normal: 1 for a square hit,
        // near 0 for a scrape. The length check keeps a zero r out of the normalisation. With r of
        // length 4 and c of 0.5, the impact is 2.
        const float c =
            r.magnitude() > 0.0f ? std::fabs(Vector3::dot(first.normal, r.normalized())) : 0.0f;
        const float impact = r.magnitude() * c;
        if (impact >= minimumCollisionForce) {
            // Damage() returns at once while this flag is true, so a new dent has to clear it
            // before a repair can run.
            repaired = false;
            // DeformMesh reads this field rather than taking it as an argument, so it must be set
            // before the loop over the filters.
            localVector = transform().directionToLocal(r) * damageMultiplier / 50.0f;
            // The loop below indexes both lists together, so their sizes must agree. The load has
            // to come before DeformMesh, or the new dent would be stored as part of the undamaged
            // shape.
            if (originalMeshData.size() != deformableMeshFilters.size()) {
                LoadOriginalMeshData();
            }
            for (std::size_t i = 0; i < deformableMeshFilters.size(); ++i) {
                engine::MeshFilter* filter = deformableMeshFilters[i].get();
                if (filter) {
                    DeformMesh(*filter, originalMeshData[i].meshVerts, collision, c, rot);
                }
            }
            if (!damageManger) {
                damageManger = gameObject().component<KelvoDamagePersistence>();
            }
            if (KelvoDamagePersistence* store = damageManger.get()) {
                store->DoDamage(impact);
            }
        }
    }

    if (AIController) {
        return;
    }
    // Looking for the rig uses up this collision, and the jolt can happen from the next one that
    // gets this far.
    if (!carCamera) {
        carCamera = engine().findObjectOfType<Kelvo_Camera>();
        return;
    }
    // Only a rig that follows this car's own object jolts; the driving scene binds the rig to
    // the body child, so there it stays still.
    Kelvo_Camera& rig = *carCamera;
    if (const engine::Transform* followed = rig.playerCar.get();
        followed && &followed->gameObject() == &gameObject()) {
        rig.Collision(collision);
    }
}

void Kelvo_CarControllerV3::CollisionParticles(const Vector3& point) {
    // The previous timer is stopped before a new one starts. Otherwise hits at 0 s and 1 s would
    // hide the holder at 1.5 s, cutting the second burst short, instead of at 2.5 s.
    if (engine::GameObject* holder = allContactParticles.get()) {
        holder->SetActive(true);
        StopRoutine(contactCo);
        contactCo = StartRoutine(HideContactParticles());
    }
    for (const auto& handle : contactSparkeList) {
        engine::ParticleSystem* sparks = handle.get();
        if (!sparks) {
            continue;
        }
        if (sparks->isPlaying()) {
            break;
        }
        sparks->transform().setPosition(point);
        sparks->emissionEnabled = true;
        sparks->play();
    }
}

engine::Routine Kelvo_CarControllerV3::HideContactParticles() {
    co_await engine::WaitForSeconds{1.5f};
    // The handle is read again after the wait because the holder may have been destroyed in the
    // meantime.
    if (engine::GameObject* holder = allContactParticles.get()) {
        holder->SetActive(false);
    }
}

// Works on a copy of the vertices and writes it back once after all contacts. Dents add up: a
// later contact measures from vertices that an earlier one has already moved.
void Kelvo_CarControllerV3::DeformMesh(engine::MeshFilter& filter,
                                       const std::vector<Vector3>& undeformed,
                                       const engine::physics::CollisionData& collision, float c,
                                       const Quaternion& q) {
    std::shared_ptr<engine::Mesh> mesh = filter.mesh();
    if (!mesh) {
        return;
    }
    std::vector<Vector3> verts = mesh->vertices();
    const engine::Transform& meshTransform = filter.transform();
    for (const engine::physics::CollisionContact& contact : collision.contacts) {
        // The contact is brought into mesh space, so damageRadius and maximumDamage are lengths in
        // the mesh's own units and a scaled mesh changes their size in the world.
        const Vector3 p = meshTransform.pointToLocal(contact.point);
        for (std::size_t i = 0; i < verts.size(); ++i) {
            Vector3& v = verts[i];
            const float distance = (p - v).magnitude();
            // Skipping at equality also covers a radius of zero: every vertex is then skipped and
            // the division below never sees it.
            if (distance >= damageRadius) {
                continue;
            }
            // The push fades linearly with distance. With a radius of 0.5, a vertex 0.1 away gets
            // 0.8 of localVector, further scaled by how square the hit was.
            const Vector3 d = localVector * ((damageRadius - distance) / damageRadius) * c;
            // The scatter does not fade with distance inside the radius. A randomizeVertices of 1
            // adds at most 0.002 units, and q turns the push and the scatter together.
            v = v + q * (d + Scatter(v) * randomizeVertices / 500.0f);
            // The limit applies to the total distance from the undamaged position, not to one hit:
            // with a maximum of 0.5, a vertex 0.8 away is pulled back to 0.5. Zero or less turns
            // the limit off, and a vertex with no stored position is not limited.
            if (maximumDamage > 0.0f && i < undeformed.size()) {
                const Vector3 moved = v - undeformed[i];
                if (moved.magnitude() > maximumDamage) {
                    v = undeformed[i] + moved.normalized() * maximumDamage;
                }
            }
        }
    }
    mesh->setVertices(std::move(verts));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
}

// A list that is already filled is kept; an empty one is gathered from the children without the
// wheels. The shapes are stored at the end, so this must run before the first dent.
void Kelvo_CarControllerV3::DamageInit() {
    if (deformableMeshFilters.empty()) {
        const engine::Transform* wheels[] = {
            FrontLeftWheelTransform.get(), FrontRightWheelTransform.get(),
            RearLeftWheelTransform.get(), RearRightWheelTransform.get()};
        for (const auto& filter : gameObject().componentsInChildren<engine::MeshFilter>(true)) {
            bool belowWheel = false;
            for (const engine::Transform* wheel : wheels) {
                // A filter is left out if it sits on a wheel's transform or anywhere below it.
                // Unset wheels match nothing.
                belowWheel = belowWheel || (wheel && (&filter->transform() == wheel ||
                                                      filter->transform().isChildOf(*wheel)));
            }
            if (!belowWheel) {
                deformableMeshFilters.push_back(filter);
            }
        }
    }
    LoadOriginalMeshData();
}

void Kelvo_CarControllerV3::LoadOriginalMeshData() {
    originalMeshData.clear();
    originalMeshData.reserve(deformableMeshFilters.size());
    for (const auto& handle : deformableMeshFilters) {
        // An entry is added even when the filter or its mesh is gone, to keep the indices paired.
        // Its empty vertex list makes the repair loop do nothing for that mesh.
        originalMeshVerts entry;
        if (engine::MeshFilter* filter = handle.get()) {
            if (std::shared_ptr<engine::Mesh> mesh = filter->mesh()) {
                entry.meshVerts = mesh->vertices();
            }
        }
        originalMeshData.push_back(std::move(entry));
    }
}

// Undoes dents, one step per call, once repairNow is set. It keeps working over later calls until
// no vertex is far from its stored position.
void Kelvo_CarControllerV3::Damage() {
    if (repaired || !repairNow) {
        return;
    }
    // Assumed finished until some vertex below proves otherwise.
    repaired = true;
    if (originalMeshData.size() != deformableMeshFilters.size()) {
        LoadOriginalMeshData();
    }
    // At 60 frames a second this is 0.1, so a dent of 0.1 shrinks to 0.09 in one frame.
    const float fraction = FrameTime() * 6.0f;
    for (std::size_t m = 0; m < deformableMeshFilters.size(); ++m) {
        engine::MeshFilter* filter = deformableMeshFilters[m].get();
        std::shared_ptr<engine::Mesh> mesh = filter ? filter->mesh() : nullptr;
        if (!mesh) {
            continue;
        }
        const std::vector<Vector3>& undeformed = originalMeshData[m].meshVerts;
        std::vector<Vector3> verts = mesh->vertices();
        for (std::size_t i = 0; i < verts.size() && i < undeformed.size(); ++i) {
            verts[i] = Vector3::lerp(verts[i], undeformed[i], fraction);
            // The blend only approaches the stored position, so a small distance has to count as
            // repaired or the work might never end.
            if ((verts[i] - undeformed[i]).magnitude() >= minimumVertDistanceForDamagedMesh) {
                repaired = false;
            }
        }
        mesh->setVertices(std::move(verts));
        mesh->recalculateNormals();
        mesh->recalculateBounds();
    }
    if (repaired) {
        repairNow = false;
    }
}

void Kelvo_CarControllerV3::ResetCar() {
    const engine::physics::Body* body = BodyOf(rigid);
    if (speed >= 5.0f || !body || body->isKinematic() || !KelvoSettings().autoReset) {
        return;
    }
    const Vector3 euler = transform().eulerAngles();
    // A roll of 70 degrees to the other side reads as 290, so the band between 60 and 300 covers
    // both sides and the roof.
    if (euler.z <= 60.0f || euler.z >= 300.0f) {
        return;
    }
    resetTime += FrameTime();
    if (resetTime > 3.0f) {
        // The lift gives the car room to turn upright, and only its heading is kept, with pitch
        // and roll set to zero.
        transform().setPositionAndRotation(transform().position() + Vector3(0.0f, 3.0f, 0.0f),
                                           Quaternion::euler(0.0f, euler.y, 0.0f));
        resetTime = 0.0f;
    }
}

void Kelvo_CarControllerV3::OtherVisuals() {
    engine::Transform* wheel = SteeringWheel.get();
    if (!wheel) {
        return;
    }
    // The model's resting rotation is taken once; taking it again whenever it reads as zero
    // would fold the current steering into it and wind the wheel round.
    if (!steeringWheelRestTaken) {
        orgSteeringWheelRot = wheel->localRotation();
        steeringWheelRestTaken = true;
    }
    const engine::physics::WheelCollider* fl =
        FrontLeftWheelCollider ? FrontLeftWheelCollider->wheelCollider() : nullptr;
    // Without a front left collider the angle is zero and the wheel returns to rest. A steer angle
    // of 20 with a multiplier of 3 turns it 60 degrees.
    const float degrees = (fl ? fl->steerAngle() : 0.0f) * steeringWheelAngleMultiplier;
    Vector3 axis = Vector3::forward();
    if (steeringWheelRotateAround == SteeringWheelRotateAround::YAxis) {
        axis = Vector3::up();
    } else if (steeringWheelRotateAround == SteeringWheelRotateAround::XAxis) {
        axis = Vector3::right();
    }
    // Each frame starts from the resting rotation, so errors do not build up, and multiplying on
    // the right turns the wheel about its own axis.
    wheel->setLocalRotation(orgSteeringWheelRot * Quaternion::angleAxis(degrees, axis));
}

// Update calls Inputs(), which applies permanentGas, only while canControl is true, so the two
// flags must go on together. The kinematic body keeps the car in place under full gas.
void Kelvo_CarControllerV3::PreviewSmokeParticle(bool state) {
    canControl = state;
    permanentGas = state;
    if (engine::physics::Body* body = BodyOf(rigid)) {
        body->setKinematic(state);
    }
}
