/*
 * Checks sound handling from file bytes to mixed output: decoding WAV data to mono float samples,
 * mixing voices into interleaved stereo, fading by distance, and gathering voices from a scene.
 * The decoder tests build their files in memory, while the mixer tests play a ramp whose sample
 * values reveal the cursor. A mixer keeps each voice's place between calls, so the order of update
 * and mix steps is part of what is tested. The last test runs the same decoder over the sound
 * files in the content tree.
 */
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/media.h"
#include "engine/window/audio_mixer.h"
#include "engine/window/desktop_audio.h"
#include "engine/window/wav_sound.h"
#include "tests/support/engine_test.h"

namespace {

using engine::window::AudioMixer;
using engine::window::Sound;
using engine::window::Voice;

// A WAV file: the given chunks after the RIFF header.
std::vector<std::uint8_t> wavFile(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks) {
    // The RIFF size field stays zero, so the accepted files below decode only if the reader goes
    // by the chunk sizes and the real buffer length.
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& [tag, body] : chunks) {
        out.insert(out.end(), tag.begin(), tag.end());
        // The size is the unpadded body length, lowest byte first: a 3-byte body is stored as 3,
        // 0, 0, 0 although four bytes follow.
        const auto n = static_cast<std::uint32_t>(body.size());
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                    static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)});
        out.insert(out.end(), body.begin(), body.end());
        // Chunks start at even offsets. Without the pad byte, a reader that rounds odd sizes up
        // would land one byte into the next tag.
        if (body.size() % 2 == 1) {
            out.push_back(0);
        }
    }
    return out;
}

// Builds the 16-byte body of a "fmt " chunk. The two 32-bit fields, sample rate and bytes per
// second, are written as a low half followed by a high half. For 8000 Hz mono at 16 bits, align is
// 2 and bytesPerSecond is 16000.
std::vector<std::uint8_t> format(int format, int channels, int rate, int bits) {
    const int align = channels * bits / 8;
    const int bytesPerSecond = rate * align;
    auto le16 = [](int v) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v),
                                         static_cast<std::uint8_t>(v >> 8)};
    };
    std::vector<std::uint8_t> out;
    for (const auto& part :
         {le16(format), le16(channels), le16(rate), le16(rate >> 16), le16(bytesPerSecond),
          le16(bytesPerSecond >> 16), le16(align), le16(bits)}) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// An accepted file must leave the error empty; a refused one must give both no samples and an
// error text.
TEST(WavSoundTest, DecodesPcmAndRefusesEverythingElse) {
    // 16-bit mono: 0x4000 = 0.5, 0xC000 = -0.5.
    Sound mono16;
    {
        std::string error;
        const auto bytes =
            wavFile({{"fmt ", format(1, 1, 8000, 16)}, {"data", {0x00, 0x40, 0x00, 0xC0}}});
        mono16 = engine::window::decodeWav(bytes, error);
        EXPECT_TRUE(error.empty()) << error;
    }
    EXPECT_EQ(mono16.rate, 8000);
    EXPECT_EQ(mono16.samples, (std::vector<float>{0.5f, -0.5f}));

    // 8-bit stereo mixes down; an odd-sized chunk before the data is padded and skipped.
    Sound stereo8;
    {
        std::string error;
        // 8-bit samples are unsigned around 128. The first frame, 192 and 128, is 0.5 and 0, which
        // averages to 0.25; the second, 128 and 0, is 0 and -1, which averages to -0.5.
        const auto bytes = wavFile({{"fmt ", format(1, 2, 22050, 8)},
                                    {"LIST", {1, 2, 3}},
                                    {"data", {128 + 64, 128, 128, 0}}});
        stereo8 = engine::window::decodeWav(bytes, error);
        EXPECT_TRUE(error.empty()) << error;
    }
    EXPECT_EQ(stereo8.samples, (std::vector<float>{0.25f, -0.5f}));

    struct Case {
        const char* why;
        std::vector<std::uint8_t> bytes;
    };
    // Cutting the finished file leaves a data header that promises 4 bytes when only 2 remain.
    auto truncated = wavFile({{"fmt ", format(1, 1, 8000, 16)}, {"data", {0, 0, 0, 0}}});
    truncated.resize(truncated.size() - 2);
    const Case bad[] = {
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"compressed", wavFile({{"fmt ", format(3, 1, 8000, 32)}, {"data", {0, 0, 0, 0}}})},
        {"24-bit", wavFile({{"fmt ", format(1, 1, 8000, 24)}, {"data", {0, 0, 0}}})},
        {"no format", wavFile({{"data", {0, 0}}})},
        {"no samples", wavFile({{"fmt ", format(1, 1, 8000, 16)}})},
        {"chunk past the end", truncated},
        {"empty", {}},
    };
    for (const Case& c : bad) {
        std::string error;
        EXPECT_TRUE(engine::window::decodeWav(c.bytes, error).samples.empty()) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
}

