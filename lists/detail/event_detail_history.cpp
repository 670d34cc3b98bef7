#include "app/toast_on_main.hpp"
#include "backend/riridodori_service.hpp"
#include "lists/detail/event_detail_controller.hpp"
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

namespace {
constexpr float kHistoryMagnitude = 3.5f;
constexpr double kHistoryRadiusMetres = 50000;
constexpr double kThreeDays = 3 * 86400;
}  // namespace

void EventDetailController::storico(const std::any&) {
    searchHistory();
}

void EventDetailController::searchHistory() {
    stoBtn->setEnabled(false);
    const core::Date end{core::now().secondsSince1970 - kThreeDays};
    stoBtn->setHidden(true);
    if (auto spinner = activityIndicator.lock()) {
        spinner->startAnimating();
    }
    const auto configuration = RiridodoriConfiguration::fromBaseURL(backendBaseURL());
    auto service = RiridodoriService::create(configuration, serviceOptions);
    std::weak_ptr<EventDetailController> weak = self();
    service->fetchNearbyEvents(kHistoryMagnitude, catalogStartDate, end, configuration.maxResults,
                               event->coordinate.latitude, event->coordinate.longitude,
                               kHistoryRadiusMetres, [weak](auto response, auto error) {
                                   if (auto screen = weak.lock()) {
                                       screen->historySearchDidFinish(response, error, 31, 50);
                                   }
                               });
}

void EventDetailController::historySearchDidFinish(const std::optional<BackendResponse>& response,
                                                   const std::optional<ServiceError>& error,
                                                   int radiusMiles, int radiusKilometres) {
    std::weak_ptr<EventDetailController> weak = self();
    core::MainQueue::shared().async([weak] {
        if (auto screen = weak.lock()) {
            screen->endHistoryActivity();
        }
    });
    if (error) {
        showError(*error);
        core::MainQueue::shared().async([weak] {
            if (auto screen = weak.lock()) {
                screen->stoBtn->setEnabled(true);
            }
        });
        return;
    }
    if (!response || !response->events) {
        return;
    }
    const bool metric = RiridodoriSingleton::usesMetric();
    const int radius = metric ? radiusKilometres : radiusMiles;
    const std::string unit = core::localized(metric ? "km" : "mi");
    const auto& found = *response->events;
    if (found.empty()) {
        showToastMessageOnMain(core::formatText(
            core::localized("No events with magnitude \u2265 3.5, radius %d%@, from %@ to now"),
            {radius, unit, "2013"}));
        return;
    }
    const std::string since =
        found.back() ? goodDateShort(found.back()->timestamp,
                                     core::PlatformSettings::current().localeIdentifier)
                     : std::string();
    if (!since.empty()) {
        showToastMessageOnMain(core::formatText(
            core::localized("%d events with magnitude \u2265 3.5, radius %d%@, from %@ to now"),
            {found.size(), radius, unit, since}));
    }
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
    addEvents(found);
    stoBtn->setSelected(true);
    if (wideRuleHolds()) {
        if (auto shownMap = mapView.lock()) {
            shownMap->setVisibleMapRect(
                historySquare(map::mapPointForCoordinate(event->coordinate)), true);
        }
    }
}

}  // namespace riri
