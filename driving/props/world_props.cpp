/*
 * Moves and switches props by different routes: transform changes, looping tweens, rotation
 * through the physics body and a texture offset on a material. The components work independently
 * of one another. Those that start something in OnEnable guard it with `started_`, so switching
 * the object off and on does not start it twice.
 */
#include "driving/props/world_props.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/material.h"
#include "engine/media/render/renderer.h"
#include "engine/media/tween/arg_table.h"
#include "engine/physics/body.h"
#include "engine/physics/rigidbody.h"
#include "state/the_manager.h"

namespace {

constexpr float kHammerSwingSeconds = 3.0f;
constexpr float kPlatformTimeFactor = 1.5f;
constexpr float kRotatorSpeedFactor = 0.7f;

}  // namespace

void BasicTurner::FixedUpdate() {
    // The angle is not scaled by time, so the turn rate follows the physics rate: a speed of 2 at
    // 50 steps per second makes 100 degrees per second.
    transform().rotate({0.0f, 0.0f, speed});
}

void DistanceDisableObject::Update() {
    engine::GameObject* target = objectToDisable.get();
    engine::Camera* camera = TheManager::refs.mainGamePlayCam.get();
    if (!target || !camera) {
        return;
    }
    const float away = (camera->transform().position() - transform().position()).magnitude();
    const bool near = away < distance;
    // Calling SetActive only on a change spares the target a repeated switch each frame. A camera
    // exactly at `distance` counts as far.
    if (target->activeSelf() != near) {
        target->SetActive(near);
    }
}

void HammerMover::OnEnable() {
    if (started_) {
        return;
    }
    started_ = true;
    engine::mediaOf(engine()).argTweens().rotateTo(gameObject(),
                                                   {{"z", rotateZ},
                                                    {"time", kHammerSwingSeconds},
                                                    {"easetype", std::string("easeInOutQuad")},
                                                    {"looptype", std::string("pingPong")}},
                                                   &engine().log());
}

void InstantiatorAwake::Awake() {
    if (engine::GameObject* source = prefab.get()) {
        engine().instantiate(*source, transform().position(), transform().rotation(), transform());
    }
}

void PlatformMover::OnEnable() {
    if (started_) {
        return;
    }
    started_ = true;
    // The end point is fixed from the position at the first enable. Taken again at a later enable,
    // it would start from wherever the platform had got to. From (0, 1, 0) with a move of (0, 4,
    // 0) the target is (0, 5, 0), and a movingTime of 2 takes 3 seconds.
    const engine::Vector3 to = transform().localPosition() + moveDistance;
    engine::mediaOf(engine()).argTweens().moveTo(gameObject(),
                                                 {{"position", to},
                                                  {"time", movingTime * kPlatformTimeFactor},
                                                  {"easetype", std::string("easeInOutCubic")},
                                                  {"looptype", std::string("pingPong")},
                                                  {"islocal", true}},
                                                 &engine().log());
}

void RigidbodyRotator::FixedUpdate() {
    engine::physics::Rigidbody* body = rb.get();
    if (!body) {
        return;
    }
    const float step = engine().time().frameTime();
    // A velocity of 100 and a step of 0.02 s turn the body by 100 x 0.7 x 0.02 = 1.4 degrees.
    dr = engine::Quaternion::euler(velocity * (kRotatorSpeedFactor * step));
    engine::physics::Body& b = body->body();
    // Multiplying the step on the right applies it in the body's own axes; on the left it would
    // turn about the world's.
    b.moveRotation(b.rotation() * dr);
}

void Animationtexture::OnEnable() {
    if (started_) {
        return;
    }
    started_ = true;
    // The material is fetched once and kept. Without a renderer `mat` stays empty, and LateUpdate
    // still advances the offset but applies it to nothing.
    if (auto renderer = gameObject().component<engine::Renderer>()) {
        mat = renderer->material();
    }
}

void Animationtexture::LateUpdate() {
    // The offset accumulates from frame to frame: the default speed of -0.5 brings x to -1 after
    // two seconds.
    uvOffset += Animationspeed * engine().time().frameTime();
    if (mat) {
        mat->setMainTextureOffset(uvOffset);
    }
}
