/*
 * Checks how injected events turn into the input state that a frame sees. The injector only queues
 * events; beginFrame applies them, clears the edges of the previous frame and fixes what the
 * getters return until the next call. Where one queue holds several steps for the same key or
 * finger, such as a press and its release, they are spread over successive frames so that none is
 * lost. Each test therefore injects first, calls beginFrame, and then reads.
 */
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/input/input.h"
#include "engine/media/input/input_injector.h"

namespace engine {
namespace {

TEST(Input, KnowsItsKeyNames) {
    for (const char* key : {"a", "z", "0", "space", "enter", "escape", "up", "left shift",
                            "left ctrl", "f1", "f12"}) {
        EXPECT_TRUE(isKeyName(key)) << key;
    }
    // Names are matched exactly here: capitals, a missing space, numbers outside f1 to f12 and
    // trailing characters all fail.
    for (const char* key : {"", "A", "Space", "leftshift", "f0", "f13", "f1x", "hyperdrive"}) {
        EXPECT_FALSE(isKeyName(key)) << key;
    }
}

TEST(Input, KeyDownIsTrueInItsFrameOnlyAndHeldUntilUp) {
    Input input;
    InputInjector inject(input);
    // Injecting does accept a capital, and the key is then read back as "p".
    inject.keyDown("P");
    int downs = 0;
    for (int frame = 0; frame < 10; ++frame) {
        input.beginFrame();
        downs += input.getKeyDown("p") ? 1 : 0;
        EXPECT_TRUE(input.getKey("p"));
    }
    EXPECT_EQ(downs, 1);
    inject.keyUp("p");
    input.beginFrame();
    EXPECT_TRUE(input.getKeyUp("p"));
    EXPECT_FALSE(input.getKey("p"));
    input.beginFrame();
    EXPECT_FALSE(input.getKeyUp("p"));
}

TEST(Input, TapWithinOneFrameStillShowsBothEdges) {
    Input input;
    InputInjector inject(input);
    inject.keyDown("space");
    inject.keyUp("space");
    input.beginFrame();
    EXPECT_TRUE(input.getKeyDown("space"));
    // The release was queued along with the press but is held back a frame, so a poller sees the
    // two edges one after the other.
    input.beginFrame();
    EXPECT_TRUE(input.getKeyUp("space"));
}

TEST(Input, AxesFromKeysAndOverrides) {
    Input input;
    InputInjector inject(input);
    inject.keyDown("d");
    inject.keyDown("s");
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Horizontal"), 1.0f);
    EXPECT_EQ(input.getAxis("Vertical"), -1.0f);
    // The set value wins over the key, since "d" is still held and would give 1.
    inject.setAxis("Horizontal", -0.25f);
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Horizontal"), -0.25f);
    EXPECT_EQ(input.getAxis("Unknown"), 0.0f);
}

TEST(Input, TouchPhasesAcrossFrames) {
    Input input;
    InputInjector inject(input);
    // All three events are queued before any frame, yet each of the next three frames shows one
    // phase.
    inject.touchDown(0, {100, 200});
    inject.touchMove(0, {130, 190});
    inject.touchUp(0);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    // Finger 0 also acts as the mouse button, so mouse code sees the same press and release.
    EXPECT_TRUE(input.getMouseButtonDown());
    input.beginFrame();
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vector2(30, -10));
    // The mouse axis is a tenth of the pixel movement: 30 pixels give 3.
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 3.0f);
    input.beginFrame();
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.getMouseButtonUp());
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, StillFingerIsStationaryAndAccelerationIsSet) {
    Input input;
    InputInjector inject(input);
    inject.touchDown(3, {5, 5});
    inject.setAcceleration({0.4f, 0.0f, -0.9f});
    input.beginFrame();
    // The second frame has no new events, which turns Began into Stationary and leaves the
    // acceleration as it was set.
    input.beginFrame();
    ASSERT_NE(input.findTouch(3), nullptr);
    EXPECT_EQ(input.findTouch(3)->phase, TouchPhase::Stationary);
    EXPECT_EQ(input.acceleration().x, 0.4f);
}

// Two fingers at once: each keeps its own phases, two moves within one frame add up to one
// delta, a cancelled finger reads Canceled for a frame and then goes, and moves or releases of
// a finger that is not down change nothing.
TEST(Input, FingersKeepTheirOwnPhasesAndCancelsEndThem) {
    Input input;
    InputInjector inject(input);
    struct Frame {
        std::function<void()> events;
        std::vector<std::pair<int, TouchPhase>> expected;  // in touch order
        // Stays zero in frames where finger 1 does not move.
        Vector2 delta1;                                    // finger 1's delta
    };
    const Frame frames[] = {
        {[&] {
             inject.touchDown(1, {10, 10});
             inject.touchMove(7, {50, 50});
             inject.touchUp(8);
         },
         {{1, TouchPhase::Began}},
         {}},
        {[&] {
             inject.touchDown(2, {400, 300});
             // The moves go from 10,10 through 14,10 to 20,13, so the frame's delta is the sum
             // 10,3 and not just the last step.
             inject.touchMove(1, {14, 10});
             inject.touchMove(1, {20, 13});
         },
         {{1, TouchPhase::Moved}, {2, TouchPhase::Began}},
         {10, 3}},
        {[&] { inject.touchCancel(1); },
         {{1, TouchPhase::Canceled}, {2, TouchPhase::Stationary}},
         {}},
        {[&] {
             // Finger 1 was cancelled a frame ago, so this late move must not bring it back.
             inject.touchMove(1, {90, 90});
         },
         {{2, TouchPhase::Stationary}},
         {}},
    };
    int n = 0;
    for (const Frame& f : frames) {
        f.events();
        input.beginFrame();
        std::vector<std::pair<int, TouchPhase>> seen;
        for (const Touch& t : input.touches()) {
            seen.emplace_back(t.fingerId, t.phase);
        }
        EXPECT_EQ(seen, f.expected) << "frame " << n;
        // In the last frame finger 1 is gone and there is no delta to compare.
        if (const Touch* one = input.findTouch(1)) {
            EXPECT_EQ(one->deltaPosition, f.delta1) << "frame " << n;
        }
        ++n;
    }
    EXPECT_FALSE(input.getMouseButton()) << "finger 0 never touched";
}

// A finger lifted and put down again before the next frame is two presses: the lift shows in
// one frame and the new press (at the same spot or another) in the next, never a move of the
// old touch and never a lost press.
TEST(Input, LiftAndPressAgainWithinAFrameGivesTwoPresses) {
    // Pressing the same spot again is the harder case, because the position alone cannot show that
    // a new touch began.
    for (const Vector2 again : {Vector2{100, 100}, Vector2{300, 50}}) {
        Input input;
        InputInjector inject(input);
        inject.touchDown(0, {100, 100});
        input.beginFrame();
        // A second frame takes the touch past Began, so the Began seen later can only belong to
        // the new press.
        input.beginFrame();
        inject.touchUp(0);
        inject.touchDown(0, again);
        input.beginFrame();
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
        input.beginFrame();
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
        EXPECT_EQ(input.getTouch(0).position, again);
        inject.touchUp(0);
        input.beginFrame();
        EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
        input.beginFrame();
        EXPECT_EQ(input.touchCount(), 0);
    }
}

}  // namespace
}  // namespace engine
