#pragma once

#include <gtest/gtest.h>

#include "platform/core/platform_settings.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/toolbar.hpp"
#include "tests/platform/graphics/graphics_test_fixture.hpp"

namespace platform::ui::testing {

/// Every process-wide piece of the interface layer, drawing included, back to its fresh
/// state, with the repository's resources (the platform settings are the caller's).
inline void resetInterfaceLayer() {
    graphics::testing::resetDrawingLayer();
    Application::shared().reset();
    SideEffects::shared().clear();
    Storyboard::reset();
    NavigationBar::resetAppearance();
    TabBar::resetAppearance();
    Toolbar::resetAppearance();
}

/// A finger lifted where it touched, at a point of the window: the button under it acts.
/// Whether one did.
inline bool touchButtonAt(View& window, graphics::Point point) {
    window.layoutIfNeeded();
    for (auto view = window.hitTest(point); view; view = view->superview()) {
        if (auto button = std::dynamic_pointer_cast<Button>(view)) {
            return button->tap();
        }
    }
    return false;
}

/// The centre of a view, in its window's coordinates.
inline graphics::Point centreInWindow(const View& view) {
    const auto b = view.bounds();
    return view.convertToWindow(graphics::Point{b.midX(), b.midY()});
}

/// A phone with the repository's resources, and every process-wide piece of the
/// interface layer back to its fresh state.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override { useIdiom(core::DeviceIdiom::phone); }
    void TearDown() override { resetAll(); }

    static void useIdiom(core::DeviceIdiom idiom) {
        resetAll();
        core::PlatformSettings settings;
        settings.idiom = idiom;
        core::PlatformSettings::set(settings);
    }

    static void resetAll() {
        core::PlatformSettings::set(core::PlatformSettings{});
        resetInterfaceLayer();
    }
};

}  // namespace platform::ui::testing
