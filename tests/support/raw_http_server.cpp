/*
 * Runs a bare-socket HTTP responder on 127.0.0.1. The constructor binds a listener and starts one
 * thread that accepts connections in turn, reads up to the blank line ending each request head,
 * passes that head to the reply callback and writes back its bytes, optionally trickling them. The
 * destructor stops that thread before the listener is closed.
 */
#include "tests/support/raw_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace riri::testing {

int listenOnLoopback(int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address has port 0, so bind picks a free port; getsockname then reads it back
    // into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    // Any failure closes the socket if one was made, then throws, so no descriptor is left open.
    if (listener < 0 || ::bind(listener, raw, length) != 0 || ::listen(listener, 8) != 0 ||
        ::getsockname(listener, raw, &length) != 0) {
        if (listener >= 0) {
            ::close(listener);
        }
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return listener;
}

RawHTTPServer::RawHTTPServer(Reply reply) : RawHTTPServer(std::move(reply), Trickle{}) {}

RawHTTPServer::RawHTTPServer(Reply reply, Trickle trickle)
    : reply_(std::move(reply)), trickle_(trickle), listener_(listenOnLoopback(port_)) {
    thread_ = std::thread([this] { serve(); });
}

RawHTTPServer::~RawHTTPServer() {
    stopping_ = true;  // ends a reply being trickled
    // Wakes the accept that the serving thread waits in.
    ::shutdown(listener_, SHUT_RDWR);
    // The listener is closed only after join, so the serving thread never touches a closed
    // descriptor.
    thread_.join();
    ::close(listener_);
}

platform::core::URL RawHTTPServer::url(std::string_view pathAndQuery) const {
    auto url = platform::core::URL::fromString("http://127.0.0.1:" + std::to_string(port_) +
                                               std::string(pathAndQuery));
    if (!url) {
        throw std::invalid_argument("raw HTTP server: not a URL path");
    }
    return *url;
}

void RawHTTPServer::serve() {
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return;
        }
        std::string head;
        char buffer[4096];
        ssize_t count = 0;
        // Reads until the head's terminating blank line appears or the peer closes or errors; any
        // body after the head is not read.
        while (head.find("\r\n\r\n") == std::string::npos &&
               (count = ::recv(connection, buffer, sizeof buffer, 0)) > 0) {
            head.append(buffer, static_cast<std::size_t>(count));
        }
        if (head.find("\r\n\r\n") != std::string::npos) {
            // The head passed on keeps the last field line's CRLF but not the blank line; a
            // connection closed before a full head gets no reply and is not counted.
            send(connection, reply_(head.substr(0, head.find("\r\n\r\n") + 2)));
            ++answered_;
        }
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }
}

void RawHTTPServer::send(int connection, const std::string& bytes) const {
    // A zero interval turns trickling off. Example: wholeBytes 10 and a 25-byte reply send 10
    // bytes at once, then 15 single bytes one interval apart.
    const bool trickles = trickle_.interval.count() > 0;
    const std::size_t whole = trickles ? std::min(trickle_.wholeBytes, bytes.size()) : bytes.size();
    std::size_t sent = 0;
    auto sendUpTo = [&](std::size_t end) {
        while (sent < end) {
            const ssize_t written =
                ::send(connection, bytes.data() + sent, end - sent, MSG_NOSIGNAL);
            if (written <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(written);
        }
        return true;
    };
    if (!sendUpTo(whole)) {
        return;
    }
    while (sent < bytes.size() && !stopping_.load()) {
        // The peer's pace, not a wait for work: one byte per interval.
        std::this_thread::sleep_for(trickle_.interval);
        if (!sendUpTo(sent + 1)) {
            return;
        }
    }
}

}  // namespace riri::testing
