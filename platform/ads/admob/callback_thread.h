#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform::admob {

// The ad network's own callback thread. A callback handed to it runs there while the caller
// waits for it to return, so the callback really runs off the main thread and a run stays
// deterministic. A callback that throws is reported and the thread goes on.
class CallbackThread {
  public:
    using Reporter = std::function<void(const std::string&)>;

    explicit CallbackThread(Reporter reportError);
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    // Runs `callback` on the thread and returns when it has finished.
    void deliverAndJoin(std::function<void()> callback);
    std::thread::id id() const { return thread_.get_id(); }

  private:
    void run();

    Reporter reportError_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> jobs_;
    std::size_t delivered_ = 0;
    std::size_t finished_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace platform::admob
