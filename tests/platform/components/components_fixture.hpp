#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include "platform/components/banner_view.hpp"
#include "platform/components/document_interaction_controller.hpp"
#include "platform/components/system_permissions.hpp"
#include "platform/components/toast.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace platform::components::testing {

/// The interface layer and the components' process-wide state (toasts, banners, the
/// system's permission record) back to fresh.
inline void resetComponents() {
    ui::testing::resetInterfaceLayer();
    Toast::reset();
    BannerView::reset();
    SystemPermissions::shared().reset();
    WebBrowser::reset();
    DocumentInteractionController::reset();
}

/// A phone with the repository's resources, a manual clock driving the main queue, and the
/// process-wide state of the interface layer and of the components back to fresh.
class ComponentsTest : public riri::testing::MainQueueTest {
  protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        resetAll();
    }
    void TearDown() override {
        resetAll();
        MainQueueTest::TearDown();
    }

    static void resetAll() {
        core::PlatformSettings::set(core::PlatformSettings{});
        resetComponents();
    }

    /// A visible window whose root is `root` (a plain controller when none).
    static std::shared_ptr<ui::ViewController> showRoot(
        std::shared_ptr<ui::ViewController> root = nullptr) {
        if (!root) {
            root = std::make_shared<ui::ViewController>();
        }
        auto window = std::make_shared<ui::Window>();
        ui::Application::shared().setWindow(window);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return root;
    }
};

using graphics::testing::hasVariedPixels;

}  // namespace platform::components::testing
