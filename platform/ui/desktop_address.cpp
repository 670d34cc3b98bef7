/*
 * Maps an address the application opens to the string the desktop's opener gets. Web and mail
 * schemes pass through unchanged. A store address is reduced to its numeric item identifier by
 * storeItem and rebuilt as the store's web page for that item, with any non-empty query kept. Any
 * other scheme, or a store path without a numeric identifier, gives no address.
 */
#include "platform/ui/desktop_address.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform::ui {

namespace {

constexpr std::string_view kStorePages = "https://apps.apple.com/app/id";

// Empty text is not a number, so "/app/" and "/app/id" both fail.
bool isNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

/// The item's identifier of a store path: "/app/123", "/app/id123" or "/app/name/id123".
std::optional<std::string> storeItem(std::string_view path) {
    constexpr std::string_view prefix = "/app/";
    if (path.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    std::string_view last = path.substr(prefix.size());
    // With a further segment, as in "/app/name/id123", only the last one counts and it must start
    // with "id": "/app/name/123" is refused, while a lone segment may be bare digits.
    if (const auto slash = last.rfind('/'); slash != std::string_view::npos) {
        last = last.substr(slash + 1);
        if (last.substr(0, 2) != "id") {
            return std::nullopt;
        }
    }
    if (last.substr(0, 2) == "id") {
        last.remove_prefix(2);
    }
    // "/app/id123" gives "123"; "/app/id12a" gives none.
    return isNumber(last) ? std::optional(std::string(last)) : std::nullopt;
}

}  // namespace

std::optional<std::string> desktopAddress(const core::URL& url) {
    const std::string& scheme = url.scheme();
    if (scheme == "http" || scheme == "https" || scheme == "mailto") {
        return url.absoluteString();
    }
    if (scheme == "itms-apps") {
        const auto item = storeItem(url.percentEncodedPath());
        if (!item) {
            return std::nullopt;
        }
        std::string page = std::string(kStorePages) + *item;
        // An empty query adds no "?", so a trailing "?" alone is dropped.
        if (const auto& query = url.percentEncodedQuery(); query && !query->empty()) {
            page += "?" + *query;
        }
        return page;
    }
    return std::nullopt;
}

}  // namespace platform::ui
