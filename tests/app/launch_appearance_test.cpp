// The bars' looks set at launch.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/graphics/color.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "tests/app/shell_fixture.hpp"

namespace riri::testing {
namespace {

namespace ui = platform::ui;
using platform::graphics::Color;

// Each test launches the shell with launch() and then reads the appearance state the launch left
// behind.
class LaunchAppearanceTest : public ShellTest {
  protected:
    void TearDown() override {
        // The navigation bar appearance is global state, so it is reset before the base tear-down;
        // otherwise one test's launch would tint the bars of the next test.
        ui::NavigationBar::resetAppearance();
        ShellTest::TearDown();
    }

    // The root tab bar; the test fails where the root is not a tab bar controller.
    const ui::TabBar& rootTabBar() const {
        // dynamic_pointer_cast yields null when the window's root is another kind of controller.
        // The check below turns that case into an exception rather than a null dereference.
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(
            delegate_->window->rootViewController());
        if (!tabs || !tabs->tabBar()) {
            throw std::logic_error("the root shows no tab bar");
        }
        return *tabs->tabBar();
    }
};

TEST_F(LaunchAppearanceTest, EveryNavigationBarTakesTheCataloguesTints) {
    launch();
    const auto& bars = ui::NavigationBar::appearance();
    EXPECT_EQ(bars.barTintColor, Color::named("navBarTint"));
    EXPECT_EQ(bars.tintColor, Color::named("navTint"));
    // A bar made after the launch, as each screen's is, shows them.
    ui::NavigationBar bar;
    // The bar's effective background is the catalogue's "navBarTint" colour, so the launch's tint
    // reaches bars built afterwards.
    EXPECT_EQ(bar.effectiveAppearance().backgroundColor, Color::named("navBarTint"));
}

TEST_F(LaunchAppearanceTest, BeforeOS15ThePhonesTabBarKeepsItsOwnLook) {
    launch();
    EXPECT_FALSE(rootTabBar().standardAppearance());
}

TEST_F(LaunchAppearanceTest, FromOS15ThePhonesTabBarIsOpaqueAlsoAtTheScrollEdge) {
    // The OS version is changed before launch(), because the launch is what sets or skips the tab
    // bar appearances.
    changeSettings([](auto& settings) { settings.osVersion = "15.0"; });
    launch();
    const auto& standard = rootTabBar().standardAppearance();
    const auto& scrollEdge = rootTabBar().scrollEdgeAppearance();
    // This is an ASSERT rather than an EXPECT because value() below throws on an empty optional.
    ASSERT_TRUE(standard.has_value() && scrollEdge.has_value());
    EXPECT_EQ(standard.value().background, ui::BarBackground::opaque);
    EXPECT_EQ(scrollEdge.value().background, ui::BarBackground::opaque);
}

}  // namespace
}  // namespace riri::testing