// A ramp 0, 0.1, 0.2, ... so the mixed value tells where the cursor is.
std::shared_ptr<const Sound> ramp(int length, int rate = 1000) {
    // At the default 1000 Hz, sample i lies i milliseconds in, so a mixer of the same rate moves
    // one sample per frame at pitch 1.
    auto sound = std::make_shared<Sound>();
    sound->rate = rate;
    for (int i = 0; i < length; ++i) {
        sound->samples.push_back(0.1f * static_cast<float>(i));
    }
    return sound;
}

// Mixes the next frames and returns the left channel, checking that the right one is identical.
// Each call moves the cursors on, so successive calls read successive stretches. Rounding to three
// decimals removes float noise, which lets callers compare whole vectors exactly.
std::vector<float> left(AudioMixer& mixer, int frames) {
    std::vector<float> stereo(static_cast<std::size_t>(frames) * 2);
    mixer.mix(stereo);
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(stereo[i * 2], stereo[i * 2 + 1]);
        out.push_back(std::round(stereo[i * 2] * 1000.0f) / 1000.0f);
    }
    return out;
}

TEST(AudioMixerTest, PitchLoopEndsAndStartPositionsMoveTheCursor) {
    struct Case {
        const char* what;
        float gain, pitch;
        bool loop;
        float startAt;
        std::vector<float> expected;
    };
    // Pitch is the cursor's step per frame: at 2 it reads samples 0, 2 and 4 and then runs out,
    // and at 0.5 the second frame falls between samples 0 and 1 and gives 0.05. A start of 0.003 s
    // at 1000 Hz is sample 3, worth 0.3.
    const Case cases[] = {
        {"plain", 1.0f, 1.0f, false, 0.0f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.0f}},
        {"double pitch skips", 1.0f, 2.0f, false, 0.0f, {0.0f, 0.2f, 0.4f, 0.0f, 0.0f, 0.0f}},
        {"half pitch interpolates",
         1.0f,
         0.5f,
         false,
         0.0f,
         {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f}},
        {"loop wraps", 1.0f, 1.0f, true, 0.0f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.0f}},
        {"gain", 0.5f, 1.0f, false, 0.0f, {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.0f}},
        {"starts part-way", 1.0f, 1.0f, false, 0.003f, {0.3f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    const auto r = ramp(5);
    for (const Case& c : cases) {
        // All cases use voice id 1, so each needs a fresh mixer; a shared one would carry over the
        // place reached by the case before.
        AudioMixer mixer(1000);
        mixer.update({Voice{1, r, c.gain, c.pitch, c.loop, c.startAt}});
        EXPECT_EQ(left(mixer, 6), c.expected) << c.what;
    }
}

// The id ties a voice to its cursor across updates, and each update gives the full list of voices
// that should sound. The steps share one mixer and depend on their order.
TEST(AudioMixerTest, VoicesKeepTheirPlaceStopWhenDroppedAndEndedOnesStayEnded) {
    AudioMixer mixer(1000);
    const Voice a{7, ramp(4), 1.0f, 1.0f, false, 0.0f};
    mixer.update({a});
    EXPECT_EQ(left(mixer, 2), (std::vector<float>{0.0f, 0.1f}));
    mixer.update({a});  // the next frame lists it again: it goes on where it was
    EXPECT_EQ(left(mixer, 3), (std::vector<float>{0.2f, 0.3f, 0.0f}));
    mixer.update({a});  // still listed after its end: it does not start over
    EXPECT_EQ(left(mixer, 2), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(mixer.playingCount(), 0);

    // A new id starts from the beginning, whatever became of voice 7.
    const Voice b{8, ramp(10), 1.0f, 1.0f, true, 0.0f};
    mixer.update({b});
    mixer.setPaused(true);
    EXPECT_EQ(left(mixer, 2), (std::vector<float>{0.0f, 0.0f}));
    mixer.setPaused(false);
    EXPECT_EQ(left(mixer, 2), (std::vector<float>{0.0f, 0.1f})) << "paused holds the place";
    mixer.update({});
    EXPECT_EQ(left(mixer, 2), (std::vector<float>{0.0f, 0.0f})) << "left out stops";

    // Loud voices together clip instead of wrapping around.
    const Voice loud{9, ramp(20), 1.0f, 1.0f, false, 0.015f};
    // The start at 0.015 s is sample 15, worth 1.5, so the two voices add up to 3.0 and must come
    // out as 1.0. The copy needs its own id to count as a second voice.
    Voice louder = loud;
    louder.id = 10;
    mixer.update({loud, louder});
    EXPECT_EQ(left(mixer, 1), (std::vector<float>{1.0f}));
}

TEST(DistanceGainTest, RollsOffBetweenMinAndMaxByTheSpatialBlend) {
    struct Case {
        float distance, blend, expected;
    };
    const Case cases[] = {
        {2.0f, 1.0f, 1.0f},     // inside the minimum distance
        {20.0f, 1.0f, 0.25f},   // min 5 / 20
        {200.0f, 1.0f, 0.0f},   // past the maximum
        {20.0f, 0.0f, 1.0f},    // flat sound ignores distance
        {20.0f, 0.5f, 0.625f},  // half way
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(engine::window::distanceGain(c.distance, 5.0f, 100.0f, c.blend), c.expected)
            << c.distance << " " << c.blend;
    }
}

// Loads the audio test scene and keeps one clip cache for the whole test, so a second gather meets
// what the first one stored.
class GatherVoicesTest : public testsupport::EngineTest {
  protected:
    GatherVoicesTest() {
        testsupport::HarnessOptions options;
        options.contentDir = testsupport::testData("window/audio");
        options.registrations = {engine::RegisterMediaComponents};
        reset(std::move(options));
        engine::mediaOf(engine());
        EXPECT_TRUE(harness().start());
    }
    std::vector<Voice> gather() {
        return engine::window::gatherVoices(engine(), testsupport::testData("window/audio"),
                                            cache_);
    }
    std::map<const engine::AudioClip*, std::shared_ptr<const Sound>> cache_;
};

TEST_F(GatherVoicesTest, PlayingSourcesAndLiveOneShotsSoundWithTheirSettings) {
    frame();
    auto voices = gather();
    // Muted, file-less and broken clips give no voice; the broken file is logged once.
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].sound->rate, 8000);
    EXPECT_TRUE(voices[0].loop);
    EXPECT_FLOAT_EQ(voices[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(voices[0].gain, 0.8f * 0.25f);  // volume times min 5 / distance 20
    EXPECT_EQ(log().count(engine::LogLevel::Error), 1u);
    gather();
    EXPECT_EQ(log().count(engine::LogLevel::Error), 1u) << "a bad file is read once";

    engine::mediaOf(engine()).audio().listenerVolume = 0.5f;
    // The listener volume is applied when voices are gathered, so a change shows in the next list:
    // 0.2 becomes 0.1.
    EXPECT_FLOAT_EQ(gather()[0].gain, 0.8f * 0.25f * 0.5f);

    auto horn = engine().findPath("Horn")->component<engine::AudioSource>();
    horn->playOneShot(horn->clip, 0.5f);
    // The one-shot comes after the looping source in the list and is a voice of its own, even
    // though both may come from audio sources in the same scene.
    voices = gather();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.5f * 0.5f);  // its scale times the listener volume
    EXPECT_FALSE(voices[1].loop);
    harness().runFor(0.6);  // past the clip's half second
    EXPECT_EQ(gather().size(), 1u) << "an ended one-shot is not heard again";
}

}  // namespace

