/*
 * Drives tweens, sequences and delayed calls by hand, with no engine around them. A tween reads
 * its value through a getter and writes it through a setter, both bound to locals of the test, and
 * nothing moves until update is called with a game-time step and a real-time step. Passing
 * different values for the two steps shows which clock a tween follows. Sequences place child
 * tweens, gaps and callbacks on one timeline, so the expected values come from adding up durations
 * and applying the curve to the time left over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/math/scalar.h"
#include "engine/media/tween/tween.h"

namespace engine {
namespace {

// Runs frames of a fixed length; time scale 0 means game time stands still.
struct Clock {
    Tweens& tweens;
    float frame = 0.125f;
    float timeScale = 1.0f;
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Only the game step is scaled; the real step keeps its full length, so real-time
            // tweens go on at scale 0.
            tweens.update(frame * timeScale, frame);
        }
    }
};

TEST(FluentTween, LoadingLabelFollowsLinearFillInGameTime) {
    Tweens tweens;
    Clock clock{tweens};
    float fill = 0.0f;
    std::string label;
    tweens.to([&] { return fill; }, [&](const float& v) { fill = v; }, 1.0f, 4.0f)
        .setEase(Ease::Linear)
        .onUpdate([&] {
            // Ties go to the even number, which the expected labels depend on: 0.5 s of 4 s is
            // 12.5 and shows 12, while 1.5 s is 37.5 and shows 38.
            label = "LOADING " + std::to_string(math::roundHalfToEvenToInt(fill * 100.0f)) + "%";
        });
    clock.run(4);
    EXPECT_EQ(label, "LOADING 12%");
    clock.run(8);
    EXPECT_EQ(label, "LOADING 38%");
    clock.run(4);
    EXPECT_EQ(label, "LOADING 50%");
}

TEST(FluentTween, CompletesAtExactEndWithCallbackInThatPass) {
    Tweens tweens;
    float value = 0.0f;
    int completions = 0;
    // Starts at a value the tween cannot produce, so a callback that never ran is told apart from
    // one that ran too early.
    float valueAtCompletion = -1.0f;
    tweens.to([&] { return value; }, [&](const float& v) { value = v; }, 100.0f, 1.0f)
        .setEase(Ease::OutQuad)
        .onComplete([&] {
            ++completions;
            valueAtCompletion = value;
        });
    tweens.update(0.3f, 0.3f);
    tweens.update(0.3f, 0.3f);
    tweens.update(0.3f, 0.3f);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(value, 100.0f);
    tweens.update(0.1f, 0.1f);  // elapsed reaches the duration in this pass
    EXPECT_EQ(completions, 1);
    // The setter has written the exact end value before the completion callback reads it.
    EXPECT_EQ(valueAtCompletion, 100.0f);
    // A further pass must not complete the tween again, as it has already left the playing set.
    tweens.update(0.3f, 0.3f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.playingCount(), 0);
}

// At common frame rates the frames that make up a duration end the tween in the last of
// them: a float sum of 1/60 s frames falls short of 1 s, which must not cost a frame.
TEST(FluentTween, EndsOnTheFrameThatCompletesItsDurationAtCommonFrameRates) {
    struct Case {
        int fps;
        float duration, delay;
        int frames;  // the frame that ends it
    };
    // The expected frame is (delay + duration) * fps, so 0.5 s after a 0.5 s delay at 60 fps ends
    // on frame 60.
    const Case cases[] = {{60, 1.0f, 0.0f, 60}, {60, 0.25f, 0.0f, 15}, {50, 1.0f, 0.0f, 50},
                          {60, 0.5f, 0.5f, 60}, {30, 0.2f, 0.0f, 6},   {60, 3.0f, 0.0f, 180},
                          {50, 0.5f, 0.5f, 50}};
    for (const Case& c : cases) {
        Tweens tweens;
        float value = 0.0f;
        int endedOn = 0;
        int frame = 0;
        tweens.to([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, c.duration)
            .setDelay(c.delay)
            .onComplete([&] { endedOn = frame; });
        const float dt = 1.0f / static_cast<float>(c.fps);
        // The five spare frames let a late ending show up as a wrong number, and stop the loop if
        // the tween never ends.
        while (endedOn == 0 && frame < c.frames + 5) {
            ++frame;
            tweens.update(dt, dt);
        }
        EXPECT_EQ(endedOn, c.frames) << c.fps << " fps, " << c.duration << " s";
        EXPECT_EQ(value, 1.0f);
    }
    Tweens tweens;
    int frame = 0, calledOn = 0;
    tweens.delayedCall(0.25f, [&] { calledOn = frame; });
    while (calledOn == 0 && frame < 30) {
        ++frame;
        // The game step is 0, so the call can only come due because delayed calls count real time
        // by default.
        tweens.update(0.0f, 1.0f / 60.0f);
    }
    EXPECT_EQ(calledOn, 15) << "a quarter second of real time at 60 fps";
}

TEST(FluentTween, GameTimeHoldsAtTimeScaleZeroRealTimeRuns) {
    Tweens tweens;
    Clock clock{tweens};
    clock.timeScale = 0.0f;
    float game = 0.0f, real = 0.0f;
    tweens.to([&] { return game; }, [&](const float& v) { game = v; }, 1.0f, 1.0f);
    tweens.to([&] { return real; }, [&](const float& v) { real = v; }, 1.0f, 1.0f).setRealTime();
    // Eight frames of 0.125 s make exactly the 1 s that the real-time tween needs.
    clock.run(8);
    EXPECT_EQ(game, 0.0f);
    EXPECT_EQ(real, 1.0f);
}

TEST(FluentTween, SequenceMoveThenJoinedMoveAndFadeThenCallback) {
    Tweens tweens;
    float x = 0.0f, alpha = 1.0f;
    std::vector<std::string> events;
    Sequence& seq = tweens.sequence();
    // The first move takes 0 to 0.3 s, the second 0.3 to 0.9 s. The fade is joined to the second
    // and shares its span, so it adds nothing to the total of 0.9 s.
    seq.append(tweens.to([&] { return x; }, [&](const float& v) { x = v; }, 10.0f, 0.3f)
                   .setEase(Ease::OutQuad));
    // The start value is read when this move begins, not when it is built: x is 0 here, but the
    // move runs from 10 to 50.
    seq.append(tweens.to([&] { return x; }, [&](const float& v) { x = v; }, 50.0f, 0.6f)
                   .setEase(Ease::InQuad));
    seq.join(tweens.to([&] { return alpha; }, [&](const float& v) { alpha = v; }, 0.0f, 0.6f)
                 .setEase(Ease::Linear));
    seq.onComplete([&] { events.push_back("done x=" + std::to_string(static_cast<int>(x))); });
    EXPECT_FLOAT_EQ(seq.duration(), 0.9f);

    tweens.update(0.3f, 0.3f);
    EXPECT_EQ(x, 10.0f);  // first move finished, second starts from here
    EXPECT_EQ(alpha, 1.0f);
    tweens.update(0.0f, 0.5f);  // time scale 0: holds
    EXPECT_EQ(x, 10.0f);
    tweens.update(0.3f, 0.3f);
    // Halfway through the second move ease-in quad gives 0.5^2 = 0.25, so x is 10 + 40 * 0.25 =
    // 20; the linear fade is at one half.
    EXPECT_NEAR(x, 10.0f + 40.0f * 0.25f, 1e-4f);
    EXPECT_NEAR(alpha, 0.5f, 1e-5f);
    EXPECT_TRUE(events.empty());
    tweens.update(0.3f, 0.3f);
    EXPECT_EQ(x, 50.0f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(events, std::vector<std::string>{"done x=50"});
}

// A join starts with whatever was added last, a gap and a callback included.
TEST(FluentTween, JoinStartsWithTheLastTweenGapOrCallback) {
    struct Case {
        const char* name;
        std::function<void(Tweens&, Sequence&, float&)> build;  // then joins a 0.5 s tween
        float joinedStart;
    };
    // The joined start is where the last added item begins, not where it ends. A 1 s tween
    // followed by a 0.5 s gap therefore gives 1.0 and not 1.5, and a callback, having no length,
    // gives the 0.75 at which it sits.
    const Case cases[] = {
        {"after a tween",
         [](Tweens& t, Sequence& s, float& v) {
             s.append(t.to([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 1.0f));
         },
         0.0f},
        {"after a gap", [](Tweens&, Sequence& s, float&) { s.appendInterval(1.0f); }, 0.0f},
        {"after a tween and a gap",
         [](Tweens& t, Sequence& s, float& v) {
             s.append(t.to([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 1.0f))
                 .appendInterval(0.5f);
         },
         1.0f},
        {"after a callback",
         [](Tweens&, Sequence& s, float&) { s.appendInterval(0.75f).appendCallback([] {}); },
         0.75f},
    };
    for (const Case& c : cases) {
        Tweens tweens;
        float scratch = 0.0f, joined = 0.0f;
        Sequence& seq = tweens.sequence();
        c.build(tweens, seq, scratch);
        seq.join(tweens.to([&] { return joined; }, [&](const float& v) { joined = v; }, 1.0f, 0.5f)
                     .setEase(Ease::Linear));
        // One step lands 0.25 s into the joined 0.5 s tween, so a linear curve must read 0.5. A
        // join placed too early or too late would give another value.
        tweens.update(c.joinedStart + 0.25f, 0.0f);
        EXPECT_NEAR(joined, 0.5f, 1e-5f) << c.name;
    }
}

TEST(FluentTween, EndlessSequenceWithIntervalsAndCallbacksRepeats) {
    Tweens tweens;
    float alpha = 1.0f;
    int switches = 0;
    Sequence& seq = tweens.sequence();
    // One cycle lasts 3 + 0.5 + 0.5 + 0.5 = 4.5 s, with the callback at 4.0 s; the next cycle
    // calls it at 8.5 s.
    seq.appendInterval(3.0f)
        .append(tweens.to([&] { return alpha; }, [&](const float& v) { alpha = v; }, 0.0f, 0.5f)
                    .setEase(Ease::Linear))
        .appendInterval(0.5f)
        .appendCallback([&] { ++switches; })
        .append(tweens.to([&] { return alpha; }, [&](const float& v) { alpha = v; }, 1.0f, 0.5f)
                    .setEase(Ease::Linear));
    seq.setLoops(-1).setRealTime();
    // Quarter-second frames at time scale 0, so the sequence advances by real time alone.
    Clock clock{tweens, 0.25f, 0.0f};
    clock.run(14);  // 3.5 s
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(switches, 0);
    clock.run(2);  // 4.0 s
    EXPECT_EQ(switches, 1);
    clock.run(2);  // 4.5 s: one cycle done
    EXPECT_EQ(alpha, 1.0f);
    clock.run(18);  // 9 s: second switch
    EXPECT_EQ(switches, 2);
    // An endless sequence does not finish by itself; the kill is what takes it out of the playing
    // set.
    seq.kill();
    clock.run(40);
    EXPECT_EQ(switches, 2);
    EXPECT_EQ(tweens.playingCount(), 0);
}

TEST(FluentTween, DelayedCallsKeepTheirOwnCompletions) {
    Tweens tweens;
    std::vector<int> order;
    tweens.delayedCall(0.5f, [&] { order.push_back(2); });
    tweens.delayedCall(0.25f, [&] { order.push_back(1); });
    // This call has the same delay as the first one but counts game time, so the two updates with
    // a zero game step leave it waiting.
    tweens.delayedCall(
        0.5f, [&] { order.push_back(3); }, /*ignoreTimeScale=*/false);
    tweens.update(0.0f, 0.25f);
    EXPECT_EQ(order, std::vector<int>{1});
    tweens.update(0.0f, 0.25f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    tweens.update(0.5f, 0.5f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(FluentTween, KillAndOwnerBinding) {
    Tweens tweens;
    float a = 0.0f, b = 0.0f;
    bool ownerAlive = true;
    int completions = 0;
    Tween& killed =
        tweens.to([&] { return a; }, [&](const float& v) { a = v; }, 1.0f, 1.0f).onComplete([&] {
            ++completions;
        });
    tweens.to([&] { return b; }, [&](const float& v) { b = v; }, 1.0f, 1.0f)
        .setOwner([&] { return ownerAlive; })
        .onComplete([&] { ++completions; });
    tweens.update(0.5f, 0.5f);
    // A plain kill leaves the value where it is and does not run the completion callback.
    killed.kill();
    // The owner is asked during updates: once it answers false the tween is dropped, although this
    // second half would have finished it.
    ownerAlive = false;
    tweens.update(0.5f, 0.5f);
    EXPECT_EQ(a, 0.75f);  // out-quad at half time, then frozen by the kill
    EXPECT_EQ(completions, 0);
    EXPECT_LT(b, 1.0f);

    Tween& completedByKill =
        tweens.to([&] { return a; }, [&](const float& v) { a = v; }, 9.0f, 1.0f).onComplete([&] {
            ++completions;
        });
    // With true, the kill writes the end value and runs the completion callback at once, without
    // waiting for an update.
    completedByKill.kill(true);
    EXPECT_EQ(a, 9.0f);
    EXPECT_EQ(completions, 1);
}

TEST(FluentTween, ThrowingSetterIsReportedAndOnlyThatTweenStops) {
    Tweens tweens;
    std::vector<std::string> reports;
    tweens.setErrorReporter([&](const char* what, std::exception_ptr) { reports.push_back(what); });
    float ok = 0.0f;
    // The throwing tween is added ahead of the good one, so the good one reaching 1 shows that the
    // pass carries on after an error.
    tweens.to([] { return 0.0f; }, [](const float&) { throw std::runtime_error("dead"); }, 1.0f,
              1.0f);
    tweens.to([&] { return ok; }, [&](const float& v) { ok = v; }, 1.0f, 1.0f);
    tweens.update(1.0f, 1.0f);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(ok, 1.0f);
}

TEST(FluentTween, PingPongLoopsReturnToStart) {
    Tweens tweens;
    float v = 0.0f;
    tweens.to([&] { return v; }, [&](const float& x) { v = x; }, 2.0f, 1.0f)
        .setEase(Ease::Linear)
        .setLoops(2, LoopType::PingPong);
    // Each loop is one 1 s leg: 0 to 2, then back. At 1.5 s the second leg is half done, which
    // gives 1.
    tweens.update(1.5f, 1.5f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    tweens.update(0.5f, 0.5f);
    // An even number of ping-pong loops ends on the start value, not on the target.
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(tweens.playingCount(), 0);
}

}  // namespace
}  // namespace engine
