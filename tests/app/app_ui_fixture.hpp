#pragma once

#include <memory>

#include "app_test_environment.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/system_permissions.hpp"
#include "platform/components/toast.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/color_catalog.hpp"
#include "platform/ui/font_catalog.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/resource_locator.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/trait_collection.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace riri::testing {

/// The application test environment plus a fresh interface layer and components.
class AppUiTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        resetInterface();
    }
    void TearDown() override {
        resetInterface();
        AppTest::TearDown();
    }

    static void resetInterface() {
        namespace ui = platform::ui;
        ui::ResourceLocator::setResourcesDirectory(RIRI_RESOURCES);
        ui::ColorCatalog::shared().reload();
        ui::FontCatalog::shared().reload();
        ui::Screen::overrideMain(std::nullopt);
        ui::TraitCollection::setCurrent(std::nullopt);
        ui::Application::shared().reset();
        ui::SideEffects::shared().clear();
        ui::NavigationBar::resetAppearance();
        platform::components::Toast::reset();
        platform::components::BannerView::reset();
        platform::components::SystemPermissions::shared().reset();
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
