/*
 * Holds the two steps of the nearby-history feature. `fetch` asks a freshly built service for
 * events of at least `kMagnitude` within `kRadiusMetres`, from `catalogStartDate` until three days
 * before now. `summary` then turns the result into a toast text in kilometres or miles.
 */
#include "lists/detail/nearby_history.hpp"

#include "model/constants.hpp"
#include "model/date_texts.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"

namespace riri {

namespace core = platform::core;

void NearbyHistory::fetch(platform::location::Coordinate centre, const WebServiceOptions& options,
                          BackendCompletion completion) {
    // The end date is now minus 3 × 86,400 seconds.
    const core::Date end{core::now().secondsSince1970 - kRecentSecondsLeftOut};
    const auto configuration = RiridodoriConfiguration::fromBaseURL(backendBaseURL());
    auto service = RiridodoriService::create(configuration, options);
    service->fetchNearbyEvents(kMagnitude, catalogStartDate, end, configuration.maxResults,
                               centre.latitude, centre.longitude, kRadiusMetres,
                               std::move(completion));
}

std::optional<std::string> NearbyHistory::summary(
    const std::vector<std::shared_ptr<const INGVEvent>>& found, bool metric) {
    const int radius = metric ? kRadiusKilometres : kRadiusMiles;
    const std::string unit = core::localized(metric ? "km" : "mi");
    if (found.empty()) {
        return core::formatText(
            core::localized("No events with magnitude \u2265 3.5, radius %d%@, from %@ to now"),
            {radius, unit, "2013"});
    }
    // The date is read from the last element, so the text shows the start of the period only if
    // results arrive oldest-last. A null last entry or an empty date gives no summary.
    const std::string since =
        found.back() ? goodDateShort(found.back()->timestamp,
                                     core::PlatformSettings::current().localeIdentifier)
                     : std::string();
    if (since.empty()) {
        return std::nullopt;
    }
    // Example: 12 events in metric units give "12 events with magnitude ≥ 3.5, radius 50km, from
    // <date> to now".
    return core::formatText(
        core::localized("%d events with magnitude \u2265 3.5, radius %d%@, from %@ to now"),
        {found.size(), radius, unit, since});
}

}  // namespace riri
