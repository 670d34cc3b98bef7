#pragma once

#include <string_view>

#include "platform/core/url.hpp"

namespace platform::core {

/// Whether a redirection from `from` to `location` (a "Location" value, possibly relative)
/// may be followed: never from https down to plain http, unless the new address is this
/// machine's own ("localhost", 127.0.0.0/8, ::1), where nothing crosses the network. A plain
/// http address that cannot be read is refused.
bool redirectMayFollow(const URL& from, std::string_view location);

/// Whether the redirection from `from` to `location` stays on the same host (names compared
/// without regard to case; the scheme and the port may change). A location that cannot be
/// read is taken to leave it.
bool redirectStaysOnHost(const URL& from, std::string_view location);

/// "localhost", an IPv4 address in 127.0.0.0/8 or the IPv6 address ::1 (without brackets).
bool isLoopbackHost(std::string_view host);

}  // namespace platform::core
