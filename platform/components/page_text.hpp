#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/url.hpp"

namespace platform::components {

/// What a plain reading of an HTML page gives without an HTML engine: its title, its text
/// without markup (scripts and styles left out, white space collapsed, the common entities
/// decoded) and the targets of its links, resolved against the page's address.
struct PageText {
    std::optional<std::string> title;
    std::string text;
    std::vector<core::URL> links;

    static PageText parse(std::string_view html, const core::URL& base);
};

}  // namespace platform::components
