/*
 * Restores a RecentEventsInNationQuery from archived property-list data, and answers none when
 * that data cannot be restored.
 */
#include "model/intents/recent_events_in_nation_query.hpp"

namespace riri {

std::optional<RecentEventsInNationQuery> RecentEventsInNationQuery::fromArchivedData(
    const platform::core::PlistData& bytes) {
    RecentEventsInNationQuery intent;
    if (!intent.restore(bytes)) {
        return std::nullopt;
    }
    return intent;
}

}  // namespace riri
