#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/url.hpp"

namespace riri::testing {

/// A TCP socket listening on 127.0.0.1 at a port that the system chose, which is stored in
/// `port`; throws std::runtime_error when there is none.
int listenOnLoopback(int& port);

/// An HTTP server on 127.0.0.1 with a port chosen by the system that answers each connection
/// with bytes exactly as given, then closes it: for replies that a server library would not
/// write (odd header lines, interim replies, malformed status lines). Connections are served
/// one at a time.
class RawHTTPServer {
  public:
    /// The bytes to send for a request, given the request's head (request line and fields).
    using Reply = std::function<std::string(const std::string& requestHead)>;

    /// Sends the first `wholeBytes` of each reply at once and the rest one byte per
    /// `interval`: a peer that trickles, until the reply ends, the client leaves or the server
    /// stops.
    struct Trickle {
        std::size_t wholeBytes = 0;
        std::chrono::milliseconds interval{0};
    };

    explicit RawHTTPServer(Reply reply);
    RawHTTPServer(Reply reply, Trickle trickle);
    ~RawHTTPServer();
    RawHTTPServer(const RawHTTPServer&) = delete;
    RawHTTPServer& operator=(const RawHTTPServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    platform::core::URL url(std::string_view pathAndQuery) const;
    /// Requests answered so far.
    std::size_t requestCount() const { return answered_.load(); }

  private:
    void serve();
    void send(int connection, const std::string& bytes) const;

    Reply reply_;
    Trickle trickle_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;  // set while the listener is made, so declared before it
    int listener_ = -1;
    std::atomic<std::size_t> answered_{0};
    std::thread thread_;
};

}  // namespace riri::testing
