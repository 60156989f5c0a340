/*
 * Builds audio sources on an owner object through the static factory and follows them through
 * playback and removal. The sources become children of one holder under the owner, and a filter is
 * attached to the object of the source it is given. The tests keep engine handles, which turn
 * false once their object is gone, so removal is seen without touching a dead object. Frames must
 * be run between a removal and its check.
 */
#include "state/car/kelvo_create_audio_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/media/audio/audio_high_pass_filter.h"
#include "engine/media/audio/audio_source.h"
#include "tests/state/car/car_scene.h"

namespace {

using car_test::CarScene;

TEST(CarAudioSource, SourcesGatherUnderOneHolderWithTheirSettings) {
    CarScene scene;
    engine::GameObject& owner = scene.engine().createObject("Owner");
    owner.transform().setPosition({1.0f, 2.0f, 3.0f});
    auto clip = std::make_shared<engine::AudioClip>("Shift", 0.5f);

    // Both distances are 0 here, which gives a spatial blend of 0; the sources with distances 5
    // and 10 are meant to be fully spatial.
    engine::Handle<engine::AudioSource> flat = Kelvo_CreateAudioSource::NewAudioSource(
        owner, "Flat", 0.0f, 0.0f, 0.4f, nullptr, true, false, false);
    engine::Handle<engine::AudioSource> spatial = Kelvo_CreateAudioSource::NewAudioSource(
        owner, "Spatial", 5.0f, 10.0f, 1.0f, clip, false, true, true);
    engine::Handle<engine::AudioSource> silent = Kelvo_CreateAudioSource::NewAudioSource(
        owner, "Silent", 5.0f, 10.0f, 1.0f, nullptr, false, true, true);

    // Three sources but a single child on the owner: later calls reuse the holder that the first
    // one made.
    engine::Transform* holder = owner.transform().findChild(Kelvo_CreateAudioSource::kHolderName);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(owner.transform().childCount(), 1);
    EXPECT_EQ(holder->childCount(), 3);
    ASSERT_NE(owner.transform().findChild("All Audio Sources/Spatial"), nullptr);

    struct Case {
        engine::AudioSource* source;
        float spatialBlend;
        float volume;
        bool playing;
        bool loop;
    };
    // The silent source is left out because it has no clip to play and is checked only for its
    // removal.
    for (const Case& c : {Case{flat.get(), 0.0f, 0.4f, false, true},
                          Case{spatial.get(), 1.0f, 1.0f, true, false}}) {
        ASSERT_NE(c.source, nullptr);
        EXPECT_EQ(c.source->spatialBlend, c.spatialBlend);
        EXPECT_EQ(c.source->volume, c.volume);
        EXPECT_EQ(c.source->isPlaying(), c.playing);
        EXPECT_EQ(c.source->playOnAwake, c.playing);
        EXPECT_EQ(c.source->loop, c.loop);
        EXPECT_EQ(c.source->dopplerLevel, 0.5f);
        EXPECT_EQ(c.source->transform().position(), owner.transform().position());
    }

    // Without a clip a source meant to go when finished goes at once; with one, after its length.
    scene.frames(1);
    EXPECT_FALSE(silent);
    EXPECT_TRUE(spatial);
    // 0.6 s outlasts the 0.5 s clip, so the spatial source has finished and removed itself, while
    // the flat one, not marked for removal, stays as the holder's only child.
    scene.seconds(0.6f);
    EXPECT_FALSE(spatial);
    EXPECT_TRUE(flat);
    EXPECT_EQ(holder->childCount(), 1);
}

TEST(CarAudioSource, HighPassFilterSitsBesideItsSource) {
    CarScene scene;
    engine::GameObject& owner = scene.engine().createObject("Owner");
    engine::Handle<engine::AudioSource> source = Kelvo_CreateAudioSource::NewAudioSource(
        owner, "Turbo", 0.1f, 5.0f, 0.0f, nullptr, true, true, false);

    engine::Handle<engine::AudioHighPassFilter> filter =
        Kelvo_CreateAudioSource::NewHighPassFilter(source, 3500.0f, 2);
    ASSERT_TRUE(filter);
    EXPECT_EQ(&filter->gameObject(), &source->gameObject());
    EXPECT_EQ(filter->cutoffFrequency, 3500.0f);
    EXPECT_EQ(filter->resonance, 2.0f);

    // The handle now refers to a destroyed object. The factory must answer with an empty handle
    // instead of reaching through it.
    scene.engine().destroy(source->gameObject());
    scene.frames(1);
    EXPECT_FALSE(Kelvo_CreateAudioSource::NewHighPassFilter(source, 3500.0f, 2));
}

}  // namespace
