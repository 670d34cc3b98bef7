/*
 * Defines the raw-value check and the two success constructors of
 * RecentEventsNearCityIntentResponse. Each constructor builds a response with no user activity,
 * then stores the city name as a parameter.
 */
#include "model/intents/recent_events_near_city_intent_response.hpp"

namespace riri {

std::optional<RecentEventsNearCityIntentResponseCode>
RecentEventsNearCityIntentResponse::codeFromRawValue(long rawValue) {
    // Accepts 0 to 6 and also 100 (successNoEvents), so a raw value such as 7 or 99 gives none.
    if ((rawValue >= 0 && rawValue <= 6) || rawValue == 100) {
        return static_cast<RecentEventsNearCityIntentResponseCode>(rawValue);
    }
    return std::nullopt;
}

RecentEventsNearCityIntentResponse
RecentEventsNearCityIntentResponse::successIntentResponseWithCityLocalizedName(
    std::string cityLocalizedName) {
    RecentEventsNearCityIntentResponse response(RecentEventsNearCityIntentResponseCode::success,
                                                std::nullopt);
    // The name is set after construction because the constructor takes only the code and the user
    // activity.
    response.setCityLocalizedName(std::move(cityLocalizedName));
    return response;
}

RecentEventsNearCityIntentResponse
RecentEventsNearCityIntentResponse::successNoEventsIntentResponseWithCityLocalizedName(
    std::string cityLocalizedName) {
    RecentEventsNearCityIntentResponse response(
        RecentEventsNearCityIntentResponseCode::successNoEvents, std::nullopt);
    response.setCityLocalizedName(std::move(cityLocalizedName));
    return response;
}

}  // namespace riri
