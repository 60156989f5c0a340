/*
 * Runs input, tweens and animators inside a real engine, where frames come from the test harness.
 * It checks the order within a frame, such as injected input reaching that same frame's updates,
 * and which clock each part follows when the time scale is 0. Components on test objects record
 * what they see, and the tests compare those records after a set number of frames. It also covers
 * errors thrown by callbacks, the limits of the quality level and the single media system per
 * engine.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/media/anim/animator.h"
#include "engine/media/canvas/canvas.h"
#include "tests/engine/media/media_fixture.h"

namespace mediatest {
namespace {

using engine::GameObject;
using engine::Vector3;

// Counts the down edges of a key its Update sees, the way a back button polls its key.
class KeyWatcher : public engine::Component {
  public:
    // Polls all three key states once per frame, so a count above one for an edge means the edge
    // outlasted its frame.
    void Update() override {
        const auto& input = engine::mediaOf(engine()).input();
        if (input.getKeyDown("p")) {
            ++downs;
        }
        if (input.getKey("p")) {
            ++heldFrames;
        }
        if (input.getKeyUp("p")) {
            ++ups;
        }
        lastAcceleration = input.acceleration();
    }
    int downs = 0, heldFrames = 0, ups = 0;
    Vector3 lastAcceleration;
};

class MediaFrameTest : public MediaTest {};

TEST_F(MediaFrameTest, HoldingAKeyForTenFramesGivesOneDownEdgeSeenInItsFrame) {
    auto& watcher = engine().createObject("Back").AddComponent<KeyWatcher>();
    frame();
    injector().keyDown("P");
    frame();
    EXPECT_EQ(watcher.downs, 1) << "injected input is seen by that frame's updates";
    // With the frame above this makes ten held frames; the frame that gets the release no longer
    // counts as held.
    frames(9);
    injector().keyUp("p");
    frame();
    frames(3);
    EXPECT_EQ(watcher.downs, 1);
    EXPECT_EQ(watcher.heldFrames, 10);
    EXPECT_EQ(watcher.ups, 1);
}

TEST_F(MediaFrameTest, AccelerationReachesTheFrameItWasInjectedFor) {
    auto& watcher = engine().createObject("Tilt").AddComponent<KeyWatcher>();
    frame();
    injector().setAcceleration({0.3f, 0.0f, -0.9f});
    // A single frame is enough: the value must be in place before the updates run, not one frame
    // later.
    frame();
    EXPECT_EQ(watcher.lastAcceleration, Vector3(0.3f, 0.0f, -0.9f));
}

// The menus' slide-in: a 0.3 s move, then a 0.6 s move joined with a fade, then a callback.
TEST_F(MediaFrameTest, FluentSequenceRunsInGameTimeAndHoldsAtTimeScaleZero) {
    harness().setFrameTime(0.1f);
    auto& tweens = media().tweens();
    float x = 0.0f, alpha = 1.0f;
    int calls = 0;
    float xAtCallback = -1.0f;
    auto& seq = tweens.sequence();
    const auto keep = seq.handle();  // the library lets go of a tween once it completes
    seq.append(tweens.to([&] { return x; }, [&](const float& v) { x = v; }, 10.0f, 0.3f)
                   .setEase(engine::Ease::OutQuad));
    seq.append(tweens.to([&] { return x; }, [&](const float& v) { x = v; }, 20.0f, 0.6f)
                   .setEase(engine::Ease::InQuad));
    // No curve is set, so the fade runs on the default one; only its held value and its end are
    // checked.
    seq.join(tweens.to([&] { return alpha; }, [&](const float& v) { alpha = v; }, 0.0f, 0.6f));
    // Appended after the joined pair, so it is due at 0.3 + 0.6 = 0.9 s, once x has reached 20.
    seq.appendCallback([&] {
        ++calls;
        xAtCallback = x;
    });

    frames(5);  // 0.5 s
    // At 0.5 s the second move is a third done, and ease-in quad puts x near 10 + 10 / 9, or about
    // 11.1.
    EXPECT_GT(x, 10.0f);
    EXPECT_LT(x, 20.0f);
    engine().time().setTimeScale(0.0f);
    frame();  // the scale takes effect from the next frame
    const float heldX = x, heldAlpha = alpha;
    frames(20);
    EXPECT_EQ(x, heldX);
    EXPECT_EQ(alpha, heldAlpha);
    EXPECT_EQ(calls, 0);
    engine().time().setTimeScale(1.0f);
    // Stops at the first call, and the limit of 20 frames keeps a callback that never comes from
    // hanging the test.
    harness().runUntil([&] { return calls > 0; }, 20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(xAtCallback, 20.0f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_TRUE(keep->isComplete());
    frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(MediaFrameTest, SplashLoadingLabelAtQuarterSecondsOfGameTime) {
    harness().setFrameTime(0.125f);
    float fill = 0.0f;
    std::string label;
    media()
        .tweens()
        .to([&] { return fill; }, [&](const float& v) { fill = v; }, 100.0f, 4.0f)
        .setEase(engine::Ease::Linear)
        .onUpdate([&] {
            // nearbyint rounds ties to even in the default rounding mode, so 12.5 becomes 12 and
            // 37.5 becomes 38.
            label = "LOADING " + std::to_string(static_cast<int>(std::nearbyint(fill))) + "%";
        });
    // The frame counts add up: the labels are read after 4, 12 and 16 frames, which is 0.5, 1.5
    // and 2 s.
    const std::pair<int, const char*> checks[] = {
        {4, "LOADING 12%"}, {8, "LOADING 38%"}, {4, "LOADING 50%"}};
    for (const auto& [count, expected] : checks) {
        frames(count);
        EXPECT_EQ(label, expected);
    }
}

TEST_F(MediaFrameTest, RealTimeDelayedCallsRunAtTimeScaleZero) {
    engine().time().setTimeScale(0.0f);
    std::vector<int> done;
    media().tweens().delayedCall(0.2f, [&] { done.push_back(1); });
    media().tweens().delayedCall(0.5f, [&] { done.push_back(2); });
    // The false makes this call follow game time, which stands still, so 3 never appears although
    // its delay has passed in real time.
    media().tweens().delayedCall(
        0.2f, [&] { done.push_back(3); }, false);
    harness().runFor(0.6, 0.05f);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST_F(MediaFrameTest, ThrowingTweenCallbackIsLoggedAndOthersGoOn) {
    int other = 0;
    // The broken call is added before the good one and is due at the same time, so the good one
    // running shows that the error stayed contained.
    media().tweens().delayedCall(
        0.0f, [] { throw std::runtime_error("broken fade"); }, false);
    media().tweens().delayedCall(
        0.0f, [&] { ++other; }, false);
    frames(3);
    EXPECT_EQ(other, 1);
    // Either level will do; what matters is that the message of the exception reaches the log.
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Error, "broken fade") ||
                log().containsSubstring(engine::LogLevel::Exception, "broken fade"));
}

TEST_F(MediaFrameTest, AnimationEventsSendTheirMethodAtTheirGameTime) {
    GameObject& fader = engine().createObject("Fader");
    auto& recorder = fader.AddComponent<MediaRecorder>();
    auto& animator = fader.AddComponent<engine::Animator>();
    // The event names a method, and the recorder on the same object receives it.
    animator.events = {{0.5f, "CloseFade"}};
    harness().setFrameTime(0.1f);
    // Four frames make 0.4 s, just short of the event at 0.5 s.
    frames(4);
    EXPECT_TRUE(recorder.calls.empty());
    engine().time().setTimeScale(0.0f);
    // A full second of real time passes here without the event, since the animator counts game
    // time.
    frames(10);
    EXPECT_TRUE(recorder.calls.empty());
    engine().time().setTimeScale(1.0f);
    frames(3);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"CloseFade"});
    EXPECT_TRUE(animator.isInitialized());
    animator.setBool("Open", true);
    animator.setFloat("Speed", 2.5f);
    EXPECT_TRUE(animator.getBool("Open"));
    EXPECT_FLOAT_EQ(animator.getFloat("Speed"), 2.5f);
    // A parameter that was never set reads as false.
    EXPECT_FALSE(animator.getBool("Missing"));
}

// An event at the end of a one-second fade arrives on the frame that completes the second,
// at 60 and 50 frames per second alike, and two events due in one frame arrive in time order.
TEST_F(MediaFrameTest, AnimationEventsArriveOnTheFrameThatReachesThem) {
    for (int fps : {60, 50}) {
        GameObject& fader = engine().createObject("Fader");
        auto& recorder = fader.AddComponent<MediaRecorder>();
        auto& animator = fader.AddComponent<engine::Animator>();
        // Listed out of order on purpose. Both fall in the last frame, which runs from about 0.983
        // s at 60 fps and 0.98 s at 50 fps to 1 s, so they must be sorted and not sent as listed.
        animator.events = {{1.0f, "CloseFade"}, {0.999f, "Finished"}};
        animator.setEnabled(false);
        animator.setEnabled(true);  // events sort by time when the animator starts
        int frame = 0;
        while (recorder.calls.empty() && frame < fps + 5) {
            ++frame;
            // The local counter hides the fixture's frame method, hence the explicit this.
            this->frame(1.0f / static_cast<float>(fps));
        }
        EXPECT_EQ(frame, fps) << fps << " fps";
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Finished", "CloseFade"}))
            << fps << " fps";
        // Removes this fader so that the pass at the next frame rate runs with a new one alone.
        engine().destroy(fader);
    }
}

TEST_F(MediaFrameTest, QualityLevelStaysWithinItsCount) {
    auto& m = media();
    EXPECT_EQ(m.qualityLevelCount(), 3);
    m.setQualityLevel(0);
    EXPECT_EQ(m.qualityLevel(), 0);
    // With three levels the valid range is 0 to 2. The values 3 and -1 are refused, not clamped:
    // the level stays 0 and each logs one error.
    m.setQualityLevel(3);
    m.setQualityLevel(-1);
    EXPECT_EQ(m.qualityLevel(), 0);
    EXPECT_EQ(log().count(engine::LogLevel::Error), 2u);
}

TEST_F(MediaFrameTest, MediaIsOneSystemPerEngine) {
    // The fixture has already made the system, so looking it up finds the same object that mediaOf
    // returns.
    EXPECT_EQ(&engine::mediaOf(engine()), engine::findMedia(engine()));
    EXPECT_EQ(&engine::mediaOf(engine()), &media());
}

}  // namespace
}  // namespace mediatest
