#pragma once

#include <string>

#include "engine/core/asset.h"

namespace engine {

// A sound asset. Headless it is its name and length; sources play it silently and keep time.
class AudioClip : public Asset {
  public:
    AudioClip() = default;
    AudioClip(std::string name, float lengthSeconds) : length(lengthSeconds) {
        setName(std::move(name));
    }

    // Seconds.
    float length = 0.0f;
    // The WAV file the desktop plays, relative to the content folder; empty is silent.
    std::string file;
};

}  // namespace engine
