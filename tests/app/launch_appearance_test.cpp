// The bars' looks set at launch.

#include <gtest/gtest.h>

#include "platform/graphics/color.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "tests/app/shell_fixture.hpp"

namespace riri::testing {
namespace {

namespace ui = platform::ui;
using platform::graphics::Color;

class LaunchAppearanceTest : public ShellTest {
  protected:
    void TearDown() override {
        ui::NavigationBar::resetAppearance();
        ShellTest::TearDown();
    }

    std::shared_ptr<ui::TabBar> rootTabBar() const {
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(
            delegate_->window->rootViewController());
        return tabs ? tabs->tabBar() : nullptr;
    }
};

TEST_F(LaunchAppearanceTest, EveryNavigationBarTakesTheCataloguesTints) {
    launch();
    const auto& bars = ui::NavigationBar::appearance();
    EXPECT_EQ(bars.barTintColor, Color::named("navBarTint"));
    EXPECT_EQ(bars.tintColor, Color::named("navTint"));
    // A bar made after the launch, as each screen's is, shows them.
    ui::NavigationBar bar;
    EXPECT_EQ(bar.effectiveAppearance().backgroundColor, Color::named("navBarTint"));
}

TEST_F(LaunchAppearanceTest, BeforeOS15ThePhonesTabBarKeepsItsOwnLook) {
    launch();
    ASSERT_TRUE(rootTabBar());
    EXPECT_FALSE(rootTabBar()->standardAppearance());
}

TEST_F(LaunchAppearanceTest, FromOS15ThePhonesTabBarIsOpaqueAlsoAtTheScrollEdge) {
    changeSettings([](auto& settings) { settings.osVersion = "15.0"; });
    launch();
    ASSERT_TRUE(rootTabBar());
    for (const auto& look :
         {rootTabBar()->standardAppearance(), rootTabBar()->scrollEdgeAppearance()}) {
        ASSERT_TRUE(look);
        EXPECT_EQ(look->background, ui::BarBackground::opaque);
    }
}

}  // namespace
}  // namespace riri::testing
