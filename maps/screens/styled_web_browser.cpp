/*
 * Opens the in-app web browser inside its own navigation controller, with bars in named colours
 * and a lone back button. presentStyledWebBrowser first rejects anything that is not a web
 * address, then builds the controller and styles its bars through styleBars. It presents the
 * controller and only then configures the browser it holds. The back button reaches the browser
 * through a weak reference and closes it through the browser's done action.
 */
#include "maps/screens/styled_web_browser.hpp"

#include "app/link_checks.hpp"
#include "platform/core/log.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/url.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/toolbar.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace components = platform::components;

namespace {

// Title text is 16-point semibold in the tint colour, and both bars are made opaque.
void styleBars(ui::NavigationController& navigation, const std::optional<graphics::Color>& tint,
               const std::optional<graphics::Color>& barTint) {
    graphics::TextAttributes title;
    title.font = graphics::Font::systemFont(16, graphics::FontWeight::semibold);
    title.foregroundColor = tint;
    auto bar = navigation.navigationBar();
    bar->setTranslucent(false);
    bar->setTintColor(tint);
    bar->setTitleTextAttributes(title);
    auto toolbar = navigation.toolbar();
    toolbar->setTranslucent(false);
    // Below version 15 the bars get only the tint. The bar colour then reaches them only through
    // the browser's own setBarTintColor later on.
    if (ui::Application::shared().isSystemVersionAtLeast(15)) {
        ui::NavigationBarAppearance appearance;
        appearance.backgroundColor = barTint;
        appearance.titleTextAttributes = title;
        bar->setStandardAppearance(appearance);
        // The standard and the scroll-edge appearance are given the same values, so the bars keep
        // one look in either state.
        bar->setScrollEdgeAppearance(appearance);
        ui::ToolbarAppearance toolbarAppearance;
        toolbarAppearance.backgroundColor = barTint;
        toolbar->setStandardAppearance(toolbarAppearance);
        toolbar->setScrollEdgeAppearance(toolbarAppearance);
    }
}

// The browser owns this button through its navigation item. A strong capture would make the two
// own each other, so the action holds a weak reference and does nothing once the browser is gone.
std::shared_ptr<ui::BarButtonItem> backButton(std::weak_ptr<components::WebBrowser> browser) {
    auto back = std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItemStyle::plain);
    back->setImage(graphics::Image::named("noun_1201299"));
    // If the image cannot be found, a text title stands in. The spoken label is set either way.
    if (!back->image()) {
        back->setTitle(core::localized("back"));
    }
    back->setAccessibilityLabel(core::localized("back"));
    back->setAction([browser = std::move(browser)](ui::BarButtonItem&) {
        if (auto screen = browser.lock()) {
            screen->doneButtonPressed();
        }
    });
    return back;
}

}  // namespace

bool presentStyledWebBrowser(ui::ViewController& presenter, const std::string& urlString,
                             const components::WebViewConfiguration& configuration,
                             std::weak_ptr<components::WebBrowserDelegate> delegate,
                             const BrowserColourNames& colours) {
    // The check comes before anything is built, so a false result means nothing was presented.
    if (!isWebAddress(urlString)) {
        core::logWarning("maps", "page not opened: not a web address");
        return false;
    }
    auto navigation = components::WebBrowser::navigationControllerWithWebBrowser(configuration);
    // The browser is null when no controller could be made or the controller has no root browser.
    // In either case nothing is shown.
    auto browser = navigation ? components::WebBrowser::rootBrowser(*navigation) : nullptr;
    if (!browser) {
        return false;
    }
    const auto tint = graphics::Color::named(colours.tint);
    const auto barTint = graphics::Color::named(colours.barTint);
    styleBars(*navigation, tint, barTint);
    presenter.present(navigation, true);
    // The delegate is set before the page is loaded, so it is in place for that load.
    browser->setDelegate(std::move(delegate));
    browser->loadURLString(urlString);
    browser->setBarTintColor(barTint);
    browser->setTintColor(tint);
    browser->setActionButtonHidden(true);
    browser->setShowsPageTitleInNavigationBar(true);
    // The back button goes on the right and the left items are cleared, so back is the only bar
    // button. The shared pointer converts to the weak one the button needs.
    browser->navigationItem().rightBarButtonItems = {backButton(browser)};
    browser->navigationItem().leftBarButtonItems.clear();
    return true;
}

}  // namespace riri
