/*
 * Splits a server setting into host and port. It accepts a bracketed IPv6 address with an optional
 * port, a bare IPv6 address, or a host name with an optional port. It rejoins them for URLs.
 */
#include "platform/core/host_and_port.hpp"

#include <arpa/inet.h>

#include <algorithm>

#include "platform/core/redirect_policy.hpp"

namespace platform::core {

namespace {

bool isHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// Five digits at most keeps the sum within int. Leading zeros pass, so "0080" is port 80, kept as
// written.
bool isPort(std::string_view text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    int port = 0;
    for (char c : text) {
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535;
}

bool isIPv6Address(std::string_view text) {
    in6_addr address{};
    return inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

}  // namespace

std::optional<HostAndPort> HostAndPort::parse(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For example, "[::1]:8080" gives host "::1" and port "8080".
        HostAndPort parts{std::string(text.substr(1, close - 1)), {}};
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':' || !isPort(rest.substr(1))) {
                return std::nullopt;
            }
            parts.port = std::string(rest.substr(1));
        }
        if (!isIPv6Address(parts.host)) {
            return std::nullopt;
        }
        return parts;
    }
    // Two or more colons without brackets mean a bare IPv6 address with no port. For example,
    // "fe80::1:80" is taken as one address.
    if (std::count(text.begin(), text.end(), ':') > 1) {
        if (!isIPv6Address(text)) {
            return std::nullopt;
        }
        return HostAndPort{std::string(text), {}};
    }
    HostAndPort parts;
    const auto colon = text.find(':');
    // When there is no colon, substr to npos keeps the whole text as the host.
    const std::string_view host = text.substr(0, colon);
    if (colon != std::string_view::npos) {
        if (!isPort(text.substr(colon + 1))) {
            return std::nullopt;
        }
        parts.port = std::string(text.substr(colon + 1));
    }
    if (host.empty() || host.front() == '.' || host.front() == '-' ||
        !std::all_of(host.begin(), host.end(), isHostNameCharacter)) {
        return std::nullopt;
    }
    parts.host = std::string(host);
    return parts;
}

std::string HostAndPort::authority() const {
    // A host with a colon can only be IPv6, so it gets brackets. For example, "::1" with port
    // "8080" becomes "[::1]:8080".
    std::string authority = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (!port.empty()) {
        authority += ":" + port;
    }
    return authority;
}

bool HostAndPort::isLoopback() const {
    return isLoopbackHost(host);
}

}  // namespace platform::core
