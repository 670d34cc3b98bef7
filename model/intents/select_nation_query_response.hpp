#pragma once

#include <optional>
#include <string>

#include "model/intents/place_intent_response.hpp"

namespace riri {

/// How a SelectNationQuery was answered (never successNoEvents).
using SelectNationQueryResponseCode = PlaceIntentResponseCode;

/// The answer to a SelectNationQuery.
class SelectNationQueryResponse : public PlaceIntentResponse<SelectNationQueryResponse, false> {
  public:
    static constexpr const char* kClassName = "SelectNationQueryResponse";
    static constexpr const char* kPlaceKey = "countryLocalizedName";

    /// A response with the code unspecified.
    SelectNationQueryResponse() : PlaceIntentResponse(kClassName) {}
    SelectNationQueryResponse(SelectNationQueryResponseCode code,
                              std::optional<platform::intents::UserActivity> userActivity)
        : PlaceIntentResponse(kClassName, code, std::move(userActivity)) {}

    std::optional<std::string> countryLocalizedName() const { return placeName(); }
    void setCountryLocalizedName(std::optional<std::string> value) {
        setPlaceName(std::move(value));
    }
};

}  // namespace riri
