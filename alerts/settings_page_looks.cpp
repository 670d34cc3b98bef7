/*
 * Styles a settings table page: its table colours, the colours of the navigation bar it sits in,
 * its title, and a per-page bar appearance in the same colours. The phone idiom gets the nav
 * colour names and every other idiom gets the popover ones.
 */
#include "alerts/settings_page_looks.hpp"

#include "platform/core/platform_settings.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

void styleSettingsPage(ui::TableViewController& page, const std::string& title) {
    page.tableView()->setBackgroundColor(graphics::Color::named("tableBackground"));
    page.tableView()->setTintColor(graphics::Color::named("themedLabel"));
    // Only the phone idiom counts as phone here; a tablet or any other idiom takes the popover
    // colour set.
    const bool phone = ui::Application::shared().userInterfaceIdiom() == core::DeviceIdiom::phone;
    const auto tint = graphics::Color::named(phone ? "navTint" : "popoverNavTint");
    // Without a navigation controller the bar is not styled, but the title and the page's own bar
    // appearance below are still set.
    if (auto navigation = page.navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarTintColor(graphics::Color::named(phone ? "navBarTint" : "popoverNavBarTint"));
        bar->setTintColor(tint);
        graphics::TextAttributes titleAttributes;
        titleAttributes.foregroundColor = tint;
        bar->setTitleTextAttributes(titleAttributes);
    }
    page.setTitle(title);
    // The bar's look follows the device as its tint does: the tablet's red tint on the
    // phone's red bar would hide the back button.
    ui::NavigationBarAppearance appearance;
    // The appearance takes the same bar colour as the bar tint above, so the look stays the same
    // when the item's appearance takes over.
    appearance.backgroundColor = graphics::Color::named(phone ? "navBarTint" : "popoverNavBarTint");
    appearance.titleTextAttributes.foregroundColor = tint;
    // The same appearance fills both the standard and the scroll-edge slots.
    page.navigationItem().standardAppearance = appearance;
    page.navigationItem().scrollEdgeAppearance = appearance;
}

}  // namespace riri
