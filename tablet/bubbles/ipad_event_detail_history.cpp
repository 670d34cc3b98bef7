/*
 * Runs the history button. requestHistory disables the button, starts the spinner and fetches past
 * events near the event. showHistory may run on any queue: it stops the spinner on the main queue,
 * reports errors and shows a summary toast. It then sends a non-empty list to showHistoryOnMap on
 * the main queue. That method closes the bubble, replaces the process-wide historyAnnotations with
 * the new events and zooms the detail map around the event.
 */
#include "alerts/generic_settings_controller.hpp"
#include "app/riridodori_singleton.hpp"
#include "lists/detail/nearby_history.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/map/coordinate_region.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"

namespace riri {

namespace core = platform::core;
namespace map = platform::map;

namespace {
// The map region is 1.5 by 1.5 degrees, centred on the event.
constexpr double kHistorySpanDegrees = 1.5;
}  // namespace

void iPadEventDetailBubble::storico(const std::any&) {
    requestHistory();
}

void iPadEventDetailBubble::requestHistory() {
    if (auto history = storicoBtn.lock()) {
        // Nothing here enables the button again, so a bubble asks at most once.
        history->setEnabled(false);
    }
    if (auto spinner = activityInd.lock()) {
        spinner->startAnimating();
    }
    // The bubble may close before the reply; the history is still drawn then.
    auto bubble = self();
    NearbyHistory::fetch(event->coordinate, serviceOptions, [bubble](auto response, auto error) {
        bubble->showHistory(response, error);
    });
}

void iPadEventDetailBubble::showHistory(const std::optional<BackendResponse>& response,
                                        const std::optional<ServiceError>& error) {
    auto bubble = self();
    core::MainQueue::shared().async([bubble] {
        if (auto spinner = bubble->activityInd.lock()) {
            spinner->stopAnimating();
        }
    });
    if (error) {
        showError(*error);
        return;
    }
    if (!response || !response->events) {
        return;
    }
    const auto& found = *response->events;
    if (auto summary = NearbyHistory::summary(found, RiridodoriSingleton::usesMetric())) {
        // The summary toast comes before the empty check, so an empty reply can still show one.
        riri::showSuccessToast(*summary, bubble);
    }
    if (found.empty()) {
        return;
    }
    // Copies the reply into the block, because `response` is a reference that does not outlive
    // this call.
    core::MainQueue::shared().async(
        [bubble, reply = *response] { bubble->showHistoryOnMap(reply); });
}

void iPadEventDetailBubble::showHistoryOnMap(const BackendResponse& response) {
    auto detail = detailvc.lock();
    if (!detail) {
        return;
    }
    // Deselecting the marker closes the bubble before the map changes.
    detail->deselectCurrentAnnotation();
    auto shownMap = detail->detailMapView();
    auto& shown = historyAnnotations();
    // The old set is taken off only when both it and the map exist.
    if (shown && shownMap) {
        std::vector<std::shared_ptr<map::Annotation>> old(shown->begin(), shown->end());
        shownMap->removeAnnotations(old);
    }
    std::vector<std::shared_ptr<EventAnnotation>> placed;
    for (const auto& record : response.events.value_or(RiridodoriSingleton::EventList{})) {
        // Null records are skipped, so the number placed can be smaller than the number received.
        if (record) {
            placed.push_back(std::make_shared<EventAnnotation>(record));
        }
    }
    // The new set becomes the one the next display removes, even when no map is available to show
    // it.
    shown = placed;
    if (!shownMap) {
        return;
    }
    shownMap->setRegion(
        map::CoordinateRegion{event->coordinate, {kHistorySpanDegrees, kHistorySpanDegrees}}, true);
    shownMap->addAnnotations(
        std::vector<std::shared_ptr<map::Annotation>>(placed.begin(), placed.end()));
}

}  // namespace riri
