/*
 * Defines the raw-value check and the two success constructors of
 * RecentEventsInNationQueryResponse. Each constructor builds a response with no user activity,
 * then stores the country name as a parameter.
 */
#include "model/intents/recent_events_in_nation_query_response.hpp"

namespace riri {

std::optional<RecentEventsInNationQueryResponseCode>
RecentEventsInNationQueryResponse::codeFromRawValue(long rawValue) {
    // Accepts 0 to 6 and also 100 (successNoEvents), so a raw value such as 7 or 99 gives none.
    if ((rawValue >= 0 && rawValue <= 6) || rawValue == 100) {
        return static_cast<RecentEventsInNationQueryResponseCode>(rawValue);
    }
    return std::nullopt;
}

RecentEventsInNationQueryResponse
RecentEventsInNationQueryResponse::successIntentResponseWithCountryLocalizedName(
    std::string countryLocalizedName) {
    RecentEventsInNationQueryResponse response(RecentEventsInNationQueryResponseCode::success,
                                               std::nullopt);
    // The name is set after construction because the constructor takes only the code and the user
    // activity.
    response.setCountryLocalizedName(std::move(countryLocalizedName));
    return response;
}

RecentEventsInNationQueryResponse
RecentEventsInNationQueryResponse::successNoEventsIntentResponseWithCountryLocalizedName(
    std::string countryLocalizedName) {
    RecentEventsInNationQueryResponse response(
        RecentEventsInNationQueryResponseCode::successNoEvents, std::nullopt);
    response.setCountryLocalizedName(std::move(countryLocalizedName));
    return response;
}

}  // namespace riri
