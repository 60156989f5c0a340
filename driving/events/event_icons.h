#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Text;
class Transform;
class UiLabel;
}  // namespace engine

// A speed camera's threshold in km/h, lowered once at start by the stored lowering steps.
// A camera put in place while the car is inside it stays disarmed until the car has been
// outside it once, so a replacement never captures the car that triggered it.
class SpeedCameraKeeper : public engine::Component {
  public:
    float requiredSpeed = 0.0f;
    bool armed = true;

    void Start() override;
    void FixedUpdate() override;

    // A fresh camera that may sit over the car: disarmed until the car is seen outside.
    void Disarm();
    // The car's trigger contacts; false when the camera is disarmed.
    bool CarEntered();
    void CarLeft();

  private:
    bool carInside_ = false;
    int stepsDisarmed_ = 0;
};

// Creates the icon "Events/Icons/" + iconNameToSpawn as its child when created.
class EventIconSpawner : public engine::Component {
  public:
    std::string iconNameToSpawn;
    void Awake() override;
};

// The texts of an icon; a speed camera's icon fills them with its camera's values at start.
class EventIconKeeper : public engine::Component {
  public:
    engine::Handle<engine::Text> eventNameLabel;
    engine::Handle<engine::Text> eventPurposeLabel;
    engine::Handle<engine::Text> eventCashLabel;
    void Start() override;
};

// Turns event icons with the chase camera, whose transform the driving scene publishes.
class EventIconRotator : public engine::Component {
  public:
    static inline engine::Handle<engine::Transform> ct;
    void Update() override;
};

// Editor-set references of the event menus, no behaviour of their own.
class TriggerEventMenuKeeper : public engine::Component {
  public:
    engine::Handle<engine::UiLabel> title, cashRewardLabel, cupRewardLabel, spRewardLabel;
    engine::Handle<engine::GameObject> titleIcon;
};

class StartEventMenuKeeper : public TriggerEventMenuKeeper {
  public:
    engine::Handle<engine::UiLabel> timeLabel, descriptionLabel, requiredPointsLabel;
    engine::Handle<engine::GameObject> backIcon, timeParent, startButton, requiredPointsParent;
};

// "SPEED CAMERA" texts: the name, the required speed in the player's unit, the reward.
std::string SpeedCameraPurpose(float requiredSpeed);
