#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/url_request.hpp"
#include "tests/support/raw_http_server.hpp"

namespace riri::testing {

/// A bare HTTP/1.1 server on 127.0.0.1 that keeps each connection open for more requests, as
/// a real web server does, and counts the connections and requests it gets. It serves one
/// connection at a time. (The loopback server closes its connections after each reply.)
class KeepAliveServer {
  public:
    /// The whole reply to a request, given its head (request line and fields).
    using Reply = std::function<std::string(const std::string& requestHead)>;

    explicit KeepAliveServer(Reply reply =
                                 [](const std::string&) {
                                     return std::string(
                                         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                                 })
        : reply_(std::move(reply)) {
        listener_ = listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }

    ~KeepAliveServer() {
        // Wakes the accept or the read that the serving thread waits in.
        ::shutdown(listener_, SHUT_RDWR);
        ::shutdown(connection_.load(), SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    KeepAliveServer(const KeepAliveServer&) = delete;
    KeepAliveServer& operator=(const KeepAliveServer&) = delete;

    platform::core::URLRequest request(std::string_view path) const {
        return platform::core::URLRequest(*platform::core::URL::fromString(
            "http://127.0.0.1:" + std::to_string(port_) + std::string(path)));
    }

    int connections() const {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    int requestCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(heads_.size());
    }
    /// The heads of the requests received, in order.
    std::vector<std::string> requestHeads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }

  private:
    void serve() {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) {
                return;
            }
            connection_.store(connection);
            {
                std::lock_guard lock(mutex_);
                ++accepted_;
            }
            std::string received;
            char buffer[4096];
            ssize_t count = 0;
            while ((count = ::recv(connection, buffer, sizeof buffer, 0)) > 0) {
                received.append(buffer, static_cast<std::size_t>(count));
                std::size_t end = 0;
                while ((end = received.find("\r\n\r\n")) != std::string::npos) {
                    const std::string head = received.substr(0, end);
                    received.erase(0, end + 4);
                    {
                        std::lock_guard lock(mutex_);
                        heads_.push_back(head);
                    }
                    const std::string reply = reply_(head);
                    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
            }
            connection_.store(-1);
            ::close(connection);
        }
    }

    Reply reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connection_{-1};
    std::thread thread_;
    mutable std::mutex mutex_;
    int accepted_ = 0;
    std::vector<std::string> heads_;
};

}  // namespace riri::testing
