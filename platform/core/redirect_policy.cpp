#include "platform/core/redirect_policy.hpp"

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "platform/core/ascii_text.hpp"
#include "platform/core/http_headers.hpp"

namespace platform::core {

namespace {

/// The scheme that a reference names itself, empty for a relative one.
std::string_view explicitScheme(std::string_view reference) {
    const std::string_view scheme = reference.substr(0, reference.find(':'));
    return scheme.size() < reference.size() && isScheme(scheme) ? scheme : std::string_view();
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
    if (HTTPHeaders::namesEqual(host, "localhost") || (host.starts_with("127.") && isIPv4(host))) {
        return true;
    }
    // ::1 in any of its spellings ("0:0:0:0:0:0:0:1", "::0001").
    in6_addr address{};
    return host.find(':') != std::string_view::npos &&
           inet_pton(AF_INET6, std::string(host).c_str(), &address) == 1 &&
           std::memcmp(&address, &in6addr_loopback, sizeof address) == 0;
}

bool redirectMayFollow(const URL& from, std::string_view location) {
    if (from.scheme() != "https") {
        return true;
    }
    location = trimmed(location, kAsciiSpaces);
    if (auto target = URL::resolve(location, from)) {
        if (target->scheme() != "http") {
            return true;  // still https, or a scheme the transport refuses on its own
        }
        const auto host = target->host();
        return host && isLoopbackHost(*host);
    }
    // A reference that this parser refuses may still be one that the transport reads.
    return !HTTPHeaders::namesEqual(explicitScheme(location), "http");
}

bool redirectStaysOnHost(const URL& from, std::string_view location) {
    const auto target = URL::resolve(trimmed(location, kAsciiSpaces), from);
    if (!target) {
        return false;
    }
    const auto fromHost = from.host();
    const auto toHost = target->host();
    return fromHost && toHost && HTTPHeaders::namesEqual(*fromHost, *toHost);
}

}  // namespace platform::core
