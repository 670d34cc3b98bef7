#pragma once

#include <optional>
#include <string>

#include "platform/core/property_list.hpp"
#include "platform/intents/intent_response.hpp"
#include "platform/intents/user_activity.hpp"

namespace platform::intents {

/// An intent response with a response code of its own type. `Derived` names the concrete
/// response, so that restoring an archive gives that type back.
template <class Derived, class Code>
class CodedIntentResponse : public IntentResponse {
  public:
    Code code() const { return code_; }
    void setCode(Code code) { code_ = code; }

    /// The response of an archive of this class (its code the default one); none otherwise.
    static std::optional<Derived> fromArchivedData(const core::PlistData& bytes) {
        Derived response;
        if (!response.restore(bytes)) {
            return std::nullopt;
        }
        return response;
    }

  protected:
    explicit CodedIntentResponse(std::string className, Code code = Code{},
                                 std::optional<UserActivity> userActivity = std::nullopt)
        : IntentResponse(std::move(className)), code_(code) {
        setUserActivity(std::move(userActivity));
    }

  private:
    Code code_;
};

}  // namespace platform::intents
