/*
 * Keeps time for silent playback. play stores the audio clock's reading as the start, and
 * isPlaying and time work out their answers from the time passed since, so nothing needs updating
 * each frame. Disabling the source ends its sound; enabling starts it from the beginning if
 * playOnAwake is set and there is a clip.
 */
#include "engine/media/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/media/media.h"

namespace engine {

double AudioSource::now() const {
    // Without a media system there is no listener to pause: game time is the audio clock.
    const Media* media = findMedia(engine());
    return media != nullptr ? media->audio().clock : engine().time().time();
}

void AudioSource::play() {
    playing_ = true;
    startedAt_ = now();
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
}

void AudioSource::pause() {
    playing_ = false;
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    if (!shot) {
        return;
    }
    oneShots_.push_back({std::move(shot), volumeScale, now()});
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip || !isActiveAndEnabled()) {
        return false;
    }
    if (loop) {
        return true;
    }
    // At pitch 2 a 3 s clip ends after 1.5 s; the floor lets it end even at pitch 0, after 3000 s.
    const double rate = std::max(1e-3, static_cast<double>(std::fabs(pitch)));
    return (now() - startedAt_) * rate < static_cast<double>(clip->length);
}

float AudioSource::time() const {
    if (!playing_ || !clip || clip->length <= 0.0f) {
        return 0.0f;
    }
    const double t = (now() - startedAt_) * static_cast<double>(std::fabs(pitch));
    const double length = clip->length;
    return static_cast<float>(loop ? std::fmod(t, length) : std::min(t, length));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) {
        play();
    }
}

void AudioSource::OnDisable() {
    playing_ = false;
}

}  // namespace engine
