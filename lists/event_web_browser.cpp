/*
 * Builds and presents the in-app web browser used for event links. presentEventWebBrowser wraps a
 * browser in its own navigation controller, styles the bars, and presents it full screen over the
 * caller. When an address is given, it loads the address, recolours the bars and replaces the bar
 * buttons with a single back item. navigationTitleAttributes supplies a semibold system-font title
 * style in the named "navTint" colour. The local named helper passes on the optional colour that
 * graphics::Color::named returns, so every colour setter receives an optional.
 */
#include "lists/event_web_browser.hpp"

#include "app/in_app_browser.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;
using platform::components::WebBrowser;

namespace {

std::optional<graphics::Color> named(const char* name) {
    return graphics::Color::named(name);
}

}  // namespace

graphics::TextAttributes navigationTitleAttributes(double size) {
    graphics::TextAttributes attributes;
    attributes.font = graphics::Font::systemFont(size, graphics::FontWeight::semibold);
    attributes.foregroundColor = named("navTint");
    return attributes;
}

std::shared_ptr<WebBrowser> presentEventWebBrowser(
    ui::ViewController& presenter, std::weak_ptr<platform::components::WebBrowserDelegate> delegate,
    const std::optional<std::string>& address,
    platform::components::WebViewConfiguration configuration) {
    auto navigation = WebBrowser::navigationControllerWithWebBrowser(std::move(configuration));
    // A failed navigation controller leaves no browser to look up, so both failures end in the
    // same null return below.
    auto browser = navigation ? WebBrowser::rootBrowser(*navigation) : nullptr;
    if (!browser) {
        return nullptr;
    }
    styleInAppBrowserBars(*navigation);
    // Full screen: the presenter reappears when the browser closes (its pulse restarts).
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    presenter.present(navigation, true);
    browser->setDelegate(std::move(delegate));
    localizeLoadFailure(*browser);
    // Without an address the browser returns here, after presentation but before any styling. It
    // keeps its default tints, action button and bar items.
    if (!address) {
        return browser;
    }
    browser->loadURLString(*address);
    browser->setBarTintColor(named("navBarTint"));
    browser->setTintColor(named("navTint"));
    browser->setActionButtonHidden(true);
    browser->setShowsPageTitleInNavigationBar(true);
    // The back item is stored in the browser's own navigation item. Capturing the browser strongly
    // in that item's action would tie the browser to itself, so the action holds a weak reference
    // and does nothing once the browser is gone.
    std::weak_ptr<WebBrowser> weakBrowser = browser;
    auto back = std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItemStyle::plain);
    back->setImage(graphics::Image::named("noun_1201299"));
    back->setAction([weakBrowser](ui::BarButtonItem&) {
        if (auto shown = weakBrowser.lock()) {
            shown->doneButtonPressed();
        }
    });
    back->setAccessibilityLabel(core::localized("back"));
    browser->navigationItem().setRightBarButtonItem(back);
    // The left item is cleared so that the right back item is the only bar control that closes the
    // browser.
    browser->navigationItem().setLeftBarButtonItem(nullptr);
    // The bar items changed after presentation, so the navigation controller redraws its bars.
    navigation->refreshBars();
    return browser;
}

}  // namespace riri
