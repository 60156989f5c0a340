#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Transform;
class UiSprite;
}  // namespace engine

// The ordered targets of a course; index 0 is the first.
class CheckPointKeeper : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> checkpoints;
};

// Keeps the checkpoint marker turned to the gameplay camera's heading.
class CheckpointRotator : public engine::Component {
  public:
    engine::Handle<engine::Transform> ct;
    engine::Handle<engine::UiSprite> mainSprite;
    engine::Handle<engine::GameObject> panelObject;

    void Start() override;
    void Update() override;
};
