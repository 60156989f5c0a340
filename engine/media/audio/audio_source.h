#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/media/audio/audio_clip.h"

namespace engine {

// Plays clips silently and keeps time: a non-looping clip stops playing once its length has
// passed in game time (divided by the pitch), not counting time the listener spent paused; a
// looping one plays until stopped.
class AudioSource : public Component {
  public:
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        double startedAt = 0.0;  // on the audio clock
    };

    void play();
    void stop();
    void pause();
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    // Every one-shot played so far, oldest first (headless playback keeps them for tests).
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float spatialBlend = 0.0f;
    float dopplerLevel = 1.0f;

  private:
    double now() const;

    bool playing_ = false;
    double startedAt_ = 0.0;
    int playCount_ = 0;
    std::vector<OneShot> oneShots_;
};

// Marks the listening ear; the listener volume and pause are the audio state's.
class AudioListener : public Component {};

// A reverb area; the game shows and hides its object.
class AudioReverbZone : public Component {
  public:
    float minDistance = 10.0f;
    float maxDistance = 15.0f;
};

// Engine-wide audio settings and the clock sources keep time by: it runs with game time
// (advanced at each frame's input step) and stands still while the listener is paused, so a
// sound paused with the listener neither ends nor moves on.
struct AudioState {
    float listenerVolume = 1.0f;
    bool listenerPaused = false;
    double clock = 0.0;  // seconds

    void advance(float gameSeconds) {
        if (!listenerPaused && gameSeconds > 0.0f) {
            clock += gameSeconds;
        }
    }
};

}  // namespace engine
