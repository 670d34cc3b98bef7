#pragma once

#include <string_view>

// Checks of what links and push payloads bring in from outside the application.
namespace riri {

/// The longest event id taken from outside.
inline constexpr std::size_t kMaximumEventIdLength = 128;

/// An event id: 1 to 128 letters, digits, ".", "_" or "-", and not made of dots alone (so it
/// can never step out of a request path).
bool isAcceptableEventId(std::string_view id);

/// A web address whose scheme is http or https (any case) and that has a host.
bool isWebAddress(std::string_view address);

}  // namespace riri
