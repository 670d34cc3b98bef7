#include "model/intents/recent_events_in_nation_query_response.hpp"

namespace riri {

RecentEventsInNationQueryResponse::RecentEventsInNationQueryResponse(
    RecentEventsInNationQueryResponseCode code,
    std::optional<platform::intents::UserActivity> userActivity)
    : IntentResponse(kClassName), code_(code) {
    setUserActivity(std::move(userActivity));
}

std::optional<RecentEventsInNationQueryResponse>
RecentEventsInNationQueryResponse::fromArchivedData(const platform::core::PlistData& bytes) {
    RecentEventsInNationQueryResponse response;
    if (!response.restore(bytes)) {
        return std::nullopt;
    }
    return response;
}

std::optional<RecentEventsInNationQueryResponseCode>
RecentEventsInNationQueryResponse::codeFromRawValue(long rawValue) {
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
