#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/window/audio_mixer.h"

namespace engine {
class AudioClip;
class Engine;
}  // namespace engine

namespace engine::window {

// What the game's audio sources would sound like this frame: every playing source and every
// one-shot still within its clip, with volume, pitch, loop and the distance from the listener
// (the first active listener, else the main camera) rolled off between the source's minimum
// and maximum distance by its spatial blend. Clips sound from the WAV file their "file" names
// under the content folder; a clip without one stays silent.
std::vector<Voice> gatherVoices(Engine& engine, const std::filesystem::path& contentDir,
                                std::map<const AudioClip*, std::shared_ptr<const Sound>>& cache);

// The distance gain of a source: 1 up to minDistance, then minDistance / distance, 0 past
// maxDistance; spatialBlend 0 ignores distance.
float distanceGain(float distance, float minDistance, float maxDistance, float spatialBlend);

// SDL's audio device playing the mixer. Without a device (no sound card, CI, SDL's dummy
// driver) it logs once and the game runs silent.
class DesktopAudio {
  public:
    DesktopAudio(Engine& engine, std::filesystem::path contentDir);
    ~DesktopAudio();
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // Hands this frame's voices to the device.
    void update();
    bool hasDevice() const { return device_ != 0; }

  private:
    Engine& engine_;
    std::filesystem::path contentDir_;
    std::unique_ptr<AudioMixer> mixer_;
    std::map<const AudioClip*, std::shared_ptr<const Sound>> sounds_;
    unsigned device_ = 0;
};

}  // namespace engine::window
