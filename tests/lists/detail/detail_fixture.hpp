#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "app/app_singleton.hpp"
#include "app/detail_screens.hpp"
#include "backend/url_cache_singleton.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/event_detail_registration.hpp"
#include "platform/components/analytics.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/side_effects.hpp"
#include "tests/app/app_ui_fixture.hpp"

namespace riri::testing {

/// The view behind an outlet, which the screen's view keeps.
template <class T>
T& live(const std::weak_ptr<T>& outlet) {
    auto strong = outlet.lock();
    if (!strong) {
        throw std::runtime_error("the screen lost an outlet");
    }
    return *strong;
}

/// Records made field by field.
struct DetailEvent : INGVEvent {
    static std::shared_ptr<INGVEvent> make() { return makeEmpty(); }
};

/// A phone in Rome at 2023-11-14 22:13:20 UTC, with the detail screens installed and a fresh
/// place cache. show() pushes a detail screen on a navigation stack in the window.
class DetailTest : public AppUiTest {
  protected:
    void SetUp() override {
        AppUiTest::SetUp();
        clock().set(platform::core::Date{1'700'000'000.0});
        UrlCacheSingleton::resetSharedInstancesForTesting();
        AppSingleton::resetSharedForTesting();
        platform::components::Analytics::shared().reset();
        platform::ui::SideEffects::shared().clear();
        registerEventDetailScreens();
    }
    void TearDown() override {
        runUntilIdle();
        window_.reset();
        platform::ui::Application::shared().reset();
        AppSingleton::resetSharedForTesting();
        UrlCacheSingleton::resetSharedInstancesForTesting();
        platform::graphics::Screen::overrideMain(std::nullopt);
        AppUiTest::TearDown();
    }

    /// An event of INGV in central Italy with a locality, a minute old.
    std::shared_ptr<INGVEvent> quake(std::string id = "e1") {
        auto event = DetailEvent::make();
        event->eventID = id;
        event->agency = "ingv";
        event->distretto = "Norcia (PG)";
        event->geocode = "Norcia";
        event->geocode_cc = "IT";
        event->magnitude = 4.2f;
        event->mt = "ML";
        event->depth = 9.5;
        event->coordinate = {42.8, 13.1};
        event->timestamp = platform::core::Date{clock().now().secondsSince1970 - 60};
        return event;
    }

    /// A detail screen for the event as the list's segue opens it, pushed and settled (the
    /// panel's delayed opening not yet run).
    std::shared_ptr<EventDetailController> show(std::shared_ptr<const INGVEvent> event,
                                                bool historyAllowed = true,
                                                bool disablePullDown = false) {
        auto screen = EventDetailController::create();
        screen->event = std::move(event);
        screen->historyAllowed = historyAllowed;
        screen->disablePullDown = disablePullDown;
        screen->eqs = RiridodoriSingleton::create("world.json", false, "any");
        return push(screen);
    }

    std::shared_ptr<EventDetailController> push(std::shared_ptr<EventDetailController> screen) {
        root_ = std::make_shared<platform::ui::ViewController>();
        navigation_ = platform::ui::NavigationController::create(root_);
        window_ = showWindow(navigation_);
        navigation_->pushViewController(screen, false);
        window_->layoutIfNeeded();
        return screen;
    }

    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    std::shared_ptr<platform::ui::Window> window_;
};

}  // namespace riri::testing
