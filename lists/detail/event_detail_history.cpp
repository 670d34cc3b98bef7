/*
 * Runs the nearby-history search for the shown event. The storico action starts searchHistory,
 * which takes the history button out of view and starts the spinner before fetching around the
 * event's coordinate. historySearchDidFinish gets the reply on the fetch's callback and posts
 * every view change to the main queue. Those changes end the activity, show an error, summarise
 * the results in a toast, and add the found events to the map, with a wider zoom when the wide
 * rule holds.
 */
#include "app/toast_on_main.hpp"
#include "backend/riridodori_service.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/nearby_history.hpp"
#include "model/constants.hpp"
#include "model/date_texts.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"

namespace riri {

namespace core = platform::core;
namespace map = platform::map;

void EventDetailController::storico(const std::any&) {
    searchHistory();
}

void EventDetailController::searchHistory() {
    // The button stays disabled after the search. endHistoryActivity shows it again, but only the
    // error branch re-enables it, so each screen runs one successful search.
    stoBtn->setEnabled(false);
    stoBtn->setHidden(true);
    if (auto spinner = activityIndicator.lock()) {
        spinner->startAnimating();
    }
    // A weak pointer lets a screen closed during the request go away. The strong pointer taken in
    // the callback is moved into releaseOnMainQueue rather than dropped on the callback's thread.
    std::weak_ptr<EventDetailController> weak = self();
    NearbyHistory::fetch(event->coordinate, serviceOptions, [weak](auto response, auto error) {
        if (auto screen = weak.lock()) {
            screen->historySearchDidFinish(response, error);
            core::releaseOnMainQueue(std::move(screen));
        }
    });
}

void EventDetailController::historySearchDidFinish(const std::optional<BackendResponse>& response,
                                                   const std::optional<ServiceError>& error) {
    // Posted before any early return, so the spinner stops and the button reappears whatever the
    // reply was.
    std::weak_ptr<EventDetailController> weak = self();
    core::MainQueue::shared().async([weak] {
        if (auto screen = weak.lock()) {
            screen->endHistoryActivity();
        }
    });
    // Only a failed request re-enables the button, which allows another try.
    if (error) {
        showError(*error);
        core::MainQueue::shared().async([weak] {
            if (auto screen = weak.lock()) {
                screen->stoBtn->setEnabled(true);
            }
        });
        return;
    }
    // No reply or no event list means no toast and no markers; the button is shown again but stays
    // disabled.
    if (!response || !response->events) {
        return;
    }
    const auto& found = *response->events;
    // The summary is computed before the empty check, so an empty result can still show a toast.
    if (auto summary = NearbyHistory::summary(found, RiridodoriSingleton::usesMetric())) {
        showToastMessageOnMain(*summary);
    }
    if (found.empty()) {
        return;
    }
    // found is copied into the closure, so the main-queue work does not depend on the lifetime of
    // response.
    core::MainQueue::shared().async([weak, found] {
        if (auto screen = weak.lock()) {
            screen->showHistoryEvents(found);
        }
    });
}

void EventDetailController::endHistoryActivity() {
    if (auto spinner = activityIndicator.lock()) {
        spinner->stopAnimating();
    }
    stoBtn->setHidden(false);
}

void EventDetailController::showHistoryEvents(
    const std::vector<std::shared_ptr<const INGVEvent>>& found) {
    // addEvents skips records already on the map, so events in the history that are also in the
    // opener's list are not placed twice.
    addEvents(found);
    stoBtn->setSelected(true);
    // The map zooms out to the history square only when needsWide is set or the epicentre lies
    // outside the close-zoom area; otherwise the current view is kept.
    if (wideRuleHolds()) {
        showMapRect(historySquare(map::mapPointForCoordinate(event->coordinate)), true);
    }
}

}  // namespace riri
