#pragma once

#include <cstddef>
#include <exception>
#include <functional>

#include "engine/base/concurrent_queue.h"

namespace engine {

class Engine;

// Work posted from any thread, run on the main thread at the next frame's dispatcher step in the
// order it was posted. Work posted while a drain runs waits for the next drain.
class Dispatcher {
  public:
    using Task = std::function<void()>;
    // Receives a task's exception; the drain goes on with the next task.
    using ErrorReporter = std::function<void(std::exception_ptr)>;

    // Reports task exceptions through the engine's callback error log.
    explicit Dispatcher(Engine& engine);
    explicit Dispatcher(ErrorReporter reporter);
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Safe from any thread.
    void post(Task task);
    std::size_t pendingCount() const;

    // Main thread: runs every task posted before this call. Returns how many ran.
    std::size_t drain();
    // Drops pending tasks without running them (test resets).
    void clear();

  private:
    ErrorReporter reporter_;
    ConcurrentQueue<Task> pending_;
};

}  // namespace engine
