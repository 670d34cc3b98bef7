#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// A server address as a setting names one: "host", "host:port", "[v6]", "[v6]:port" or a
/// bare IPv6 address.
struct HostAndPort {
    std::string host;  ///< without brackets
    std::string port;  ///< empty when none, else decimal digits of 1 to 65535

    /// None for anything else: schemes, paths, user names, blanks, empty or out-of-range
    /// ports, host names with characters outside letters, digits, "-" and ".".
    static std::optional<HostAndPort> parse(std::string_view text);

    /// As it stands in a URL: an IPv6 address in brackets, then ":port" when there is one.
    std::string authority() const;
    /// This machine's own address (see isLoopbackHost).
    bool isLoopback() const;
};

}  // namespace platform::core
