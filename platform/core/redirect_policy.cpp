#include "platform/core/redirect_policy.hpp"

#include <charconv>

#include "platform/core/http_headers.hpp"

namespace platform::core {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// The scheme that a reference names itself, empty for a relative one.
std::string_view explicitScheme(std::string_view reference) {
    if (reference.empty() || !isAlpha(reference.front())) {
        return {};
    }
    for (std::size_t i = 1; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c == ':') {
            return reference.substr(0, i);
        }
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return {};
}

bool isLoopbackIPv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    while (parts < 4) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(host.data(), host.data() + host.size(), value);
        const auto digits = static_cast<std::size_t>(end - host.data());
        if (error != std::errc() || digits == 0 || digits > 3 || value > 255) {
            return false;
        }
        if (first < 0) {
            first = static_cast<int>(value);
        }
        ++parts;
        host.remove_prefix(digits);
        if (parts < 4) {
            if (host.empty() || host.front() != '.') {
                return false;
            }
            host.remove_prefix(1);
        }
    }
    return host.empty() && first == 127;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
    return HTTPHeaders::namesEqual(host, "localhost") || host == "::1" || isLoopbackIPv4(host);
}

bool redirectMayFollow(const URL& from, std::string_view location) {
    if (from.scheme() != "https") {
        return true;
    }
    while (!location.empty() && isSpace(location.front())) {
        location.remove_prefix(1);
    }
    while (!location.empty() && isSpace(location.back())) {
        location.remove_suffix(1);
    }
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

}  // namespace platform::core
