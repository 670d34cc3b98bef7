#pragma once

#include <optional>
#include <string>

#include "model/intents/place_intent_response.hpp"

namespace riri {

/// How a RecentEventsNearCityIntent was answered.
using RecentEventsNearCityIntentResponseCode = PlaceIntentResponseCode;

/// The answer to a RecentEventsNearCityIntent.
class RecentEventsNearCityIntentResponse
    : public PlaceIntentResponse<RecentEventsNearCityIntentResponse, true> {
  public:
    static constexpr const char* kClassName = "RecentEventsNearCityIntentResponse";
    static constexpr const char* kPlaceKey = "cityLocalizedName";

    /// A response with the code unspecified.
    RecentEventsNearCityIntentResponse() : PlaceIntentResponse(kClassName) {}
    RecentEventsNearCityIntentResponse(RecentEventsNearCityIntentResponseCode code,
                                       std::optional<platform::intents::UserActivity> userActivity)
        : PlaceIntentResponse(kClassName, code, std::move(userActivity)) {}

    /// Success (code 4), no user activity, with the city's name.
    static RecentEventsNearCityIntentResponse successIntentResponseWithCityLocalizedName(
        std::string cityLocalizedName) {
        return withPlaceName(Code::success, std::move(cityLocalizedName));
    }
    /// Success with no events to report (code 100), no user activity.
    static RecentEventsNearCityIntentResponse successNoEventsIntentResponseWithCityLocalizedName(
        std::string cityLocalizedName) {
        return withPlaceName(Code::successNoEvents, std::move(cityLocalizedName));
    }

    std::optional<std::string> cityLocalizedName() const { return placeName(); }
    void setCityLocalizedName(std::optional<std::string> value) { setPlaceName(std::move(value)); }
};

}  // namespace riri
