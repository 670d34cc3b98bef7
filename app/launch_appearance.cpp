/*
 * Sets bar looks at launch. Navigation-bar colours go through the shared appearance, which affects
 * bars made later, and one tab bar controller gets an opaque background.
 */
#include "app/launch_appearance.hpp"

#include "platform/core/platform_settings.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/tab_bar_appearance.hpp"
#include "platform/ui/tab_bar_controller.hpp"

namespace riri {

namespace ui = platform::ui;
using platform::graphics::Color;

void applyNavigationBarAppearance() {
    auto& bars = ui::NavigationBar::appearance();
    bars.barTintColor = Color::named("navBarTint");
    bars.tintColor = Color::named("navTint");
}

void applyTabBarAppearance(ui::TabBarController& tabs) {
    auto& application = ui::Application::shared();
    // Tablets and systems before 15 leave the tab bar untouched. Otherwise one opaque appearance
    // serves as both the standard and the scroll-edge look.
    if (application.userInterfaceIdiom() == platform::core::DeviceIdiom::tablet ||
        !application.isSystemVersionAtLeast(15)) {
        return;
    }
    ui::TabBarAppearance appearance;
    appearance.configureWithOpaqueBackground();
    tabs.tabBar()->setStandardAppearance(appearance);
    tabs.tabBar()->setScrollEdgeAppearance(appearance);
}

}  // namespace riri
