/*
 * Checks what comes from outside before use: event ids that may go into request paths, and web
 * addresses that may be opened as http or https links.
 */
#include "app/link_checks.hpp"

#include <algorithm>

namespace riri {

bool isAcceptableEventId(std::string_view id) {
    // An empty id or one longer than 128 characters fails before any character is looked at.
    if (id.empty() || id.size() > kMaximumEventIdLength) {
        return false;
    }
    const bool allowed = std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
    // A string of dots alone passes the character test, so it is rejected here: "." and ".." fail,
    // while "a.b" and ".5" pass.
    const bool onlyDots = id.find_first_not_of('.') == std::string_view::npos;
    return allowed && !onlyDots;
}

bool isWebAddress(std::string_view address) {
    const auto url = platform::core::URL::fromString(address);
    if (!url) {
        return false;
    }
    const std::string& scheme = url->scheme();  // kept in lower case by the parser
    return (scheme == "http" || scheme == "https") && url->host() && !url->host()->empty();
}

std::optional<platform::core::URL> webAddress(const std::optional<std::string>& link) {
    if (!link || !isWebAddress(*link)) {
        return std::nullopt;
    }
    // The address is parsed a second time to return the URL that isWebAddress has just accepted.
    return platform::core::URL::fromString(*link);
}

}  // namespace riri
