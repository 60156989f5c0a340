/*
 * Builds a sound source on a new object at the owner's pose, sets it up, then files it under one
 * holder object that all sources of that owner share. The holder is made by the first call and
 * found by name afterwards. A high-pass filter can then be put on the object of a source made this
 * way.
 */
#include "state/car/kelvo_create_audio_source.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/audio/audio_clip.h"
#include "engine/media/audio/audio_high_pass_filter.h"
#include "engine/media/audio/audio_source.h"

engine::Handle<engine::AudioSource> Kelvo_CreateAudioSource::NewAudioSource(
    engine::GameObject& owner, const std::string& name, float minDistance, float maxDistance,
    float volume, std::shared_ptr<engine::AudioClip> clip, bool loop, bool playNow,
    bool destroyAfterFinished) {
    engine::Engine& eng = owner.engine();
    engine::GameObject& object = eng.createObject(name);
    // The world pose is set before parenting, and both later parent changes keep it, so the sound
    // stays where the owner was at creation and moves with it from there.
    object.transform().setPositionAndRotation(owner.transform().position(),
                                              owner.transform().rotation());
    object.transform().setParent(&owner.transform(), true);

    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    // A new source would start on its own when enabled; it plays only when asked to.
    source.stop();
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    source.volume = volume;
    source.clip = clip;
    source.loop = loop;
    source.dopplerLevel = 0.5f;
    // Distances of 10 and 25 give 1, a fully spatial sound; one distance above 0 is enough for
    // that.
    source.spatialBlend = (minDistance == 0.0f && maxDistance == 0.0f) ? 0.0f : 1.0f;
    source.playOnAwake = playNow;
    if (playNow) {
        source.play();
    }
    if (destroyAfterFinished) {
        // The clip's length is the delay before the object goes, counted from this call whether or
        // not the source plays.
        eng.destroy(object, clip ? clip->length : 0.0f);
    }

    engine::Transform* holder = owner.transform().findChild(kHolderName);
    if (!holder) {
        engine::GameObject& made = eng.createObject(kHolderName);
        made.transform().setParent(&owner.transform(), false);
        holder = &made.transform();
    }
    // Moves the object from the owner to the holder, so the owner gains one child however many
    // sources it has.
    object.transform().setParent(holder, true);
    return engine::handleOf(source);
}

engine::Handle<engine::AudioHighPassFilter> Kelvo_CreateAudioSource::NewHighPassFilter(
    const engine::Handle<engine::AudioSource>& source, float frequency, int level) {
    engine::AudioSource* target = source.get();
    if (!target) {
        return {};
    }
    auto& filter = target->gameObject().AddComponent<engine::AudioHighPassFilter>();
    filter.cutoffFrequency = frequency;
    filter.resonance = static_cast<float>(level);
    return engine::handleOf(filter);
}
