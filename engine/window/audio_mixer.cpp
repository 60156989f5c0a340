/*
 * Keeps the playing voices in a map under one mutex and turns them into samples. update rebuilds
 * the map from the current list, carrying over cursor and ended for known ids, and mix moves the
 * cursors on as it adds samples. Ended voices stay in the map as long as they are listed, which is
 * what stops them from restarting.
 */
#include "engine/window/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::window {

void AudioMixer::update(const std::vector<Voice>& voices) {
    std::lock_guard lock(mutex_);
    std::map<std::uint64_t, Playing> next;
    for (const Voice& voice : voices) {
        if (!voice.sound || voice.sound->samples.empty() || voice.sound->rate <= 0) {
            continue;
        }
        auto old = playing_.find(voice.id);
        Playing p;
        if (old != playing_.end()) {
            p = old->second;
        } else {
            const double len = static_cast<double>(voice.sound->samples.size());
            // At rate 8000 a startAt of 1.5 gives cursor 12000. If the sound has 8000 samples,
            // that clamps to 8000: a looping voice wraps to 0, another ends on its first audible
            // mix.
            p.cursor = std::clamp(static_cast<double>(voice.startAt) * voice.sound->rate, 0.0, len);
            if (voice.loop) {
                p.cursor = std::fmod(p.cursor, len);
            }
        }
        p.voice = voice;
        next.emplace(voice.id, std::move(p));
    }
    playing_ = std::move(next);
}

void AudioMixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

int AudioMixer::playingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(playing_.begin(), playing_.end(),
                                          [](const auto& p) { return !p.second.ended; }));
}

void AudioMixer::mix(std::span<float> stereo) {
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_) {
        return;
    }
    const std::size_t frames = stereo.size() / 2;
    for (auto& [id, p] : playing_) {
        if (p.ended) {
            continue;
        }
        const std::vector<float>& s = p.voice.sound->samples;
        const double len = static_cast<double>(s.size());
        const double step =
            std::fabs(p.voice.pitch) * p.voice.sound->rate / static_cast<double>(rate_);
        // A muted or stopped voice keeps its cursor where it is, so it resumes from there.
        if (step <= 0.0 || p.voice.gain <= 0.0f) {
            continue;
        }
        for (std::size_t f = 0; f < frames; ++f) {
            if (p.cursor >= len) {
                if (!p.voice.loop) {
                    p.ended = true;
                    break;
                }
                p.cursor = std::fmod(p.cursor, len);
            }
            const std::size_t i = static_cast<std::size_t>(p.cursor);
            const double frac = p.cursor - static_cast<double>(i);
            // The last sample blends into the first when looping, otherwise into itself. A cursor
            // of 2.25 gives 0.75 of s[2] plus 0.25 of s[3].
            const std::size_t j = i + 1 < s.size() ? i + 1 : (p.voice.loop ? 0 : i);
            const float sample =
                static_cast<float>(s[i] * (1.0 - frac) + s[j] * frac) * p.voice.gain;
            stereo[f * 2] += sample;
            stereo[f * 2 + 1] += sample;
            p.cursor += step;
        }
    }
    for (float& v : stereo) {
        v = std::clamp(v, -1.0f, 1.0f);
    }
}

}  // namespace engine::window
