/*
 * Exercises RoutineScheduler without an engine. FakeContext answers the scheduler's questions from
 * a FakeWorld, whose clocks and frame number move only when a test moves them, and collects the
 * errors and exceptions it reports. The fixture's frame() advances the clocks, runs any physics
 * resumptions and then the routine pass, so each test can say exactly in which pass a routine
 * continues. Small coroutines write to logs, counters and flags owned by the test, which therefore
 * have to outlive them.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// These tests drive the scheduler through a fake engine: hosts are plain records whose
// addresses stand in for components (the scheduler only compares them and hands them back to
// its context), and each frame advances the clocks by chosen amounts.
struct FakeHost {
    std::string name;
    bool canHost = true;
    // Index into FakeWorld::objects, so it must stay within 0 to 3. Hosts with the same index
    // count as sitting on the same object.
    int object = 0;
};

struct FakeWorld {
    double game = 0.0;
    double real = 0.0;
    std::int64_t frame = 0;
    // The values are never read; the address of an element serves as the identity of a game
    // object.
    std::array<int, 4> objects{};
    std::vector<std::string> errors;
    std::vector<std::string> exceptions;
};

Component& asComponent(FakeHost& host) {
    // The result is an address in disguise. Calling any Component member through it would be
    // undefined, so it may only be compared or cast back with asHost.
    return reinterpret_cast<Component&>(host);
}
const FakeHost& asHost(const Component& c) {
    return reinterpret_cast<const FakeHost&>(c);
}

class FakeContext : public RoutineScheduler::Context {
  public:
    // Keeps a reference, so the world must outlive the scheduler that owns this context.
    explicit FakeContext(FakeWorld& world) : world_(world) {}
    double gameTime() const override { return world_.game; }
    double realTime() const override { return world_.real; }
    std::int64_t frameCount() const override { return world_.frame; }
    bool canHost(const Component& host) const override { return asHost(host).canHost; }
    const GameObject* objectOf(const Component& host) const override {
        // Two hosts yield equal pointers exactly when their indexes match, which is what stopping
        // by object needs.
        return reinterpret_cast<const GameObject*>(&world_.objects[asHost(host).object]);
    }
    std::string describe(const Component& host) const override { return asHost(host).name; }
    void logError(std::string_view text) override { world_.errors.emplace_back(text); }
    void reportException(std::string_view callback, const Component* host,
                         std::exception_ptr error) override {
        std::string what;
        try {
            // Rethrowing is the way to get at the message inside an exception_ptr. The routines
            // here throw types derived from std::exception, which the handler below catches.
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        }
        world_.exceptions.push_back(std::string(callback) + " on " +
                                    (host ? asHost(*host).name : "?") + ": " + what);
    }

  private:
    FakeWorld& world_;
};

// Sets a flag when destroyed, to see a routine frame's locals go away.
struct Guard {
    // Written to in the destructor, so the flag must still exist when the routine frame is
    // destroyed.
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

class RoutineTest : public ::testing::Test {
  protected:
    // Declared before the scheduler and so destroyed after it, which keeps the context's reference
    // valid to the end.
    FakeWorld world;
    RoutineScheduler routines{std::make_unique<FakeContext>(world)};
    FakeHost hostA{"Splash on 'Canvas'"};
    // Object 1, while hostA has the default 0, so stopping everything on one object leaves the
    // other host alone.
    FakeHost hostB{"MenuController on 'Menu'", true, 1};

    // One frame: clocks, then the given physics steps, then the routine pass.
    void frame(double gameDt = 1.0 / 60.0, double realDt = 1.0 / 60.0, int physicsSteps = 0) {
        // The number goes up before any resumption, so a wait begun in the previous frame counts
        // as being from an earlier one.
        ++world.frame;
        world.game += gameDt;
        world.real += realDt;
        for (int i = 0; i < physicsSteps; ++i) {
            routines.resumeAfterPhysicsStep();
        }
        routines.resumeFrame();
    }
};

// The name is taken by value because the coroutine frame keeps it after the caller's temporary is
// gone. The log is a reference and must outlive the routine.
Routine recordSteps(std::vector<std::string>& log, std::string name) {
    log.push_back(name + " 1");
    co_await NextFrame{};
    log.push_back(name + " 2");
    co_await NextFrame{};
    log.push_back(name + " 3");
}

TEST_F(RoutineTest, FirstSegmentRunsInsideStartAndEachLaterOneInItsOwnFrame) {
    std::vector<std::string> log;
    RoutineHandle handle = routines.start(asComponent(hostA), recordSteps(log, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a 1"}));
    EXPECT_TRUE(handle.running());

    // A pass in the same frame as the start does not resume it.
    routines.resumeFrame();
    // The frame number has not changed since the start, which is how the scheduler can tell that
    // this pass is too early.
    EXPECT_EQ(log.size(), 1u);

    frame();
    EXPECT_EQ(log.back(), "a 2");
    frame();
    EXPECT_EQ(log.back(), "a 3");
    // The body runs off its end after the third entry, so the handle reports the end in that same
    // pass.
    EXPECT_FALSE(handle.running());
    frame();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(RoutineTest, SeveralInstancesRunSideBySideInStartOrder) {
    std::vector<std::string> log;
    routines.start(asComponent(hostA), recordSteps(log, "a"));
    routines.start(asComponent(hostA), recordSteps(log, "b"));
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a 1", "b 1", "a 2", "b 2"}));
    EXPECT_EQ(routines.runningCount(asComponent(hostA)), 2u);
}

// How many frames a single wait takes to complete under given frame times.
struct WaitCase {
    std::string name;
    // Builds the routine when its case runs, bound to that case's own flag.
    std::function<Routine(bool&)> make;
    double gameDt;
    double realDt;
    int expectedFrame;  // 0 = still waiting after 300 frames
};

// The wait is copied into the coroutine frame, so passing a temporary such as {1.0f} is fine.
Routine waitThen(WaitForSeconds wait, bool& done) {
    co_await wait;
    done = true;
}
Routine waitRealThen(WaitForRealSeconds wait, bool& done) {
    co_await wait;
    done = true;
}
Routine nextFrameThen(bool& done) {
    co_await NextFrame{};
    done = true;
}

TEST_F(RoutineTest, WaitsCompleteInTheFirstPassWhereTheirClockAdvancedEnough) {
    // Expected passes follow from dividing the wait by the step and rounding up: 0.3 / 0.25 = 1.2
    // gives 2, and 1 s at half speed needs 120 steps of 1/120. Adding 1/60 repeatedly is inexact
    // in binary, yet the rows expect exactly 60, so rounding must not cost a pass. NaN compares
    // false with everything; those rows require it to end like a zero wait instead of holding
    // forever.
    const double f = 1.0 / 60.0;
    const std::vector<WaitCase> cases = {
        {"next frame", [](bool& d) { return nextFrameThen(d); }, f, f, 1},
        {"zero game seconds", [](bool& d) { return waitThen({0.0f}, d); }, f, f, 1},
        {"negative game seconds", [](bool& d) { return waitThen({-2.0f}, d); }, f, f, 1},
        {"zero seconds at time scale 0", [](bool& d) { return waitThen({0.0f}, d); }, 0, f, 1},
        {"1 s at 60 fps", [](bool& d) { return waitThen({1.0f}, d); }, f, f, 60},
        {"1 s at 4 fps", [](bool& d) { return waitThen({1.0f}, d); }, 0.25, 0.25, 4},
        {"0.3 s at 4 fps", [](bool& d) { return waitThen({0.3f}, d); }, 0.25, 0.25, 2},
        {"1 s at half speed", [](bool& d) { return waitThen({1.0f}, d); }, f / 2, f, 120},
        {"game wait holds at time scale 0", [](bool& d) { return waitThen({1.0f}, d); }, 0, f, 0},
        {"real wait runs at time scale 0", [](bool& d) { return waitRealThen({1.0f}, d); }, 0, f,
         60},
        {"zero real seconds", [](bool& d) { return waitRealThen({0.0f}, d); }, 0, 0, 1},
        {"NaN game seconds", [](bool& d) { return waitThen({std::nanf("")}, d); }, f, f, 1},
        {"NaN real seconds", [](bool& d) { return waitRealThen({std::nanf("")}, d); }, f, f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world and scheduler per case, so the clocks start at zero and no routine carries
        // over.
        FakeWorld local;
        RoutineScheduler scheduler{std::make_unique<FakeContext>(local)};
        bool done = false;
        scheduler.start(asComponent(hostA), c.make(done));
        int completedAt = 0;
        // Stops at the first pass that completes the wait. If none of the 300 does, completedAt
        // stays 0, the value the table uses for a wait that holds.
        for (int i = 1; i <= 300 && completedAt == 0; ++i) {
            ++local.frame;
            local.game += c.gameDt;
            local.real += c.realDt;
            scheduler.resumeFrame();
            if (done) {
                completedAt = i;
            }
        }
        EXPECT_EQ(completedAt, c.expectedFrame);
    }
}

Routine tickEveryRealSecond(int& ticks) {
    for (;;) {
        // A new wait starts from the clock at the moment of resumption, so missed seconds are not
        // made up.
        co_await WaitForRealSeconds{1.0f};
        ++ticks;
    }
}

TEST_F(RoutineTest, AfterALongBackgroundARealSecondLoopAdvancesOnlyOneStep) {
    int ticks = 0;
    routines.start(asComponent(hostA), tickEveryRealSecond(ticks));
    frame();
    // Ten real seconds pass in the background with no frames.
    world.real += 10.0;
    frame();
    EXPECT_EQ(ticks, 1) << "the expired wait completes on the first frame back";
    // 59 frames bring the new wait to about 0.983 s; the single frame after the loop completes it.
    for (int i = 0; i < 59; ++i) {
        frame();
    }
    EXPECT_EQ(ticks, 1) << "the next wait measures a full second from the frame back";
    frame();
    EXPECT_EQ(ticks, 2);
}

Routine untilThen(std::function<bool()> condition, bool& done) {
    // The condition is moved into the wait, but what its lambda captures by reference still
    // belongs to the test.
    co_await WaitUntil{std::move(condition)};
    done = true;
}

TEST_F(RoutineTest, ConditionIsCheckedOncePerPassFromTheNextFrame) {
    int checks = 0;
    bool loaded = false;
    bool done = false;
    routines.start(asComponent(hostA), untilThen(
                                           [&] {
                                               ++checks;
                                               return loaded;
                                           },
                                           done));
    routines.resumeFrame();  // same frame: not checked
    EXPECT_EQ(checks, 0);
    frame();
    frame();
    // Two frames, two checks. The third check below returns true and the routine continues in that
    // same pass.
    EXPECT_EQ(checks, 2);
    loaded = true;
    frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(checks, 3);
}

Routine physicsLoop(int& steps) {
    for (;;) {
        // The loop waits again as soon as it resumes, so it is ready for a second physics step
        // within the same frame.
        co_await AfterPhysicsStep{};
        ++steps;
    }
}

TEST_F(RoutineTest, PhysicsWaitsHoldWithoutStepsAndResumeOncePerStep) {
    int steps = 0;
    routines.start(asComponent(hostA), physicsLoop(steps));
    frame(0, 1.0 / 60.0, 0);  // time scale 0: no physics step
    frame(0, 1.0 / 60.0, 0);
    EXPECT_EQ(steps, 0);
    frame(1.0 / 60.0, 1.0 / 60.0, 1);
    EXPECT_EQ(steps, 1);
    // Two physics steps come before this frame's routine pass, taking the count from 1 to 3.
    frame(0.05, 0.05, 2);
    EXPECT_EQ(steps, 3);
}

// Takes its own copy of the handle, which can still be asked about the routine after that has
// ended.
Routine waitForOther(RoutineHandle other, std::vector<std::string>& log) {
    co_await other;
    log.push_back("other ended");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesTheFrameAfterItEnds) {
    std::vector<std::string> log;
    // Started before the waiter on purpose: the pass goes in start order, so the end of this one
    // is visible when the waiter's turn comes.
    RoutineHandle inner = routines.start(asComponent(hostA), recordSteps(log, "inner"));
    routines.start(asComponent(hostB), waitForOther(inner, log));
    frame();
    EXPECT_EQ(log.back(), "inner 2");
    // The waiter comes later in start order, so the pass that ends the inner routine resumes it.
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"inner 1", "inner 2", "inner 3", "other ended"}));

    // A routine that already ended does not hold the waiter at all.
    routines.start(asComponent(hostB), waitForOther(inner, log));
    EXPECT_EQ(log.back(), "other ended");
    // The last entry already read "other ended", so the size is the real proof: four entries
    // before, and a fifth written inside start().
    EXPECT_EQ(log.size(), 5u);
}

Routine guarded(bool& destroyed, bool& resumed) {
    Guard guard{&destroyed};
    co_await NextFrame{};
    resumed = true;
    // Long enough that the routine is still alive after the few frames a test runs, so it goes
    // away by being stopped.
    co_await WaitForSeconds{100.0f};
}

// The shared pointer is a parameter, so its copy lives in the coroutine frame even if the body
// never runs. The use count then shows whether that frame was destroyed.
Routine holding(std::shared_ptr<int> held) {
    co_await NextFrame{};
    ++*held;
}

TEST_F(RoutineTest, StartOnAnInactiveHostLogsRunsNothingAndDropsTheFrame) {
    hostA.canHost = false;
    std::vector<std::string> log;
    RoutineHandle handle = routines.start(asComponent(hostA), recordSteps(log, "a"), "Fill");
    // Even the first segment, which would normally run inside start(), must not run.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(handle.isEmpty());
    ASSERT_EQ(world.errors.size(), 1u);
    EXPECT_NE(world.errors[0].find("Fill"), std::string::npos);
    EXPECT_NE(world.errors[0].find("Splash on 'Canvas'"), std::string::npos);

    // The frame (and what it holds) is destroyed at once.
    auto held = std::make_shared<int>(0);
    routines.start(asComponent(hostA), holding(held));
    // Back to the test's own reference: the refused routine's copy went away with its frame.
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(RoutineTest, StoppingBeforeTheNextPassDestroysTheFrameAndItsLocals) {
    struct Stopper {
        std::string name;
        std::function<void(RoutineScheduler&, RoutineHandle&)> stop;
    };
    FakeHost& a = hostA;
    const std::vector<Stopper> stoppers = {
        {"by handle", [](RoutineScheduler& s, RoutineHandle& h) { s.stop(h); }},
        {"by name", [&](RoutineScheduler& s, RoutineHandle&) { s.stop(asComponent(a), "Run"); }},
        {"all on host",
         [&](RoutineScheduler& s, RoutineHandle&) { s.stopAllOnHost(asComponent(a)); }},
        {"all on object",
         [&](RoutineScheduler& s, RoutineHandle&) {
             // Element 0 is the object of hostA, whose index is 0.
             s.stopAllOnObject(*reinterpret_cast<const GameObject*>(&world.objects[0]));
         }},
        {"everything", [](RoutineScheduler& s, RoutineHandle&) { s.stopAll(); }},
    };
    for (const auto& stopper : stoppers) {
        SCOPED_TRACE(stopper.name);
        bool destroyed = false;
        bool resumed = false;
        bool otherResumed = false;
        bool otherDestroyed = false;
        RoutineHandle handle =
            routines.start(asComponent(hostA), guarded(destroyed, resumed), "Run");
        routines.start(asComponent(hostB), guarded(otherDestroyed, otherResumed), "Run");
        stopper.stop(routines, handle);
        // Checked before any frame runs, so the frame and its Guard must be gone when the stop
        // call returns.
        EXPECT_TRUE(destroyed);
        EXPECT_FALSE(handle.running());
        frame();
        EXPECT_FALSE(resumed);
        // The routine on hostB survives each way of stopping except stopAll.
        EXPECT_EQ(otherResumed, stopper.name != "everything");
        // The routine on hostB may still be in its long wait and refers to flags local to this
        // iteration. It has to end before they go out of scope, since its Guard writes to one of
        // them.
        routines.stopAll();
    }
}

TEST_F(RoutineTest, StopByNameEndsEveryInstanceOfThatNameOnlyOnThatHost) {
    std::vector<std::string> log;
    routines.start(asComponent(hostA), recordSteps(log, "a1"), "Blink");
    routines.start(asComponent(hostA), recordSteps(log, "a2"), "Blink");
    routines.start(asComponent(hostA), recordSteps(log, "other"), "Fade");
    routines.start(asComponent(hostB), recordSteps(log, "b"), "Blink");
    // Drops the four entries written by the first segments, leaving just what resumes after the
    // stop.
    log.clear();
    routines.stop(asComponent(hostA), "Blink");
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"other 2", "b 2"}));
}

TEST_F(RoutineTest, StoppingAnEmptyOrFinishedHandleIsHarmless) {
    std::vector<std::string> log;
    RoutineHandle empty;
    routines.stop(empty);
    RoutineHandle finished = routines.start(asComponent(hostA), recordSteps(log, "a"));
    frame();
    frame();
    ASSERT_FALSE(finished.running());
    routines.stop(finished);
    // A second stop of the same finished handle must be as quiet as the first.
    routines.stop(finished);
    EXPECT_TRUE(world.errors.empty());
}

// The handle is a reference because start() returns it only after the first segment has run; a
// copy taken at the call would stay empty.
Routine stopsItself(RoutineScheduler& scheduler, RoutineHandle& self,
                    std::vector<std::string>& log) {
    co_await NextFrame{};
    scheduler.stop(self);
    log.push_back("rest of the segment still runs");
    co_await NextFrame{};
    log.push_back("never");
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsNextWait) {
    std::vector<std::string> log;
    RoutineHandle self;
    self = routines.start(asComponent(hostA), stopsItself(routines, self, log));
    frame();
    // The handle reports the stop at once, although the segment that asked for it ran on to its
    // next wait.
    EXPECT_FALSE(self.running());
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"rest of the segment still runs"}));
}

Routine stopsOthersOnHost(RoutineScheduler& scheduler, Component& host,
                          std::vector<std::string>& log) {
    co_await NextFrame{};
    log.push_back("stopper");
    scheduler.stopAllOnHost(host);
    co_await NextFrame{};
    log.push_back("never");
}

TEST_F(RoutineTest, ARoutineStoppedEarlierInThePassDoesNotResumeInIt) {
    std::vector<std::string> log;
    // Started first, so its turn comes before the routine it stops. It is on the same host and
    // stops itself as well.
    routines.start(asComponent(hostA), stopsOthersOnHost(routines, asComponent(hostA), log));
    routines.start(asComponent(hostA), recordSteps(log, "later"));
    log.clear();
    frame();
    // A second frame shows that neither routine was merely delayed by one pass.
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"stopper"}));
    EXPECT_EQ(routines.runningCount(), 0u);
}

Routine startsAnother(RoutineScheduler& scheduler, Component& host, std::vector<std::string>& log) {
    co_await NextFrame{};
    // The child's first segment runs nested inside this call, so its entry comes before "parent
    // done".
    scheduler.start(host, recordSteps(log, "child"));
    log.push_back("parent done");
}

TEST_F(RoutineTest, ARoutineStartedDuringThePassRunsItsFirstSegmentAtOnceAndTheRestNextFrame) {
    std::vector<std::string> log;
    routines.start(asComponent(hostA), startsAnother(routines, asComponent(hostA), log));
    frame();
    // No "child 2" yet: a routine added during the pass is not resumed by that pass.
    EXPECT_EQ(log, (std::vector<std::string>{"child 1", "parent done"}));
    frame();
    EXPECT_EQ(log.back(), "child 2");
}

Routine throwsAfterAFrame(bool& destroyed) {
    Guard guard{&destroyed};
    co_await NextFrame{};
    throw std::runtime_error("no car loaded");
}

TEST_F(RoutineTest, AThrowingRoutineEndsIsReportedAndTheOthersStillResume) {
    bool destroyed = false;
    std::vector<std::string> log;
    RoutineHandle failing =
        routines.start(asComponent(hostA), throwsAfterAFrame(destroyed), "Load");
    routines.start(asComponent(hostB), recordSteps(log, "b"));
    frame();
    EXPECT_FALSE(failing.running());
    // The exception unwinds the body, so its locals are destroyed just as on a normal end.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log.back(), "b 2");
    // The scheduler supplies "routine Load"; the fake context adds the host's description and the
    // exception's message.
    EXPECT_EQ(world.exceptions,
              (std::vector<std::string>{"routine Load on Splash on 'Canvas': no car loaded"}));
}

Routine throwsAtOnce() {
    throw std::runtime_error("bad start");
    // Never reached, but its presence makes the function a coroutine. The throw then happens when
    // the body runs inside start(), not while the argument is being evaluated.
    co_return;
}

TEST_F(RoutineTest, AThrowInTheFirstSegmentIsReportedAndDoesNotReachTheCaller) {
    RoutineHandle handle;
    EXPECT_NO_THROW(handle = routines.start(asComponent(hostA), throwsAtOnce()));
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(world.exceptions.size(), 1u);
}

TEST_F(RoutineTest, AThrowingConditionEndsTheRoutine) {
    bool done = false;
    RoutineHandle handle = routines.start(
        asComponent(hostA), untilThen([]() -> bool { throw std::runtime_error("dead"); }, done));
    frame();
    EXPECT_FALSE(handle.running());
    EXPECT_FALSE(done);
    EXPECT_EQ(world.exceptions.size(), 1u);
}

TEST_F(RoutineTest, AnUnstartedRoutineDestroysItsFrame) {
    bool destroyed = false;
    bool resumed = false;
    {
        Routine routine = guarded(destroyed, resumed);
        // Moving hands over the coroutine frame and leaves the source without one, so a single
        // owner destroys it.
        Routine moved = std::move(routine);
        EXPECT_FALSE(routine.valid());
        EXPECT_TRUE(moved.valid());
    }
    // The body never ran, so the guard was never built either.
    EXPECT_FALSE(destroyed);
    // Calling the coroutine function builds its frame without entering the body; start() is what
    // runs the first segment.
    EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace engine
