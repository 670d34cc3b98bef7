#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/url.hpp"

// Checks of what links and push payloads bring in from outside the application.
namespace riri {

/// The longest event id taken from outside.
inline constexpr std::size_t kMaximumEventIdLength = 128;

/// An event id: 1 to 128 letters, digits, ".", "_" or "-", and not made of dots alone (so it
/// can never step out of a request path).
bool isAcceptableEventId(std::string_view id);

/// A web address whose scheme is http or https (any case) and that has a host.
bool isWebAddress(std::string_view address);

/// The address of a link as a URL when it is a web address; none for anything else.
std::optional<platform::core::URL> webAddress(const std::optional<std::string>& link);

}  // namespace riri
