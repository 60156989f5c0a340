#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

// A background thread standing in for a device SDK's worker: a test delivers jobs to it (an SDK
// answering a request, say), then waits until the worker is idle, so what the jobs posted to
// the main thread is known before the next frame runs.
class WorkerThread {
  public:
    WorkerThread();
    // Finishes the delivered jobs, then joins.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `job` on the worker after the jobs delivered before it.
    void deliver(std::function<void()> job);
    // Blocks until every delivered job has finished. Returns how many ran in all.
    std::size_t waitIdle();
    // Jobs that ended in an exception (the worker goes on with the next one).
    std::size_t failures() {
        std::lock_guard lock(mutex_);
        return failures_;
    }
    std::thread::id id() const { return thread_.get_id(); }

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::size_t finished_ = 0;
    std::size_t failures_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace testsupport
