/*
 * Each frame, update() turns the state of the engine's audio sources into a list of voices and
 * hands it to the mixer, which SDL's audio callback drains on its own thread. gatherVoices() works
 * out gain, pitch and position for each sound and fetches the decoded samples through a cache that
 * DesktopAudio keeps for its lifetime. The mixer exists before the device opens and outlives it,
 * because the callback holds a bare pointer to it.
 */
#include "engine/window/desktop_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/files.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/media.h"
#include "engine/media/render/camera.h"

namespace engine::window {
namespace {

constexpr int kOutputRate = 44100;

// Returns the decoded clip, reading and decoding its file on first use. Null means the clip makes
// no sound, and callers then add no voice.
std::shared_ptr<const Sound> soundOf(
    Engine& engine, const std::filesystem::path& contentDir,
    std::map<const AudioClip*, std::shared_ptr<const Sound>>& cache, const AudioClip* clip) {
    if (clip == nullptr || clip->file.empty()) {
        return nullptr;
    }
    auto it = cache.find(clip);
    if (it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<const Sound> sound;
    const std::filesystem::path path = contentDir / clip->file;
    try {
        const std::string bytes = readWholeFile(path);
        std::string error;
        Sound decoded =
            decodeWav({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
        if (decoded.samples.empty()) {
            engine.log().error("Sound " + path.string() + ": " + error + "; it stays silent.");
        } else {
            sound = std::make_shared<const Sound>(std::move(decoded));
        }
    } catch (const EngineError& e) {
        engine.log().error(std::string("Sound: ") + e.what() + "; it stays silent.");
    }
    // Failures are cached as null too, so a missing or broken file is read and logged once instead
    // of every frame. The key is the clip's address.
    cache.emplace(clip, sound);
    return sound;
}

// Builds an id that stays the same from frame to frame while source, serial and kind do. The kind
// flips half the bits, so play number 1 and one-shot index 1 of the same source get different ids.
std::uint64_t voiceId(const void* source, std::uint64_t serial, bool oneShot) {
    const auto base = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(source));
    return std::hash<std::uint64_t>{}(base) ^ (serial * 0x9E3779B97F4A7C15ull) ^
           (oneShot ? 0x5555555555555555ull : 0ull);
}

}  // namespace

// Blends between full volume and the rolled-off one. At distance 10 with minimum 2, maximum 50 and
// blend 0.5, rolled is 0.2 and the gain 1 - 0.8 * 0.5 = 0.6.
float distanceGain(float distance, float minDistance, float maxDistance, float spatialBlend) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    float rolled = 1.0f;
    if (distance > maxDistance) {
        rolled = 0.0f;
    } else if (distance > minDistance && distance > 0.0f) {
        // The branch requires a distance above zero, so a source right at the ear never divides by
        // zero; a negative minimum counts as 0.
        rolled = std::max(minDistance, 0.0f) / distance;
    }
    return 1.0f + (rolled - 1.0f) * blend;
}

std::vector<Voice> gatherVoices(Engine& engine, const std::filesystem::path& contentDir,
                                std::map<const AudioClip*, std::shared_ptr<const Sound>>& cache) {
    std::vector<Voice> voices;
    Vector3 ear;
    if (auto listener = engine.findObjectOfType<AudioListener>(); listener) {
        ear = listener->transform().position();
    } else if (Camera* camera = Camera::main(engine)) {
        ear = camera->transform().position();
    }
    const Media* media = findMedia(engine);
    const float listenerVolume = media != nullptr ? media->audio().listenerVolume : 1.0f;
    // One-shot ages are measured against this clock, so it has to be the one their startedAt was
    // taken from. Engine time stands in when there is no media.
    const double clock = media != nullptr ? media->audio().clock : engine.time().time();
    for (const auto& source : engine.findObjectsOfType<AudioSource>()) {
        if (!source || !source->isActiveAndEnabled() || source->mute) {
            continue;
        }
        const Vector3 d = source->transform().position() - ear;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float spatial =
            distanceGain(distance, source->minDistance, source->maxDistance, source->spatialBlend) *
            listenerVolume;
        if (source->isPlaying()) {
            if (auto sound = soundOf(engine, contentDir, cache, source->clip.get())) {
                // The play count is part of the id, so a source started again gets a new voice id
                // even if its clip is the same.
                voices.push_back(
                    {voiceId(source.get(), static_cast<std::uint64_t>(source->playCount()), false),
                     sound, source->volume * spatial, source->pitch, source->loop, source->time()});
            }
        }
        const auto& shots = source->oneShots();
        // Walks from the newest index down. The test comes before the decrement, so an empty list
        // skips the body and the unsigned index does not wrap inside it.
        for (std::size_t i = shots.size(); i-- > 0;) {
            const AudioSource::OneShot& shot = shots[i];
            // Age is in clip seconds: 3 seconds after the start at pitch 2, the shot is 6 seconds
            // into its clip. The magnitude is used so that a negative pitch still lets the shot
            // run out.
            const double age = (clock - shot.startedAt) * std::fabs(source->pitch);
            if (!shot.clip || age >= shot.clip->length) {
                if (shot.clip && age >= shot.clip->length + 5.0) {
                    break;  // older ones ended long ago
                }
                continue;
            }
            if (auto sound = soundOf(engine, contentDir, cache, shot.clip.get())) {
                voices.push_back({voiceId(source.get(), i, true), sound,
                                  source->volume * shot.volumeScale * spatial, source->pitch, false,
                                  static_cast<float>(age)});
            }
        }
    }
    return voices;
}

DesktopAudio::DesktopAudio(Engine& engine, std::filesystem::path contentDir)
    : engine_(engine), contentDir_(std::move(contentDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine_.log().warning(std::string("No audio: ") + SDL_GetError());
        return;
    }
    mixer_ = std::make_unique<AudioMixer>(kOutputRate);
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.userdata = mixer_.get();
    want.callback = [](void* user, Uint8* stream, int length) {
        auto* mixer = static_cast<AudioMixer*>(user);
        // SDL gives the length in bytes. A full buffer of 1024 stereo frames is 8192 bytes, or
        // 2048 floats.
        mixer->mix(
            {reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)});
    };
    SDL_AudioSpec got{};
    // The last 0 allows no changes to the wanted format, so SDL converts for the hardware and the
    // callback can rely on stereo floats at kOutputRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        engine_.log().warning(std::string("No audio device: ") + SDL_GetError() +
                              "; the game runs silent.");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens devices paused; without this call the callback would not run.
    SDL_PauseAudioDevice(device_, 0);
}

// Closing the device stops the callback before mixer_ is destroyed with the members. With no
// device the constructor has nothing left open, so there is nothing to undo.
DesktopAudio::~DesktopAudio() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void DesktopAudio::update() {
    if (device_ == 0) {
        return;
    }
    const Media* media = findMedia(engine_);
    // The pause state is passed on before the voices, and the voices are still gathered while
    // paused.
    mixer_->setPaused(media != nullptr && media->audio().listenerPaused);
    mixer_->update(gatherVoices(engine_, contentDir_, sounds_));
}

}  // namespace engine::window
