#pragma once

#include <memory>

#include "engine/base/math/quaternion.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Material;
namespace physics {
class Rigidbody;
}
}  // namespace engine

// Small moving and self-managing props placed in the maps.

// Turns its object about its own z axis by `speed` degrees every physics step.
class BasicTurner : public engine::Component {
  public:
    float speed = 0.0f;
    void FixedUpdate() override;
};

// Shows `objectToDisable` only while the gameplay camera is nearer than `distance`.
class DistanceDisableObject : public engine::Component {
  public:
    float distance = 0.0f;
    engine::Handle<engine::GameObject> objectToDisable;
    void Update() override;
};

// Swings its object to the z angle `rotateZ` and back for ever, 3 s each way.
class HammerMover : public engine::Component {
  public:
    float rotateZ = 0.0f;
    void OnEnable() override;

  private:
    bool started_ = false;
};

// Places a copy of `prefab` at its own pose, as its child, when it is created.
class InstantiatorAwake : public engine::Component {
  public:
    engine::Handle<engine::GameObject> prefab;
    void Awake() override;
};

// Moves its object by `moveDistance` (local) and back for ever, movingTime x 1.5 s each way.
class PlatformMover : public engine::Component {
  public:
    engine::Vector3 moveDistance;
    float movingTime = 1.0f;
    void OnEnable() override;

  private:
    bool started_ = false;
};

// Turns a kinematic body about its own axes through the physics engine every step, by
// `velocity` x 0.7 degrees per second.
class RigidbodyRotator : public engine::Component {
  public:
    engine::Handle<engine::physics::Rigidbody> rb;
    engine::Vector3 velocity;
    engine::Quaternion dr = engine::Quaternion::identity();
    void FixedUpdate() override;
};

// Scrolls its renderer's main texture by `Animationspeed` per second, after the frame's other
// per-frame work.
class Animationtexture : public engine::Component {
  public:
    engine::Vector2 Animationspeed{-0.5f, 0.0f};
    engine::Vector2 uvOffset;
    std::shared_ptr<engine::Material> mat;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    bool started_ = false;
};
