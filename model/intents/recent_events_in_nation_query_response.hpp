#pragma once

#include <optional>
#include <string>

#include "model/intents/place_intent_response.hpp"

namespace riri {

/// How a RecentEventsInNationQuery was answered.
using RecentEventsInNationQueryResponseCode = PlaceIntentResponseCode;

/// The answer to a RecentEventsInNationQuery.
class RecentEventsInNationQueryResponse
    : public PlaceIntentResponse<RecentEventsInNationQueryResponse, true> {
  public:
    static constexpr const char* kClassName = "RecentEventsInNationQueryResponse";
    static constexpr const char* kPlaceKey = "countryLocalizedName";

    /// A response with the code unspecified.
    RecentEventsInNationQueryResponse() : PlaceIntentResponse(kClassName) {}
    RecentEventsInNationQueryResponse(RecentEventsInNationQueryResponseCode code,
                                      std::optional<platform::intents::UserActivity> userActivity)
        : PlaceIntentResponse(kClassName, code, std::move(userActivity)) {}

    /// Success (code 4), no user activity, with the country's name.
    static RecentEventsInNationQueryResponse successIntentResponseWithCountryLocalizedName(
        std::string countryLocalizedName) {
        return withPlaceName(Code::success, std::move(countryLocalizedName));
    }
    /// Success with no events to report (code 100), no user activity.
    static RecentEventsInNationQueryResponse successNoEventsIntentResponseWithCountryLocalizedName(
        std::string countryLocalizedName) {
        return withPlaceName(Code::successNoEvents, std::move(countryLocalizedName));
    }

    std::optional<std::string> countryLocalizedName() const { return placeName(); }
    void setCountryLocalizedName(std::optional<std::string> value) {
        setPlaceName(std::move(value));
    }
};

}  // namespace riri
