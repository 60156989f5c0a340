/*
 * Runs queued callbacks one at a time on an owned thread while each caller blocks until its own
 * has finished; one mutex guards the queue, both counters and the stop flag.
 */
#include "platform/ads/admob/callback_thread.h"

#include <exception>

namespace platform::admob {

CallbackThread::CallbackThread(Reporter reportError)
    : reportError_(std::move(reportError)), thread_([this] { run(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CallbackThread::deliverAndJoin(std::function<void()> callback) {
    std::unique_lock lock(mutex_);
    jobs_.push_back(std::move(callback));
    // Jobs run in queue order, so a count identifies them: with tickets 1 and 2 waiting, finished_
    // at 1 releases just the first.
    const std::size_t ticket = ++delivered_;
    wake_.notify_all();
    done_.wait(lock, [&] { return finished_ >= ticket; });
}

void CallbackThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // An empty queue, not stopping_, ends the loop, so jobs queued before the destructor still
        // run.
        if (jobs_.empty()) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        std::string failure;
        try {
            job();
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "unknown exception";
        }
        if (!failure.empty() && reportError_) {
            reportError_("Exception in an ad network callback: " + failure);
        }
        lock.lock();
        ++finished_;
        done_.notify_all();
    }
}

}  // namespace platform::admob
