#include "tests/support/raw_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace riri::testing {

int listenOnLoopback(int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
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

RawHTTPServer::RawHTTPServer(Reply reply)
    : reply_(std::move(reply)), listener_(listenOnLoopback(port_)) {
    thread_ = std::thread([this] { serve(); });
}

RawHTTPServer::~RawHTTPServer() {
    // Wakes the accept that the serving thread waits in.
    ::shutdown(listener_, SHUT_RDWR);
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
        while (head.find("\r\n\r\n") == std::string::npos &&
               (count = ::recv(connection, buffer, sizeof buffer, 0)) > 0) {
            head.append(buffer, static_cast<std::size_t>(count));
        }
        if (head.find("\r\n\r\n") != std::string::npos) {
            const std::string bytes = reply_(head.substr(0, head.find("\r\n\r\n") + 2));
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t written =
                    ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (written <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(written);
            }
            ++answered_;
        }
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }
}

}  // namespace riri::testing
