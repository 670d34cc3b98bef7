#pragma once

#include <optional>
#include <string>

#include "platform/core/property_list.hpp"
#include "platform/intents/coded_intent_response.hpp"
#include "platform/intents/user_activity.hpp"

namespace riri {

/// How a RecentEventsNearCityIntent was answered (raw values as the intent definition declares
/// them).
enum class RecentEventsNearCityIntentResponseCode : long {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
    successNoEvents = 100,
};

/// The answer to a RecentEventsNearCityIntent.
class RecentEventsNearCityIntentResponse
    : public platform::intents::CodedIntentResponse<RecentEventsNearCityIntentResponse,
                                                    RecentEventsNearCityIntentResponseCode> {
  public:
    static constexpr const char* kClassName = "RecentEventsNearCityIntentResponse";

    /// A response with the code unspecified.
    RecentEventsNearCityIntentResponse() : CodedIntentResponse(kClassName) {}
    RecentEventsNearCityIntentResponse(RecentEventsNearCityIntentResponseCode code,
                                       std::optional<platform::intents::UserActivity> userActivity)
        : CodedIntentResponse(kClassName, code, std::move(userActivity)) {}
    /// The code of a raw value: 0 to 6 and 100; none for any other value.
    static std::optional<RecentEventsNearCityIntentResponseCode> codeFromRawValue(long rawValue);

    /// Success (code 4), no user activity, with the city's name.
    static RecentEventsNearCityIntentResponse successIntentResponseWithCityLocalizedName(
        std::string cityLocalizedName);
    /// Success with no events to report (code 100), no user activity.
    static RecentEventsNearCityIntentResponse successNoEventsIntentResponseWithCityLocalizedName(
        std::string cityLocalizedName);

    std::optional<std::string> cityLocalizedName() const {
        return parameters().text("cityLocalizedName");
    }
    void setCityLocalizedName(std::optional<std::string> value) {
        parameters().setText("cityLocalizedName", std::move(value));
    }
};

}  // namespace riri
