/*
 * Runs routines and delayed calls through a real Engine, advancing it with runFrame and fixed time
 * steps. Blinker supplies a routine and a method that the fixture registers by name, and its
 * counters show how often each ran. Small engine systems make calls or create objects from inside
 * the physics steps, to pin down where in the frame their effects appear. Frame counts matter
 * throughout: at the default step, 60 frames make one second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/delayed_calls.h"
#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/routine.h"

namespace engine {
namespace {

// Takes the callback by value so that it can be moved into the config, which then owns it.
EngineConfig configWith(std::function<void(ComponentRegistry&)> registration) {
    EngineConfig config;
    config.registrations.push_back(std::move(registration));
    return config;
}

// Through a real engine: host lifetime and the clocks of the frame loop.
struct Blinker : Component {
    int steps = 0;
    int calls = 0;
    // The count rises after the wait, so starting the routine leaves steps at 0 and each later
    // resumption adds one.
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++steps;
        }
    }
    // The routine keeps the raw pointer across its waits, so the log must outlive it.
    Routine GameThenReal(std::vector<std::string>* log) {
        co_await WaitForSeconds{1.0f};
        log->push_back("game");
        co_await WaitForRealSeconds{1.0f};
        log->push_back("real");
    }
    void Count() { ++calls; }
};

class RoutineEngineTest : public ::testing::Test {
  protected:
    // StartRoutine and Invoke are given these strings, so the names here must match the ones used
    // in the tests.
    Engine engine{configWith({[](ComponentRegistry& reg) {
        reg.add<Blinker>("Blinker")
            .routine("Loop", &Blinker::Loop)
            .method("Count", &Blinker::Count);
    }})};
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame(dt);
        }
    }
};

TEST_F(RoutineEngineTest, DeactivatingTheHostsObjectStopsItsRoutinesForGoodDisablingDoesNot) {
    GameObject& car = engine.createObject("Car");
    Blinker& blinker = car.AddComponent<Blinker>();
    RoutineHandle handle = blinker.StartRoutine("Loop");
    frames(2);
    EXPECT_EQ(blinker.steps, 2);

    blinker.setEnabled(false);
    frames(1);
    EXPECT_EQ(blinker.steps, 3) << "a disabled host keeps its routines";

    car.SetActive(false);
    // No frame runs between SetActive and this check: the routines stop inside the call.
    EXPECT_FALSE(handle.running());
    car.SetActive(true);
    frames(2);
    EXPECT_EQ(blinker.steps, 3) << "reactivation does not bring them back";
}

TEST_F(RoutineEngineTest, ParentDeactivationAndDestroyStopRoutinesOnChildren) {
    GameObject& root = engine.createObject("Root");
    GameObject& child = engine.createObject("Child");
    child.transform().setParent(&root.transform());
    Blinker& onChild = child.AddComponent<Blinker>();
    RoutineHandle first = onChild.StartRoutine("Loop");
    // The child itself is never switched off; losing its active parent is enough to stop its
    // routine.
    root.SetActive(false);
    EXPECT_FALSE(first.running());

    root.SetActive(true);
    // The first routine stays stopped, so a new one is needed to test destruction separately.
    RoutineHandle second = onChild.StartRoutine("Loop");
    engine.destroy(root);
    frames(1);
    EXPECT_FALSE(second.running());
}

TEST_F(RoutineEngineTest, StartingOnAnInactiveHostLogsAnErrorAndRunsNothing) {
    GameObject& hidden = engine.createObject("Hidden");
    Blinker& blinker = hidden.AddComponent<Blinker>();
    hidden.SetActive(false);
    // Clearing after the setup makes the count of one error belong to StartRoutine alone.
    engine.log().clear();
    RoutineHandle handle = blinker.StartRoutine("Loop");
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(engine.log().count(LogLevel::Error), 1u);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineEngineTest, AtTimeScaleZeroGameWaitsHoldAndRealWaitsRun) {
    Blinker& blinker = engine.createObject("Splash").AddComponent<Blinker>();
    std::vector<std::string> log;
    blinker.StartRoutine(blinker.GameThenReal(&log));
    // Sixty steps of 1/60 s complete the one-second game wait, and the real wait begins in that
    // same frame.
    frames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"game"}));

    engine.time().setTimeScale(0.0f);
    // 59/60 s is still short of the real second. The two frames after it go to 61/60 s, so the
    // result does not hang on rounding at exactly one second.
    frames(59);
    EXPECT_EQ(log.size(), 1u);
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"game", "real"}));
}

TEST_F(RoutineEngineTest, DelayedCallsByNameRunNextFrameHoldAtTimeScaleZeroAndDieWithTheComponent) {
    GameObject& object = engine.createObject("Menu");
    Blinker& blinker = object.AddComponent<Blinker>();
    blinker.Invoke("Count", 0.0f);
    EXPECT_EQ(blinker.calls, 0);
    frames(1);
    EXPECT_EQ(blinker.calls, 1);

    // A disabled component and a deactivated object still get their calls.
    blinker.setEnabled(false);
    blinker.Invoke("Count", 0.0f);
    object.SetActive(false);
    // Two calls are now pending: one made while the component was disabled, one made after the
    // object was deactivated too. The next frame runs just the first, taking calls from 1 to 2.
    blinker.Invoke("Count", 0.5f);
    frames(1);
    EXPECT_EQ(blinker.calls, 2);
    engine.time().setTimeScale(0.0f);
    frames(60);
    EXPECT_EQ(blinker.calls, 2) << "game time holds";
    engine.time().setTimeScale(1.0f);
    // Half a second is 30 frames. These 31, plus the one run before time was held, pass it with
    // room for rounding.
    frames(31);
    EXPECT_EQ(blinker.calls, 3);

    blinker.Invoke("Count", 1.0f);
    engine.destroy(blinker);
    frames(1);
    EXPECT_EQ(engine.delayedCalls().pendingCount(), 0u);
}

// Stands in for the physics world's contact callbacks, which run inside the physics steps.
struct ContactCallbacks : EngineSystem {
    Blinker* target = nullptr;
    int steps = 0;
    void onAfterPhysicsStep() override {
        // The null test comes first, so steps are not counted without a target. The post-increment
        // lets the first counted step alone make the call.
        if (target && steps++ == 0) {
            target->Invoke("Count", 0.0f);
        }
    }
};

TEST_F(RoutineEngineTest, AZeroDelayCallMadeInAContactCallbackRunsTheNextFrame) {
    Blinker& blinker = engine.createObject("Trigger").AddComponent<Blinker>();
    auto contacts = std::make_shared<ContactCallbacks>();
    contacts->target = &blinker;
    engine.addSystem(contacts);
    frames(1, 0.05f);  // two physics steps; the call is made in the first
    ASSERT_GE(contacts->steps, 1);
    EXPECT_EQ(blinker.calls, 0) << "not in the delayed-call pass of the frame that made it";
    frames(1, 0.05f);
    EXPECT_EQ(blinker.calls, 1);
}

// Records the frame of its Start and first Update.
struct Spawned : Component {
    // -1 means the callback has not run yet; Update relies on it to record its first frame and
    // ignore later ones.
    std::int64_t startFrame = -1;
    std::int64_t firstUpdateFrame = -1;
    void Start() override { startFrame = engine().time().frameCount(); }
    void Update() override {
        if (firstUpdateFrame < 0) {
            firstUpdateFrame = engine().time().frameCount();
        }
    }
};

struct SpawnOnContact : EngineSystem {
    // Must be set before the first physics step, which dereferences it.
    Engine* engine = nullptr;
    Handle<Spawned> spawned;
    void onAfterPhysicsStep() override {
        // The handle is empty until the first step fills it, so a frame with two physics steps
        // still creates one object.
        if (!spawned) {
            spawned = handleOf(engine->createObject("Debris").AddComponent<Spawned>());
        }
    }
};

TEST_F(RoutineEngineTest, WhatAContactCallbackCreatesStartsBeforeThatFramesUpdates) {
    engine.registry().add<Spawned>("Spawned");
    auto spawner = std::make_shared<SpawnOnContact>();
    spawner->engine = &engine;
    engine.addSystem(spawner);
    frames(1, 0.05f);
    // An assertion, because the lines below dereference the handle.
    ASSERT_TRUE(spawner->spawned);
    // frameCount still names the frame just run, so equality means Start and the first Update both
    // happened within it.
    EXPECT_EQ(spawner->spawned->startFrame, engine.time().frameCount());
    EXPECT_EQ(spawner->spawned->firstUpdateFrame, engine.time().frameCount());
}

}  // namespace
}  // namespace engine
