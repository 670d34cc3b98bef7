#pragma once

#include <memory>
#include <string>

#include "platform/components/web_browser.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The in-app browser's bars in the application's colours: opaque, "navTint" 16-point
/// semibold titles and, from iOS 15, "navBarTint" appearances.
void styleInAppBrowserBars(platform::ui::NavigationController& navigation);

/// Presents the in-app browser on a web address (http or https; anything else opens nothing)
/// in its own navigation controller, in the application's bar colours, without its action
/// button, with the page title in the bar and a back button on the left in place of its done
/// button. Load failures go to `delegate`. The browser, or none when nothing was presented.
std::shared_ptr<platform::components::WebBrowser> presentInAppBrowser(
    platform::ui::ViewController& presenter, const std::string& urlString,
    std::weak_ptr<platform::components::WebBrowserDelegate> delegate,
    platform::components::WebViewConfiguration configuration = {});

}  // namespace riri
