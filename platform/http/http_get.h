#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace platform::http {

// One GET on a worker thread of its own. The main thread polls done() each frame and reads the
// outcome only after it; release() (or the destructor) joins the worker. Certificate checks
// stay on, only http and https are fetched, and a server that never answers ends in the
// failure path after the timeout.
class HttpGet {
  public:
    static constexpr double kDefaultTimeoutSeconds = 10.0;

    // An empty url fails at once with `emptyUrlError`.
    explicit HttpGet(std::string url, double timeoutSeconds = kDefaultTimeoutSeconds,
                     std::string emptyUrlError = "no URL given");
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Valid once done(): success with the body, or failure with an error text.
    bool succeeded() const { return done() && succeeded_; }
    const std::string& body() const { return body_; }
    const std::string& error() const { return error_; }
    // Joins the worker; the outcome stays readable.
    void release();

  private:
    void run(std::string url, double timeoutSeconds);

    std::atomic<bool> done_{false};
    bool succeeded_ = false;
    std::string body_;
    std::string error_;
    std::thread worker_;
};

}  // namespace platform::http
