#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

// The enabled components of one kind that a system runs each frame, in the order they were
// enabled, so the frame need not search the scene for them. Components add themselves when
// enabled and leave when disabled; destroyed ones are skipped and dropped.
template <class T>
class ActiveList {
  public:
    void add(T& item) {
        if (std::none_of(items_.begin(), items_.end(),
                         [&](const Handle<T>& h) { return h.get() == &item; })) {
            items_.push_back(handleOf(item));
        }
    }
    // Leaves a gap (dropped after the next pass), so removing during forEach skips no one.
    void remove(const T& item) {
        for (Handle<T>& h : items_) {
            if (h.get() == &item) {
                h = Handle<T>();
            }
        }
    }
    // Calls fn on each live item; items added meanwhile wait for the next pass.
    template <class F>
    void forEach(F&& fn) {
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count && i < items_.size(); ++i) {
            if (T* item = items_[i].get()) {
                fn(*item);
            }
        }
        std::erase_if(items_, [](const Handle<T>& h) { return !h; });
    }
    std::size_t size() const { return items_.size(); }
    void clear() { items_.clear(); }

  private:
    std::vector<Handle<T>> items_;
};

}  // namespace engine
