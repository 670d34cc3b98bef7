#pragma once

#include <memory>
#include <string>

#include "platform/components/web_browser.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The named colours the in-app browser's bars take.
struct BrowserColourNames {
    std::string tint = "navTint";
    std::string barTint = "navBarTint";
};

/// Presents the in-app browser from `presenter` on an http or https address, its bars in the
/// named colours, a back button and no action button. Any other text opens nothing (the
/// address may come from a data file or a push); returns whether the browser opened.
bool presentStyledWebBrowser(platform::ui::ViewController& presenter, const std::string& urlString,
                             const platform::components::WebViewConfiguration& configuration,
                             std::weak_ptr<platform::components::WebBrowserDelegate> delegate,
                             const BrowserColourNames& colours = {});

}  // namespace riri
