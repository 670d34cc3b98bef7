/*
 * Adds a tab, built from a storyboard scene, at a fixed position in the phone's tab bar.
 * addReportTab and addExtrasTab check that the device is a phone and schedule insertTab on the
 * main queue. insertTab finds the root tab bar controller, inserts the new controller at
 * kInsertedTabIndex, forbids rearranging, and restyles the bar of the More list. Each call inserts
 * again, so calling one method twice gives two tabs.
 */
#include <memory>

#include "app/app_singleton.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/ui/window.hpp"

// The two tabs that the switches "EnableContribs" and "EnableExtras" add to the phone's tab bar.
namespace riri {

namespace ui = platform::ui;
namespace graphics = platform::graphics;

namespace {

// Seconds the Report tab waits before it is inserted, with animation.
constexpr double kReportTabDelay = 0.3;
/// Where the new tab goes in the list of tabs.
constexpr std::size_t kInsertedTabIndex = 2;

bool isPhone() {
    return ui::Application::shared().userInterfaceIdiom() == platform::core::DeviceIdiom::phone;
}

/// The bar of the tab bar controller's list of tabs that do not fit.
void styleMoreNavigationBar(ui::TabBarController& tabs,
                            const std::optional<std::string>& backIndicatorImage) {
    // Restyled after every insertion.
    auto more = tabs.moreNavigationController();
    auto bar = more->navigationBar();
    bar->setTintColor(graphics::Color::white());
    bar->setBarStyle(ui::BarStyle::defaultStyle);
    bar->setTranslucent(false);
    bar->setBarTintColor(graphics::Color::named("navBarTint"));
    graphics::TextAttributes title;
    title.foregroundColor = graphics::Color::white();
    bar->setTitleTextAttributes(title);
    if (backIndicatorImage) {
        bar->setBackIndicatorImage(graphics::Image::named(*backIndicatorImage));
    }
    // The More list's own screen takes the tab tint and an empty title.
    if (auto top = more->topViewController()) {
        top->view()->setTintColor(graphics::Color::named("tabTint"));
        top->navigationItem().title = "";
    }
}

}  // namespace

void AppSingleton::insertTab(const std::string& identifier, const std::string& title,
                             const std::string& imageName, int tag, bool animated,
                             const std::optional<std::string>& backIndicatorImage) {
    auto window = ui::Application::shared().window();
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(
        window ? window->rootViewController() : nullptr);
    if (!tabs) {
        return;
    }
    auto controllers = tabs->viewControllers();
    // With fewer than two tabs, index 2 would be past the end; with exactly two, the new tab is
    // appended.
    if (controllers.size() < kInsertedTabIndex) {
        return;
    }
    // A missing scene gives null and leaves the tabs untouched.
    auto controller = ui::Storyboard::instantiate("Storyboard7", identifier);
    if (!controller) {
        return;
    }
    auto item = std::make_shared<ui::TabBarItem>();
    item->title = platform::core::localized(title);
    item->image = graphics::Image::named(imageName);
    item->tag = tag;
    controller->setTabBarItem(item);
    controllers.insert(controllers.begin() + static_cast<std::ptrdiff_t>(kInsertedTabIndex),
                       controller);
    tabs->setViewControllers(controllers, animated);
    // An empty customizable list stops the person from rearranging tabs in the More list.
    tabs->setCustomizableViewControllers({});
    styleMoreNavigationBar(*tabs, backIndicatorImage);
}

void AppSingleton::addReportTab() {
    if (!isPhone()) {
        return;
    }
    // The insertion happens kReportTabDelay seconds later, animated, and the capture keeps the
    // singleton alive until then.
    platform::core::MainQueue::shared().asyncAfter(kReportTabDelay, [self = shared_from_this()] {
        self->insertTab("TabContribNC", "Report", "camera-filled", 4, true,
                        std::string("noun_1126479"));
    });
}

void AppSingleton::addExtrasTab() {
    if (!isPhone()) {
        return;
    }
    // Inserted on the next main-queue turn, without animation. Both tabs go to index 2, so
    // whichever is inserted later sits before the other.
    platform::core::MainQueue::shared().async([self = shared_from_this()] {
        self->insertTab("TabExtraNC", "Extras", "noun_920650_extras", 5, false, std::nullopt);
    });
}

}  // namespace riri
