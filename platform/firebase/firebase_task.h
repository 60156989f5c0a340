#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/dispatcher.h"

namespace firebase {

enum class TaskStatus { Running, Completed, Faulted, Cancelled };

// A result that carries nothing (a fetch).
struct Unit {};

// An asynchronous operation of the services stand-in. It ends once, from whichever thread
// delivers its outcome; continuations then run on the main thread through the engine's
// dispatcher, at the next frame, never inside the call that completed or registered them.
template <typename T>
class Task {
  public:
    using Continuation = std::function<void(const Task<T>&)>;

    Task() : state_(std::make_shared<State>()) {}

    TaskStatus Status() const {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    bool IsCompleted() const { return Status() != TaskStatus::Running; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Cancelled; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
    // The result of a completed task, else a value-initialised one.
    T Result() const {
        std::lock_guard lock(state_->mutex);
        return state_->result.value_or(T{});
    }
    std::string Error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    // Runs fn(task) on the main thread at the first frame after completion.
    void ContinueWithOnMainThread(engine::Dispatcher& dispatcher, Continuation fn) const {
        std::unique_lock lock(state_->mutex);
        if (state_->status == TaskStatus::Running) {
            state_->continuations.push_back({&dispatcher, std::move(fn)});
            return;
        }
        lock.unlock();
        Post(dispatcher, *this, std::move(fn));
    }

    // Delivery, from any thread. A task ends once; later deliveries are ignored.
    bool complete(T result) { return finish(TaskStatus::Completed, std::move(result), {}); }
    bool fault(std::string error) { return finish(TaskStatus::Faulted, std::nullopt, error); }
    bool cancel() { return finish(TaskStatus::Cancelled, std::nullopt, {}); }

  private:
    struct Pending {
        engine::Dispatcher* dispatcher;
        Continuation fn;
    };
    struct State {
        mutable std::mutex mutex;
        TaskStatus status = TaskStatus::Running;
        std::optional<T> result;
        std::string error;
        std::vector<Pending> continuations;
    };

    static void Post(engine::Dispatcher& dispatcher, const Task<T>& task, Continuation fn) {
        dispatcher.post([task, fn = std::move(fn)] { fn(task); });
    }

    bool finish(TaskStatus status, std::optional<T> result, std::string error) {
        std::vector<Pending> continuations;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status != TaskStatus::Running) {
                return false;
            }
            state_->status = status;
            state_->result = std::move(result);
            state_->error = std::move(error);
            continuations.swap(state_->continuations);
        }
        for (Pending& pending : continuations) {
            Post(*pending.dispatcher, *this, std::move(pending.fn));
        }
        return true;
    }

    std::shared_ptr<State> state_;
};

}  // namespace firebase
