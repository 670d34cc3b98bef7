/*
 * Builds the application's root screen from registered scenes. tabScene turns one MainTab into a
 * controller with its tab item, phoneRoot puts those controllers into a tab bar in kMainTabs
 * order, and tabletRoot builds a split view of the master and detail scenes. The root scenes must
 * be registered before they are opened, and makeRootViewController registers them on every call
 * before it picks the scene for the device idiom.
 */
#include "app/main_storyboard.hpp"

#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/tab_bar_controller.hpp"

namespace riri {

namespace ui = platform::ui;
namespace graphics = platform::graphics;

namespace {

std::shared_ptr<ui::ViewController> tabScene(const MainTab& tab) {
    // The scene's controller itself becomes the tab; when it is a navigation controller, its first
    // screen can take the tab's title below.
    auto controller = ui::openScene(tab.scene);
    const std::string title = platform::core::localized(tab.title);
    // The tab's title is also the navigation title of its first screen, unless that screen
    // shows a title of its own.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        if (auto top = navigation->topViewController();
            top && !top->navigationItem().title && !top->navigationItem().titleView) {
            top->navigationItem().title = title;
        }
    }
    // Each tab gets a new item with the localized title and the image named by the tab's
    // imageName.
    auto item = std::make_shared<ui::TabBarItem>();
    item->title = title;
    item->image = graphics::Image::named(tab.imageName);
    controller->setTabBarItem(item);
    return controller;
}

std::shared_ptr<ui::ViewController> phoneRoot() {
    auto tabs = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> controllers;
    // Controllers are added in kMainTabs order, so index 0 is the first entry and the last index
    // is the last entry.
    for (const auto& tab : kMainTabs) {
        controllers.push_back(tabScene(tab));
    }
    tabs->setViewControllers(controllers);
    return tabs;
}

std::shared_ptr<ui::ViewController> tabletRoot() {
    auto split = std::make_shared<ui::SplitViewController>();
    // The master scene is first and the detail scene second in the split's list.
    split->setViewControllers(
        {ui::openScene(scenes::tabletMaster), ui::openScene(scenes::tabletDetail)});
    return split;
}

}  // namespace

void registerMainStoryboard() {
    // Each time: the interface layer may have been reset since (tests).
    ui::provideScene(scenes::phoneRoot, [] { return phoneRoot(); });
    ui::provideScene(scenes::tabletRoot, [] { return tabletRoot(); });
}

std::shared_ptr<ui::ViewController> makeRootViewController() {
    registerMainStoryboard();
    const bool tablet =
        ui::Application::shared().userInterfaceIdiom() == platform::core::DeviceIdiom::tablet;
    return ui::openScene(tablet ? scenes::tabletRoot : scenes::phoneRoot);
}

}  // namespace riri
