#pragma once

#include <memory>
#include <string>

#include "engine/core/handle.h"

namespace engine {
class AudioClip;
class AudioHighPassFilter;
class AudioSource;
class GameObject;
}  // namespace engine

// Makes the car's named sound sources, each on its own object under the owner's
// "All Audio Sources" holder.
class Kelvo_CreateAudioSource {
  public:
    static inline constexpr const char* kHolderName = "All Audio Sources";

    // A source at the owner's pose. Distances of 0 and 0 make it a flat (non-spatial) sound.
    // With destroyAfterFinished its object goes once the clip has played (at once without a
    // clip).
    static engine::Handle<engine::AudioSource> NewAudioSource(
        engine::GameObject& owner, const std::string& name, float minDistance, float maxDistance,
        float volume, std::shared_ptr<engine::AudioClip> clip, bool loop, bool playNow,
        bool destroyAfterFinished);

    // Adds a high-pass filter beside the source, the level acting as its resonance. Nothing
    // happens when the source is gone.
    static engine::Handle<engine::AudioHighPassFilter> NewHighPassFilter(
        const engine::Handle<engine::AudioSource>& source, float frequency, int level);
};
