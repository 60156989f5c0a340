#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// An event of an animation: at 'time' seconds after the animator starts playing, 'method' is
// sent as a message to the animator's object.
struct AnimationEvent {
    float time = 0.0f;
    std::string method;
};

// Named float and bool parameters, plus timed events from content. Headless there is no pose;
// the parameters are state the game reads back.
class Animator : public Component {
  public:
    void setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool getBool(std::string_view name) const;
    // True once the animator has run its set-up on an active object.
    bool isInitialized() const { return initialized_; }

    // Sends the event's method to the object now, as a message.
    void fireEvent(std::string_view method);
    // Advances the event clock by dt game seconds, firing the events passed.
    void advanceEvents(float dt);

    void Awake() override { initialized_ = true; }
    void OnEnable() override;
    void OnDisable() override;

    float speed = 1.0f;
    std::vector<AnimationEvent> events;

  private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    bool initialized_ = false;
    double clock_ = 0.0;  // summed in double, as float sums of frame times fall short
    std::size_t nextEvent_ = 0;
};

}  // namespace engine
