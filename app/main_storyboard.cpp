#include "app/main_storyboard.hpp"

#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/tab_bar_controller.hpp"

namespace riri {

namespace ui = platform::ui;
namespace graphics = platform::graphics;

PlaceholderController::PlaceholderController(std::string name) : name_(std::move(name)) {
    setTitle(name_);
}

void PlaceholderController::loadView() {
    auto root = std::make_shared<ui::View>(graphics::Rect{0, 0, 390, 844});
    root->setBackgroundColor(graphics::Color::systemBackground());
    auto label = std::make_shared<ui::Label>(graphics::Rect{0, 380, 390, 40});
    label->setText(name_);
    label->setTextAlignment(graphics::TextAlignment::center);
    label->setAccessibilityLabel(name_);
    label->setAutoresizingMask(ui::flexibleWidth | ui::flexibleTopMargin |
                               ui::flexibleBottomMargin);
    root->addSubview(label);
    setView(root);
}

namespace {

std::shared_ptr<ui::ViewController> tabScene(const MainTab& tab) {
    std::shared_ptr<ui::ViewController> controller;
    if (ui::Storyboard::hasScene(kMainStoryboard, tab.identifier)) {
        controller = ui::Storyboard::instantiate(kMainStoryboard, tab.identifier);
    }
    const std::string title = platform::core::localized(tab.title);
    if (!controller) {
        controller =
            ui::NavigationController::create(std::make_shared<PlaceholderController>(title));
    }
    // The tab's title is also the navigation title of its first screen, unless that screen
    // shows a title of its own.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        if (auto top = navigation->topViewController();
            top && !top->navigationItem().title && !top->navigationItem().titleView) {
            top->navigationItem().title = title;
        }
    }
    auto item = std::make_shared<ui::TabBarItem>();
    item->title = title;
    item->image = graphics::Image::named(tab.imageName);
    controller->setTabBarItem(item);
    return controller;
}

std::shared_ptr<ui::ViewController> phoneRoot() {
    auto tabs = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> controllers;
    for (const auto& tab : kMainTabs) {
        controllers.push_back(tabScene(tab));
    }
    tabs->setViewControllers(controllers);
    return tabs;
}

std::shared_ptr<ui::ViewController> tabletRoot() {
    auto split = std::make_shared<ui::SplitViewController>();
    auto scene = [](const char* identifier, const char* title) {
        if (ui::Storyboard::hasScene(kMainStoryboard, identifier)) {
            if (auto controller = ui::Storyboard::instantiate(kMainStoryboard, identifier)) {
                return controller;
            }
        }
        return std::static_pointer_cast<ui::ViewController>(ui::NavigationController::create(
            std::make_shared<PlaceholderController>(platform::core::localized(title))));
    };
    split->setViewControllers({scene("MasterNC", "Events"), scene("DetailVC", "Map")});
    return split;
}

}  // namespace

void registerMainStoryboard() {
    // Checked each time: the interface layer may have been reset since (tests).
    if (!ui::Storyboard::hasScene(kMainStoryboard, "root")) {
        ui::Storyboard::registerScene(kMainStoryboard, "root", [] { return phoneRoot(); });
    }
    if (!ui::Storyboard::hasScene(kMainStoryboard, "splitRoot")) {
        ui::Storyboard::registerScene(kMainStoryboard, "splitRoot", [] { return tabletRoot(); });
    }
}

std::shared_ptr<ui::ViewController> makeRootViewController() {
    registerMainStoryboard();
    const bool tablet =
        ui::Application::shared().userInterfaceIdiom() == platform::core::DeviceIdiom::tablet;
    return ui::Storyboard::instantiate(kMainStoryboard, tablet ? "splitRoot" : "root");
}

}  // namespace riri
