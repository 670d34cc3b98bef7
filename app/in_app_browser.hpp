#pragma once

#include <memory>
#include <string>

#include "platform/components/web_browser.hpp"
#include "platform/ui/modal_presentation_style.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// How a screen dresses the in-app browser: the named colours of its bars, the side its back
/// button stands on (the other side is left empty) and how it is presented.
struct InAppBrowserStyle {
    std::string tint = "navTint";
    std::string barTint = "navBarTint";
    bool backOnLeft = true;
    platform::ui::ModalPresentationStyle presentation =
        platform::ui::ModalPresentationStyle::automatic;
};

/// The in-app browser's bars in the style's colours: opaque, 16-point semibold titles in the
/// tint and, from iOS 15, appearances on the bar tint.
void styleInAppBrowserBars(platform::ui::NavigationController& navigation,
                           const InAppBrowserStyle& style = {});

/// The application's words for a page that cannot be loaded, over the browser's page.
void localizeLoadFailure(platform::components::WebBrowser& browser);

/// Presents the in-app browser on a web address (http or https; anything else opens nothing)
/// in its own navigation controller, in the style's bar colours, without its action button,
/// with the page title in the bar and a back button in place of its done button. Load failures
/// go to `delegate`. The browser, or none when nothing was presented (the address may come from
/// a data file, a feed or a push).
std::shared_ptr<platform::components::WebBrowser> presentInAppBrowser(
    platform::ui::ViewController& presenter, const std::string& urlString,
    std::weak_ptr<platform::components::WebBrowserDelegate> delegate,
    platform::components::WebViewConfiguration configuration = {},
    const InAppBrowserStyle& style = {});

}  // namespace riri
