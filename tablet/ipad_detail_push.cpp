// The detail's answers to a push or a link: the event it names, the web page it carries.
#include <algorithm>

#include "app/pending_actions.hpp"
#include "app/pushed_event_request.hpp"
#include "tablet/ipad_detail_view_controller.hpp"

namespace riri {

namespace core = platform::core;

std::shared_ptr<const INGVEvent> iPadDetailViewController::pushedEventInList() const {
    const auto pending = PendingActions::shared().pendingAPNSEvent();
    if (!pending || !displayQuakeEvents) {
        return nullptr;
    }
    for (const auto& event : *displayQuakeEvents) {
        if (event->eventID == *pending) {
            return event;
        }
        if (event->relatedEvents &&
            std::find(event->relatedEvents->begin(), event->relatedEvents->end(), *pending) !=
                event->relatedEvents->end()) {
            return event;
        }
    }
    return nullptr;
}

void iPadDetailViewController::showPendingPushedEvent() {
    // A later turn, so that a list replaced at the same load end is searched.
    onMain([](BaseMapController& screen) {
        auto& self = static_cast<iPadDetailViewController&>(screen);
        const auto pending = PendingActions::shared().pendingAPNSEvent();
        if (!pending) {
            return;
        }
        if (auto inList = self.pushedEventInList()) {
            PendingActions::shared().setPendingAPNSEvent(std::nullopt);
            self.showOnMap(inList);
            return;
        }
        self.fetchPushedEvent(*pending);
    });
}

void iPadDetailViewController::fetchPushedEvent(const std::string& eventID) {
    std::weak_ptr<iPadDetailViewController> weak = detailSelf();
    requestPushedEvent(
        eventID, eqs ? eqs->serviceOptions() : WebServiceOptions::application(), "tablet",
        [weak](std::optional<BackendResponse> response, std::optional<ServiceError> error) {
            PendingActions::shared().setPendingAPNSEvent(std::nullopt);
            auto screen = weak.lock();
            if (!screen) {
                return;
            }
            if (error) {
                screen->showError(*error);
                return;
            }
            if (auto event = response ? response->event : nullptr) {
                screen->showOnMap(event);
            }
        });
}

void iPadDetailViewController::appIsActiveNotification(const core::Notification&) {
    applyListSelection();
}

void iPadDetailViewController::applyListSelection() {
    // A push, a link and a quick action may all arrive before the application is active:
    // each one is taken up, none hides the others.
    auto& pending = PendingActions::shared();
    if (pending.pendingAPNSEvent()) {
        // The application delegate stored segment 0 already; the event opens at the next load end.
        magnitudeControl->setSelectedSegmentIndex(0);
    }
    if (auto address = pending.takePendingAPNSExternalUrlAction()) {
        // Only web pages open from a push; presentWebBrowser refuses any other scheme.
        presentWebBrowser(*address);
    }
    applyPendingQuickAction();
}

}  // namespace riri
