#pragma once

#include <cmath>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;
class GameObject;

// What a routine may wait for. Each wait resumes the routine at most once per frame, and never in
// the frame the wait began.
struct NextFrame {};
// Game seconds: holds while the time scale is 0. Zero or less (or NaN) waits for the next frame.
struct WaitForSeconds {
    float seconds = 0.0f;
};
// Real seconds: runs at any time scale and also while the application is in the background.
struct WaitForRealSeconds {
    float seconds = 0.0f;
};
// Checked once per routine pass, from the next frame on.
//
// The condition may capture only pointers and references, at most two of them ([this], [&] of
// one or two locals, a raw pointer): g++ 12 destroys the temporaries of a co_await expression
// twice, which frees a by-value capture such as a shared_ptr or a string a second time.
// Small trivially copyable conditions live inside the std::function, so that second
// destruction does nothing. Keep anything owned in a member or a local and capture it by
// reference.
struct WaitUntil {
    template <class F>
    requires std::is_invocable_r_v<bool, F&> WaitUntil(F f) : condition(std::move(f)) {
        static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= 2 * sizeof(void*),
                      "a WaitUntil condition may capture at most two pointers or references "
                      "(see WaitUntil)");
    }
    // An already-built condition: safe only when it was made from a condition as small as the
    // above.
    WaitUntil(std::function<bool()> f) : condition(std::move(f)) {}
    std::function<bool()> condition;
};
// Resumes after the next physics step; holds while no step runs.
struct AfterPhysicsStep {};

// A computed wait that came out NaN would otherwise never end; it counts as a zero wait.
inline double waitSeconds(float seconds) {
    return std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
}

// The small tolerance lets sixty frames of 1/60 s complete a one-second wait despite rounding.
inline bool clockAdvancedBy(double since, double now, double seconds) {
    return now - since >= static_cast<double>(seconds) - 1e-5;
}

namespace detail {
struct RoutineEntry;

struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Condition, PhysicsStep, RoutineEnd };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> condition;
    std::weak_ptr<RoutineEntry> other;
};
}  // namespace detail

// A weak handle to a started routine. Empty when default-constructed or when the start failed;
// running() turns false once the routine finished, threw or was stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }
    bool isEmpty() const { return entry_.expired() && !everSet_; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return !a.entry_.owner_before(b.entry_) && !b.entry_.owner_before(a.entry_);
    }

  private:
    friend class RoutineScheduler;
    friend class Routine;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineEntry> entry)
        : entry_(std::move(entry)), everSet_(true) {}
    std::weak_ptr<detail::RoutineEntry> entry_;
    bool everSet_ = false;
};

// The return type of a routine body:
//   Routine Splash::Fill() { co_await WaitForSeconds{1.0f}; ... }
// A Routine does nothing until a scheduler starts it; a Routine dropped unstarted destroys its
// frame (running the destructors of whatever it captured).
class Routine {
  public:
    struct promise_type {
        detail::RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) {
            wait = {detail::RoutineWait::Kind::NextFrame, 0.0, {}, {}};
            return {};
        }
        std::suspend_always await_transform(WaitForSeconds w) {
            wait = {detail::RoutineWait::Kind::GameSeconds, waitSeconds(w.seconds), {}, {}};
            return {};
        }
        std::suspend_always await_transform(WaitForRealSeconds w) {
            wait = {detail::RoutineWait::Kind::RealSeconds, waitSeconds(w.seconds), {}, {}};
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = {detail::RoutineWait::Kind::Condition, 0.0, std::move(w.condition), {}};
            return {};
        }
        std::suspend_always await_transform(AfterPhysicsStep) {
            wait = {detail::RoutineWait::Kind::PhysicsStep, 0.0, {}, {}};
            return {};
        }
        // Another routine's end; a routine that is not running (or an empty handle) does not
        // suspend at all.
        struct EndAwaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        EndAwaiter await_transform(const RoutineHandle& other) {
            if (!other.running()) {
                return {true};
            }
            wait = {detail::RoutineWait::Kind::RoutineEnd, 0.0, {}, other.entry_};
            return {false};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // False for a default-constructed or moved-from Routine.
    bool valid() const { return static_cast<bool>(handle_); }

  private:
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }
    std::coroutine_handle<promise_type> handle_;
};

// Runs routines on their host components. The first segment runs inside start(); later segments
// run in resumeFrame() (once per frame) or resumeAfterPhysicsStep() (after each physics step).
// Routines stop when their host's object is deactivated or destroyed and do not come back on
// reactivation; disabling the host component alone does not stop them.
class RoutineScheduler {
  public:
    // What the scheduler reads from the engine. Tests supply a fake.
    class Context {
      public:
        virtual ~Context() = default;
        virtual double gameTime() const = 0;  // game seconds since start (holds at time scale 0)
        virtual double realTime() const = 0;  // real seconds since start (runs in the background)
        virtual std::int64_t frameCount() const = 0;
        // Whether a routine may start on this host: not destroyed, object active in hierarchy.
        virtual bool canHost(const Component& host) const = 0;
        virtual const GameObject* objectOf(const Component& host) const = 0;
        // "Type on 'Object'", for log lines.
        virtual std::string describe(const Component& host) const = 0;
        virtual void logError(std::string_view text) = 0;
        virtual void reportException(std::string_view callback, const Component* host,
                                     std::exception_ptr error) = 0;
        // Refuses (logs and throws) calls made off the main thread.
        virtual void checkMainThread(std::string_view /*what*/) const {}
    };

    // Reads the engine's clock, log and component state.
    explicit RoutineScheduler(Engine& engine);
    explicit RoutineScheduler(std::unique_ptr<Context> context);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first segment now. On an inactive or destroyed host it logs an error, runs nothing
    // and returns an empty handle. The name (optional) is what stop(host, name) matches.
    RoutineHandle start(Component& host, Routine routine, std::string_view name = {});

    // An empty or finished handle is a no-op. A routine stopping itself ends at its next wait.
    void stop(const RoutineHandle& handle);
    // Every routine on this host started under this name.
    void stop(const Component& host, std::string_view name);
    void stopAllOnHost(const Component& host);
    // Routines hosted on any component of this object (not its children).
    void stopAllOnObject(const GameObject& object);
    // Ends every routine (test resets, engine shutdown).
    void stopAll();

    // Frame step: resumes each routine whose wait is over, at most once per frame.
    void resumeFrame();
    // After each physics step: resumes the routines waiting for it.
    void resumeAfterPhysicsStep();

    std::size_t runningCount() const;
    std::size_t runningCount(const Component& host) const;

  private:
    void resume(const std::shared_ptr<detail::RoutineEntry>& entry);
    void afterSegment(detail::RoutineEntry& entry);
    bool waitOver(const detail::RoutineEntry& entry, std::int64_t frame, double gameNow,
                  double realNow) const;
    void finish(detail::RoutineEntry& entry);
    void stopEntry(detail::RoutineEntry& entry);
    void compact();

    std::unique_ptr<Context> context_;
    std::vector<std::shared_ptr<detail::RoutineEntry>> entries_;
    std::uint64_t physicsStep_ = 0;
    int passDepth_ = 0;
};

}  // namespace engine
