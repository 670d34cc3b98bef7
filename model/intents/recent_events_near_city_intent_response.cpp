#include "model/intents/recent_events_near_city_intent_response.hpp"

namespace riri {

RecentEventsNearCityIntentResponse::RecentEventsNearCityIntentResponse(
    RecentEventsNearCityIntentResponseCode code,
    std::optional<platform::intents::UserActivity> userActivity)
    : IntentResponse(kClassName), code_(code) {
    setUserActivity(std::move(userActivity));
}

std::optional<RecentEventsNearCityIntentResponse>
RecentEventsNearCityIntentResponse::fromArchivedData(const platform::core::PlistData& bytes) {
    RecentEventsNearCityIntentResponse response;
    if (!response.restore(bytes)) {
        return std::nullopt;
    }
    return response;
}

std::optional<RecentEventsNearCityIntentResponseCode>
RecentEventsNearCityIntentResponse::codeFromRawValue(long rawValue) {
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
