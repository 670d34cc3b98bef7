#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace platform::ui {

enum class TabBarSystemItem {
    more,
    favorites,
    featured,
    topRated,
    recents,
    contacts,
    history,
    bookmarks,
    search,
    downloads,
    mostRecent,
    mostViewed
};

/// The entry of a controller in a tab bar: title, images, tag and badge.
struct TabBarItem {
    std::optional<std::string> title;
    std::optional<graphics::Image> image;
    std::optional<graphics::Image> selectedImage;
    std::optional<TabBarSystemItem> systemItem;
    int tag = 0;
    std::optional<std::string> badgeValue;
    std::optional<graphics::Color> badgeColor;
    bool isEnabled = true;
    std::optional<std::string> accessibilityLabel;
};

}  // namespace platform::ui
