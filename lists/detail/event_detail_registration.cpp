#include "lists/detail/event_detail_registration.hpp"

#include "app/detail_screens.hpp"
#include "lists/detail/detail_page_view_controller.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/quake_detail_view_controller.hpp"
#include "lists/detail/quake_detail_view_controller2.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace ui = platform::ui;

namespace {

std::shared_ptr<ui::ViewController> openEventDetail(const EventDetailRequest& request) {
    if (!request.event) {
        return nullptr;
    }
    auto screen = EventDetailController::create();
    screen->event = request.event;
    screen->events = request.events;
    screen->eqs = request.eqs;
    screen->historyAllowed = request.historyAllowed;
    screen->disablePullDown = request.disablePullDown;
    if (request.showsButtons || request.addsEventAnnotations) {
        // A committed preview: the buttons and the bar come back and the events are placed.
        screen->loadViewIfNeeded();
        screen->historyAllowed = true;
        screen->stoBtn->setHidden(false);
        screen->popBtn->setHidden(false);
        if (auto bar = screen->hoverbar.lock()) {
            bar->setHidden(false);
        }
        screen->addEventAnnotations();
    }
    return screen;
}

void registerScene(const std::string& storyboard, const std::string& identifier,
                   ui::ViewControllerFactory factory) {
    if (!ui::Storyboard::hasScene(storyboard, identifier)) {
        ui::Storyboard::registerScene(storyboard, identifier, std::move(factory));
    }
}

}  // namespace

void registerEventDetailScreens() {
    for (const char* storyboard : {"Storyboard7", "Storyboard7-iPad"}) {
        registerScene(storyboard, DetailPageViewController::kIdentifier,
                      [] { return std::make_shared<DetailPageViewController>(); });
        registerScene(storyboard, "detailPageFirst",
                      [] { return std::make_shared<QuakeDetailViewController>(); });
        registerScene(storyboard, "detailPageSecond",
                      [] { return std::make_shared<QuakeDetailViewController2>(); });
    }
    registerScene(EventDetailController::kStoryboard, LaunchMapInfoController::kIdentifier,
                  [] { return std::make_shared<LaunchMapInfoController>(); });
    registerScene(EventDetailController::kStoryboard, EventDetailController::kIdentifier,
                  [] { return EventDetailController::create(); });
    DetailScreens::setEventFactory(openEventDetail);
}

}  // namespace riri
