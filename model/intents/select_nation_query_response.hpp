#pragma once

#include <optional>
#include <string>

#include "platform/core/property_list.hpp"
#include "platform/intents/coded_intent_response.hpp"
#include "platform/intents/user_activity.hpp"

namespace riri {

/// How a SelectNationQuery was answered (raw values as the intent definition declares them).
enum class SelectNationQueryResponseCode : long {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
};

/// The answer to a SelectNationQuery.
class SelectNationQueryResponse
    : public platform::intents::CodedIntentResponse<SelectNationQueryResponse,
                                                    SelectNationQueryResponseCode> {
  public:
    static constexpr const char* kClassName = "SelectNationQueryResponse";

    /// A response with the code unspecified.
    SelectNationQueryResponse() : CodedIntentResponse(kClassName) {}
    SelectNationQueryResponse(SelectNationQueryResponseCode code,
                              std::optional<platform::intents::UserActivity> userActivity)
        : CodedIntentResponse(kClassName, code, std::move(userActivity)) {}
    /// The code of a raw value: 0 to 6; none for any other value.
    static std::optional<SelectNationQueryResponseCode> codeFromRawValue(long rawValue);

    std::optional<std::string> countryLocalizedName() const {
        return parameters().text("countryLocalizedName");
    }
    void setCountryLocalizedName(std::optional<std::string> value) {
        parameters().setText("countryLocalizedName", std::move(value));
    }
};

}  // namespace riri
