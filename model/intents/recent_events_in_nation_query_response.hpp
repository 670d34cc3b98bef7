#pragma once

#include <optional>
#include <string>

#include "platform/core/property_list.hpp"
#include "platform/intents/coded_intent_response.hpp"
#include "platform/intents/user_activity.hpp"

namespace riri {

/// How a RecentEventsInNationQuery was answered (raw values as the intent definition declares
/// them).
enum class RecentEventsInNationQueryResponseCode : long {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
    successNoEvents = 100,
};

/// The answer to a RecentEventsInNationQuery.
class RecentEventsInNationQueryResponse
    : public platform::intents::CodedIntentResponse<RecentEventsInNationQueryResponse,
                                                    RecentEventsInNationQueryResponseCode> {
  public:
    static constexpr const char* kClassName = "RecentEventsInNationQueryResponse";

    /// A response with the code unspecified.
    RecentEventsInNationQueryResponse() : CodedIntentResponse(kClassName) {}
    RecentEventsInNationQueryResponse(RecentEventsInNationQueryResponseCode code,
                                      std::optional<platform::intents::UserActivity> userActivity)
        : CodedIntentResponse(kClassName, code, std::move(userActivity)) {}
    /// The code of a raw value: 0 to 6 and 100; none for any other value.
    static std::optional<RecentEventsInNationQueryResponseCode> codeFromRawValue(long rawValue);

    /// Success (code 4), no user activity, with the country's name.
    static RecentEventsInNationQueryResponse successIntentResponseWithCountryLocalizedName(
        std::string countryLocalizedName);
    /// Success with no events to report (code 100), no user activity.
    static RecentEventsInNationQueryResponse successNoEventsIntentResponseWithCountryLocalizedName(
        std::string countryLocalizedName);

    std::optional<std::string> countryLocalizedName() const {
        return parameters().text("countryLocalizedName");
    }
    void setCountryLocalizedName(std::optional<std::string> value) {
        parameters().setText("countryLocalizedName", std::move(value));
    }
};

}  // namespace riri
