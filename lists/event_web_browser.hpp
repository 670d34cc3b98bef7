#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/components/web_browser.hpp"
#include "platform/graphics/text_attributes.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// Titles of the application's navigation bars: the system font, semibold, in "navTint".
platform::graphics::TextAttributes navigationTitleAttributes(double size);

/// Presents, full screen over `presenter`, the in-app browser in its own navigation
/// controller in the application's bar colours (opaque bars, "navTint" 16-point semibold
/// titles, "navBarTint" appearances from iOS 15), loading `address` (when given) with the
/// page title in the bar and no action button; its right item becomes a plain "back" item (image
/// "noun_1201299") that closes it. `delegate` hears the loads. The browser, or null when
/// none could be made.
std::shared_ptr<platform::components::WebBrowser> presentEventWebBrowser(
    platform::ui::ViewController& presenter,
    std::weak_ptr<platform::components::WebBrowserDelegate> delegate,
    const std::optional<std::string>& address,
    platform::components::WebViewConfiguration configuration = {});

}  // namespace riri
