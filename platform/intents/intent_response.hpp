#pragma once

#include <optional>
#include <string>

#include "platform/core/keyed_archive.hpp"
#include "platform/intents/intent_parameters.hpp"
#include "platform/intents/user_activity.hpp"

namespace platform::intents {

/// The answer to an intent: its parameters and the user activity that opens the application
/// where the answer continues. Subclasses add their own response code, which the archive
/// does not carry (a restored response starts from its class's plain state).
class IntentResponse {
  public:
    virtual ~IntentResponse() = default;

    const std::string& className() const { return className_; }
    const IntentParameters& parameters() const { return parameters_; }
    IntentParameters& parameters() { return parameters_; }
    const std::optional<UserActivity>& userActivity() const { return userActivity_; }
    void setUserActivity(std::optional<UserActivity> activity) {
        userActivity_ = std::move(activity);
    }

    core::PlistData archivedData() const;
    /// Takes the parameters and user activity of an archive of this class; false (nothing
    /// changed) otherwise.
    bool restore(const core::PlistData& bytes);

  protected:
    explicit IntentResponse(std::string className) : className_(std::move(className)) {}
    IntentResponse(const IntentResponse&) = default;
    IntentResponse& operator=(const IntentResponse&) = default;

  private:
    std::string className_;
    IntentParameters parameters_;
    std::optional<UserActivity> userActivity_;
};

}  // namespace platform::intents
