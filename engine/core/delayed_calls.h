#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Engine;

// Calls of a component's registered methods by name after a delay in game seconds, so they hold
// while the time scale is 0. Every call runs in the delayed-call pass of a later frame than the
// one that scheduled it, even with a zero or negative delay; calls due in one pass run by due
// time, then in scheduling order. A destroyed component's calls are cancelled; a disabled
// component's calls and calls on a deactivated object still run.
class DelayedCalls {
  public:
    // What the delayed calls read from the engine. Tests supply a fake.
    class Context {
      public:
        virtual ~Context() = default;
        virtual double gameTime() const = 0;
        virtual std::int64_t frameCount() const = 0;
        // Calls the registered method; false when the name is unknown (the registry logs it).
        virtual bool call(Component& target, std::string_view method) = 0;
        virtual void logError(std::string_view text) = 0;
        virtual void reportException(std::string_view callback, const Component* target,
                                     std::exception_ptr error) = 0;
        // Refuses (logs and throws) calls made off the main thread.
        virtual void checkMainThread(std::string_view /*what*/) const {}
    };

    // Reads the engine's game clock and calls through its component registry.
    explicit DelayedCalls(Engine& engine);
    explicit DelayedCalls(std::unique_ptr<Context> context);
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    void invoke(Component& target, std::string_view method, float delaySeconds);
    // First call after delaySeconds, then every rateSeconds (which must be positive).
    void invokeRepeating(Component& target, std::string_view method, float delaySeconds,
                         float rateSeconds);

    // Removes every pending call of that name on the target.
    void cancel(const Component& target, std::string_view method);
    void cancelAll(const Component& target);
    void clear();

    bool isInvoking(const Component& target, std::string_view method) const;
    bool isInvoking(const Component& target) const;
    std::size_t pendingCount() const { return calls_.size(); }

    // Frame step: runs the calls that are due. A throwing call is logged and dropped.
    void runDue();

  private:
    struct Call {
        std::uint64_t sequence = 0;
        Component* target = nullptr;
        std::string method;
        double due = 0.0;
        double rate = 0.0;  // 0 = once
        std::int64_t frame = 0;
    };

    void schedule(Component& target, std::string_view method, float delaySeconds, double rate);
    std::vector<Call>::iterator find(std::uint64_t sequence);

    std::unique_ptr<Context> context_;
    std::vector<Call> calls_;  // ordered by sequence
    std::uint64_t nextSequence_ = 1;
};

}  // namespace engine
