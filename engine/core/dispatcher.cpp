#include "engine/core/dispatcher.h"

#include <utility>

namespace engine {

Dispatcher::Dispatcher(ErrorReporter reporter) : reporter_(std::move(reporter)) {}

void Dispatcher::post(Task task) {
    if (task) {
        pending_.push(std::move(task));
    }
}

std::size_t Dispatcher::pendingCount() const {
    return pending_.size();
}

std::size_t Dispatcher::drain() {
    // Taking the whole queue at once leaves anything posted by these tasks for the next drain.
    auto tasks = pending_.drain();
    for (auto& task : tasks) {
        try {
            task();
        } catch (...) {
            if (reporter_) {
                reporter_(std::current_exception());
            }
        }
    }
    return tasks.size();
}

void Dispatcher::clear() {
    pending_.clear();
}

}  // namespace engine
