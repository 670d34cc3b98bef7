#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/core/keyed_archive.hpp"

namespace platform::intents {

/// A piece of the application's state that the system can hand back to it: an activity
/// type, a title, text values and an optional web address.
struct UserActivity {
    std::string activityType;
    std::optional<std::string> title;
    std::map<std::string, std::string> userInfo;
    std::optional<std::string> webpageURL;
    bool eligibleForSearch = false;
    bool eligibleForPrediction = false;
    std::optional<std::string> suggestedInvocationPhrase;
    std::optional<std::string> persistentIdentifier;

    core::KeyedArchiver archive() const;
    /// None when the archive is not a user activity's.
    static std::optional<UserActivity> fromArchive(const core::KeyedUnarchiver& archive);

    friend bool operator==(const UserActivity&, const UserActivity&) = default;
};

}  // namespace platform::intents
