/*
 * Dresses and presents the in-app browser. presentInAppBrowser refuses any text that isWebAddress
 * rejects and builds the browser inside its own navigation controller. It styles that controller's
 * bars and presents it. Only then does it give the browser its delegate, the localized
 * load-failure text, the page and a back button on the side the style names.
 */
#include "app/in_app_browser.hpp"

#include "app/link_checks.hpp"

#include "platform/core/log.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/url.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/toolbar.hpp"

namespace riri {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

void styleInAppBrowserBars(ui::NavigationController& navigation, const InAppBrowserStyle& style) {
    const auto tint = graphics::Color::named(style.tint);
    const auto barTint = graphics::Color::named(style.barTint);
    graphics::TextAttributes title;
    title.font = graphics::Font::systemFont(16, graphics::FontWeight::semibold);
    title.foregroundColor = tint;
    auto bar = navigation.navigationBar();
    bar->setTranslucent(false);
    bar->setTintColor(tint);
    bar->setTitleTextAttributes(title);
    auto toolbar = navigation.toolbar();
    toolbar->setTranslucent(false);
    // From system version 15 the bar tint reaches the bars through their appearances here; the
    // standard and scroll-edge appearances get the same values. Below 15 only the settings above
    // apply.
    if (ui::Application::shared().isSystemVersionAtLeast(15)) {
        ui::NavigationBarAppearance appearance;
        appearance.backgroundColor = barTint;
        appearance.titleTextAttributes = title;
        bar->setStandardAppearance(appearance);
        bar->setScrollEdgeAppearance(appearance);
        ui::ToolbarAppearance toolbarAppearance;
        toolbarAppearance.backgroundColor = barTint;
        toolbar->setStandardAppearance(toolbarAppearance);
        toolbar->setScrollEdgeAppearance(toolbarAppearance);
    }
}

void localizeLoadFailure(components::WebBrowser& browser) {
    browser.setLoadFailureMessage(core::localized("internetErrorMessage"));
}

std::shared_ptr<components::WebBrowser> presentInAppBrowser(
    ui::ViewController& presenter, const std::string& urlString,
    std::weak_ptr<components::WebBrowserDelegate> delegate,
    components::WebViewConfiguration configuration, const InAppBrowserStyle& style) {
    // The log leaves the address out, and the null result means callers must cope with no browser.
    if (!isWebAddress(urlString)) {
        core::logWarning("browser", "page not opened: not a web address");
        return nullptr;
    }
    auto navigation =
        components::WebBrowser::navigationControllerWithWebBrowser(std::move(configuration));
    // A missing controller or a missing root browser returns none before anything is presented.
    auto browser = navigation ? components::WebBrowser::rootBrowser(*navigation) : nullptr;
    if (!browser) {
        return nullptr;
    }
    styleInAppBrowserBars(*navigation, style);
    navigation->setModalPresentationStyle(style.presentation);
    presenter.present(navigation, true);
    browser->setDelegate(std::move(delegate));
    localizeLoadFailure(*browser);
    browser->loadURLString(urlString);
    browser->setBarTintColor(graphics::Color::named(style.barTint));
    browser->setTintColor(graphics::Color::named(style.tint));
    browser->setActionButtonHidden(true);
    browser->setShowsPageTitleInNavigationBar(true);
    // The button starts with an empty title. When the named image cannot be loaded it falls back
    // to the localized "back" title; the accessibility label is set either way.
    auto back = std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItemStyle::plain);
    back->setImage(graphics::Image::named("noun_1201299"));
    if (!back->image()) {
        back->setTitle(core::localized("back"));
    }
    back->setAccessibilityLabel(core::localized("back"));
    // The action holds the browser weakly, so the button does not keep it alive; once it is gone a
    // tap does nothing.
    std::weak_ptr<components::WebBrowser> weakBrowser = browser;
    back->setAction([weakBrowser](ui::BarButtonItem&) {
        if (auto screen = weakBrowser.lock()) {
            screen->doneButtonPressed();
        }
    });
    auto& item = browser->navigationItem();
    (style.backOnLeft ? item.leftBarButtonItems : item.rightBarButtonItems) = {back};
    (style.backOnLeft ? item.rightBarButtonItems : item.leftBarButtonItems).clear();
    return browser;
}

}  // namespace riri
