/*
 * Restores a RecentEventsNearCityIntent from archived property-list data, and answers none when
 * that data cannot be restored.
 */
#include "model/intents/recent_events_near_city_intent.hpp"

namespace riri {

std::optional<RecentEventsNearCityIntent> RecentEventsNearCityIntent::fromArchivedData(
    const platform::core::PlistData& bytes) {
    RecentEventsNearCityIntent intent;
    if (!intent.restore(bytes)) {
        return std::nullopt;
    }
    return intent;
}

}  // namespace riri