namespace {

// Every clip of the game that names a file plays that file, and the file is as long as the
// clip says (the headless audio clock ends a clip by its stated length).
TEST(GameSoundsTest, EveryClipFileDecodesAtItsStatedLength) {
    const std::filesystem::path content = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "resources")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const engine::Json asset = engine::parseJson(engine::readWholeFile(entry.path()));
        // The checks run left to right and stop at the first failure, so "fields" is looked into
        // only once it is known to exist.
        if (!asset.is_object() || asset.value("type", "") != "AudioClip" ||
            !asset.contains("fields") || !asset["fields"].contains("file")) {
            continue;
        }
        const std::string file = asset["fields"]["file"].get<std::string>();
        // The file name is relative to the content folder, not to the resources folder being
        // searched.
        const std::string bytes = engine::readWholeFile(content / file);
        std::string error;
        const Sound sound = engine::window::decodeWav(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
        ASSERT_FALSE(sound.samples.empty()) << file << ": " << error;
        // The 0.02 s tolerance allows for rounded lengths in the assets; at 8000 Hz it is 160
        // samples.
        EXPECT_NEAR(sound.seconds(), asset["fields"]["length"].get<float>(), 0.02f) << file;
        ++checked;
    }
    // Without this the test would pass when the search matched no clip at all.
    EXPECT_GT(checked, 0);
}

}  // namespace
