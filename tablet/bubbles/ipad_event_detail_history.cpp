#include "alerts/generic_settings_controller.hpp"
#include "app/riridodori_singleton.hpp"
#include "model/constants.hpp"
#include "model/date_texts.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/map/coordinate_region.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"

namespace riri {

namespace core = platform::core;
namespace map = platform::map;

namespace {
constexpr float kHistoryMagnitude = 3.5f;
constexpr double kHistoryRadiusMetres = 50000;
constexpr int kHistoryRadiusKilometres = 50;
constexpr double kHistoryRadiusMiles = 31;
/// The last days are left to the live lists.
constexpr double kThreeDays = 259'200;
constexpr double kHistorySpanDegrees = 1.5;
}  // namespace

void iPadEventDetailBubble::storico(const std::any&) {
    requestHistory();
}

void iPadEventDetailBubble::requestHistory() {
    if (auto history = storicoBtn.lock()) {
        history->setEnabled(false);
    }
    const core::Date end{core::now().secondsSince1970 - kThreeDays};
    if (auto spinner = activityInd.lock()) {
        spinner->startAnimating();
    }
    const auto configuration = RiridodoriConfiguration::fromBaseURL(backendBaseURL());
    auto service = RiridodoriService::create(configuration, serviceOptions);
    // The bubble may close before the reply; the history is still drawn then.
    auto bubble = self();
    service->fetchNearbyEvents(kHistoryMagnitude, catalogStartDate, end, configuration.maxResults,
                               event->coordinate.latitude, event->coordinate.longitude,
                               kHistoryRadiusMetres, [bubble](auto response, auto error) {
                                   bubble->showHistory(response, error, kHistoryRadiusKilometres,
                                                       kHistoryRadiusMiles);
                               });
}

void iPadEventDetailBubble::showHistory(const std::optional<BackendResponse>& response,
                                        const std::optional<ServiceError>& error,
                                        int radiusKilometres, double radiusMiles) {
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
    const bool metric = RiridodoriSingleton::usesMetric();
    const int radius = metric ? radiusKilometres : static_cast<int>(radiusMiles);
    const std::string unit = core::localized(metric ? "km" : "mi");
    const auto& found = *response->events;
    if (found.empty()) {
        riri::showSuccessToast(
            core::formatText(
                core::localized("No events with magnitude \u2265 3.5, radius %d%@, from %@ to now"),
                {radius, unit, "2013"}),
            bubble);
        return;
    }
    const std::string since =
        found.back() ? goodDateShort(found.back()->timestamp,
                                     core::PlatformSettings::current().localeIdentifier)
                     : std::string();
    riri::showSuccessToast(
        core::formatText(
            core::localized("%d events with magnitude \u2265 3.5, radius %d%@, from %@ to now"),
            {found.size(), radius, unit, since}),
        bubble);
    core::MainQueue::shared().async(
        [bubble, reply = *response] { bubble->showHistoryOnMap(reply); });
}

void iPadEventDetailBubble::showHistoryOnMap(const BackendResponse& response) {
    auto detail = detailvc.lock();
    if (!detail) {
        return;
    }
    detail->deselectCurrentAnnotation();
    auto shownMap = detail->detailMapView();
    auto& shown = historyAnnotations();
    if (shown && shownMap) {
        std::vector<std::shared_ptr<map::Annotation>> old(shown->begin(), shown->end());
        shownMap->removeAnnotations(old);
    }
    std::vector<std::shared_ptr<EventAnnotation>> placed;
    for (const auto& record : response.events.value_or(RiridodoriSingleton::EventList{})) {
        if (record) {
            placed.push_back(std::make_shared<EventAnnotation>(record));
        }
    }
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
