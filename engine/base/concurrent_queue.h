#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

// First-in first-out queue for many producer threads and one consumer.
template <typename T>
class ConcurrentQueue {
  public:
    void push(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }

    std::optional<T> tryPop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
            return std::nullopt;
        }
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }

    // Takes everything queued so far in one lock, in order.
    std::deque<T> drain() {
        std::lock_guard lock(mutex_);
        return std::exchange(items_, {});
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    bool empty() const { return size() == 0; }

    void clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace engine
