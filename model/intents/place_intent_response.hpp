#pragma once

#include <optional>
#include <string>

#include "platform/intents/coded_intent_response.hpp"
#include "platform/intents/user_activity.hpp"

namespace riri {

/// How an intent of the system was answered: raw values as the intent definitions declare
/// them. Only the queries for recent events (in a nation, near a city) answer successNoEvents.
enum class PlaceIntentResponseCode : long {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
    successNoEvents = 100,
};

/// An intent's answer: its code and the localized name of the place it is about, kept under
/// `Derived::kPlaceKey`. `Derived` names the class and the key; `answersNoEvents` whether
/// successNoEvents (100) is one of its answers.
template <class Derived, bool answersNoEvents>
class PlaceIntentResponse
    : public platform::intents::CodedIntentResponse<Derived, PlaceIntentResponseCode> {
  public:
    using Code = PlaceIntentResponseCode;

    /// The code of a raw value: 0 to 6, and 100 where the intent answers it; none otherwise.
    static std::optional<Code> codeFromRawValue(long rawValue) {
        if ((rawValue >= 0 && rawValue <= 6) || (answersNoEvents && rawValue == 100)) {
            return static_cast<Code>(rawValue);
        }
        return std::nullopt;
    }

  protected:
    using platform::intents::CodedIntentResponse<Derived, Code>::CodedIntentResponse;

    /// A response with `code`, no user activity, naming the place.
    static Derived withPlaceName(Code code, std::string placeName) {
        Derived response(code, std::nullopt);
        response.setPlaceName(std::move(placeName));
        return response;
    }
    std::optional<std::string> placeName() const {
        return this->parameters().text(Derived::kPlaceKey);
    }
    void setPlaceName(std::optional<std::string> value) {
        this->parameters().setText(Derived::kPlaceKey, std::move(value));
    }
};

}  // namespace riri
