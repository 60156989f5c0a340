#pragma once

#include <string>

namespace engine {

// A sound asset. Headless it is its name and length; sources play it silently and keep time.
class AudioClip {
  public:
    AudioClip() = default;
    AudioClip(std::string name, float lengthSeconds)
        : name_(std::move(name)), length_(lengthSeconds) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    float length() const { return length_; }
    void setLength(float seconds) { length_ = seconds < 0.0f ? 0.0f : seconds; }

  private:
    std::string name_;
    float length_ = 0.0f;
};

}  // namespace engine
