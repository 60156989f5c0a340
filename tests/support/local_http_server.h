/*
 * Runs a tiny HTTP server on a thread of its own for tests of network code. The constructor binds
 * and listens before it starts the thread, so url() works at once. The thread accepts a
 * connection, records what it receives under the mutex for lastRequest(), then replies or holds
 * the connection open until the server is destroyed.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A one-connection-at-a-time HTTP server on 127.0.0.1 that answers every request with one
// body, or holds the connection without answering.
class LocalServer {
  public:
    explicit LocalServer(std::string body, bool answer = true)
        : body_(std::move(body)), answer_(answer) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so parallel tests do not collide; getsockname
        // then reports the number.
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(listen_, 4);
        socklen_t len = sizeof(addr);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, because serve() uses the listening socket straight away.
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalServer() {
        // Set before the shutdown, so a held connection is let go. The shutdown wakes a blocked
        // accept, which fails and ends serve(); without it the join would wait for another client.
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string lastRequest() const {
        std::lock_guard lock(mutex_);
        return request_;
    }

  private:
    void serve() {
        while (!stop_) {
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char buffer[2048];
            // One read of at most 2048 bytes is what lastRequest() later returns.
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n > 0) {
                std::lock_guard lock(mutex_);
                request_.assign(buffer, static_cast<std::size_t>(n));
            }
            if (answer_) {
                const std::string reply =
                    "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                    "\r\nConnection: close\r\n\r\n" + body_;
                ::send(client, reply.data(), reply.size(), 0);
            } else {
                // Checks the stop flag every 10 ms, so the destructor is not held up for long.
                while (!stop_) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            ::close(client);
        }
    }

    std::string body_;
    bool answer_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

// A port on which nothing listens.
inline int ClosedPort() {
    // Binds to a port chosen by the system, notes the number and closes the socket without ever
    // listening on it.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

}  // namespace testsupport
