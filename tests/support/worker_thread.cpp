/*
 * Runs delivered jobs one at a time, in order, on a single thread. One mutex guards the queue,
 * flags and counters; wake_ tells the worker about new jobs or a stop, and idle_ tells waiters
 * that a job has ended.
 */
#include "tests/support/worker_thread.h"

#include <exception>

namespace testsupport {

WorkerThread::WorkerThread() : thread_([this] { run(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WorkerThread::deliver(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

std::size_t WorkerThread::waitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: a running job has already left it, and busy_ covers that gap.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    return finished_;
}

void WorkerThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return;  // stopping, and nothing left to do
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Released while the job runs, so deliver() can be called meanwhile, even from the job
        // itself.
        lock.unlock();
        bool failed = false;
        try {
            job();
        } catch (...) {
            failed = true;  // counted for the test; the worker goes on with the next job
        }
        lock.lock();
        failures_ += failed ? 1 : 0;
        busy_ = false;
        ++finished_;
        idle_.notify_all();
    }
}

}  // namespace testsupport
