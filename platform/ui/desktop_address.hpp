#pragma once

#include <optional>
#include <string>

#include "platform/core/url.hpp"

namespace platform::ui {

/// The address the desktop's opener is handed for an address the application opens: web and
/// mail addresses as they are; a store address ("itms-apps", path "/app/" and the item's
/// identifier, with or without "id" before it) as the store's web page of that item, the
/// query kept, which is how the store sheet opens an item. None for anything else: the
/// desktop has no application for it.
std::optional<std::string> desktopAddress(const core::URL& url);

}  // namespace platform::ui
