#pragma once

#include <memory>

#include "app_test_environment.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/components/components_fixture.hpp"

namespace riri::testing {

/// The application test environment plus a fresh interface layer and components.
class AppUiTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        platform::components::testing::resetComponents();
    }
    void TearDown() override {
        platform::components::testing::resetComponents();
        AppTest::TearDown();
    }

    static void useIdiom(platform::core::DeviceIdiom idiom) {
        changeSettings([idiom](auto& settings) { settings.idiom = idiom; });
    }

    /// A visible window of the application whose root is `root`.
    static std::shared_ptr<platform::ui::Window> showWindow(
        std::shared_ptr<platform::ui::ViewController> root) {
        auto window = std::make_shared<platform::ui::Window>();
        platform::ui::Application::shared().setWindow(window);
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return window;
    }
};

}  // namespace riri::testing
