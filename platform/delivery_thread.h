#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A vendor SDK's own background thread. Work delivered to it runs in delivery order; the
// caller may then wait until it is idle, so what the work posted to the main thread is known
// before the next frame (runs stay deterministic). A job that throws is reported through the
// error callback and never ends the process.
class DeliveryThread {
  public:
    using ErrorReporter = std::function<void(const std::string& message)>;

    // `failureText` leads the report of a job that threw, naming whose thread it was.
    explicit DeliveryThread(ErrorReporter reporter = {},
                            std::string failureText = "A callback on a service thread failed: ");
    // Finishes the delivered jobs, then joins.
    ~DeliveryThread();
    DeliveryThread(const DeliveryThread&) = delete;
    DeliveryThread& operator=(const DeliveryThread&) = delete;

    void deliver(std::function<void()> job);
    void waitIdle();
    // Delivers, then waits: the SDK answering "now", as far as the main thread can tell.
    void deliverAndJoin(std::function<void()> job) {
        deliver(std::move(job));
        waitIdle();
    }
    bool onThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    std::thread::id id() const { return thread_.get_id(); }

  private:
    void run();

    ErrorReporter reporter_;
    std::string failureText_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace platform
