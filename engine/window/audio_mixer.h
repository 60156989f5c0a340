#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/window/wav_sound.h"

namespace engine::window {

// One sound that should be heard now, as the game thread sees it.
struct Voice {
    std::uint64_t id = 0;  // the same id from frame to frame while it keeps playing
    std::shared_ptr<const Sound> sound;
    float gain = 1.0f;   // volume, distance and listener volume together
    float pitch = 1.0f;  // playback speed; the sound is resampled
    bool loop = false;
    float startAt = 0.0f;  // seconds into the sound where a new voice begins
};

// Mixes voices into interleaved stereo floats for the audio device. The game thread hands it
// the voices of each frame (update); the device thread pulls samples (mix). A voice keeps
// its place while its id comes back, starts at startAt when new, and stops when left out or,
// not looping, at its end (it is not started again while the game still lists it).
class AudioMixer {
  public:
    explicit AudioMixer(int outputRate) : rate_(outputRate) {}

    void update(const std::vector<Voice>& voices);
    void setPaused(bool paused);
    // Fills `stereo` (two floats a frame), adding every voice and clipping to [-1, 1].
    void mix(std::span<float> stereo);
    int playingCount() const;

  private:
    struct Playing {
        Voice voice;
        double cursor = 0.0;  // in samples of the sound
        bool ended = false;
    };

    int rate_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, Playing> playing_;
    bool paused_ = false;
};

}  // namespace engine::window
