/*
 * Answers the city intent without any request: confirmation always reports ready, and handling
 * echoes the intent's city name back.
 */
#include "extensions/quendor/recent_events_near_city_intent_handler.hpp"

namespace riri {

using Code = RecentEventsNearCityIntentResponseCode;

void RecentEventsNearCityIntentHandler::confirmRecentEventsNearCity(
    const RecentEventsNearCityIntent& /*intent*/, Completion completion) {
    completion(RecentEventsNearCityIntentResponse(Code::ready, std::nullopt));
}

void RecentEventsNearCityIntentHandler::handleRecentEventsNearCity(
    const RecentEventsNearCityIntent& intent, Completion completion) {
    auto city = intent.cityLocalizedName();
    if (!city) {
        completion(RecentEventsNearCityIntentResponse(Code::failure, std::nullopt));
        return;
    }
    RecentEventsNearCityIntentResponse response(Code::success, std::nullopt);
    // The success answer carries the same name the intent gave.
    response.setCityLocalizedName(std::move(city));
    completion(std::move(response));
}

}  // namespace riri
