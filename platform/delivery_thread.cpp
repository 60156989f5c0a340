/*
 * Runs jobs one at a time on a single thread, with mutex_ guarding the queue and the two flags.
 * deliver wakes run, which executes each job unlocked and then signals waitIdle.
 */
#include "platform/delivery_thread.h"

#include <exception>

namespace platform {

DeliveryThread::DeliveryThread(ErrorReporter reporter, std::string failureText)
    : reporter_(std::move(reporter)),
      failureText_(std::move(failureText)),
      thread_([this] { run(); }) {}

DeliveryThread::~DeliveryThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DeliveryThread::deliver(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void DeliveryThread::waitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since the job in progress has already been popped; busy_
    // covers it. Calling this from a job would never return.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void DeliveryThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Reached with an empty queue only when stopping, so jobs delivered earlier still run
        // before the thread ends.
        if (jobs_.empty()) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string failure;
        try {
            job();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown error";
        }
        if (!failure.empty() && reporter_) {
            reporter_(failureText_ + failure);
        }
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace platform
