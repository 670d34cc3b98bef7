/*
 * Converts a UserActivity to and from a keyed archive tagged "UserActivity". Optional texts are
 * written only when set, and the userInfo map is stored as two parallel string lists of keys and
 * values. Reading requires the class tag and an activity type; every other field falls back to
 * none, empty or false.
 */
#include "platform/intents/user_activity.hpp"

#include <vector>

namespace platform::intents {

namespace {
constexpr const char* kClassName = "UserActivity";
}

core::KeyedArchiver UserActivity::archive() const {
    core::KeyedArchiver out(kClassName);
    out.encodeString("activityType", activityType);
    if (title) {
        out.encodeString("title", *title);
    }
    std::vector<std::string> keys;
    std::vector<std::string> values;
    // std::map iterates in sorted key order, and both lists are filled in the same pass, so index
    // i of each belongs to one pair.
    for (const auto& [key, value] : userInfo) {
        keys.push_back(key);
        values.push_back(value);
    }
    out.encodeStringList("userInfoKeys", keys);
    out.encodeStringList("userInfoValues", values);
    if (webpageURL) {
        out.encodeString("webpageURL", *webpageURL);
    }
    out.encodeBool("eligibleForSearch", eligibleForSearch);
    out.encodeBool("eligibleForPrediction", eligibleForPrediction);
    if (suggestedInvocationPhrase) {
        out.encodeString("suggestedInvocationPhrase", *suggestedInvocationPhrase);
    }
    if (persistentIdentifier) {
        out.encodeString("persistentIdentifier", *persistentIdentifier);
    }
    return out;
}

std::optional<UserActivity> UserActivity::fromArchive(const core::KeyedUnarchiver& archive) {
    if (archive.className() != kClassName) {
        return std::nullopt;
    }
    auto type = archive.decodeString("activityType");
    if (!type) {
        return std::nullopt;
    }
    UserActivity activity;
    activity.activityType = *type;
    activity.title = archive.decodeString("title");
    const auto keys = archive.decodeStringList("userInfoKeys").value_or(std::vector<std::string>{});
    const auto values =
        archive.decodeStringList("userInfoValues").value_or(std::vector<std::string>{});
    // Pairs are rebuilt only up to the shorter list, so a surplus key or value is dropped; a
    // repeated key keeps its last value.
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        activity.userInfo[keys[i]] = values[i];
    }
    activity.webpageURL = archive.decodeString("webpageURL");
    // A missing flag reads as false, matching the struct's default.
    activity.eligibleForSearch = archive.decodeBool("eligibleForSearch").value_or(false);
    activity.eligibleForPrediction = archive.decodeBool("eligibleForPrediction").value_or(false);
    activity.suggestedInvocationPhrase = archive.decodeString("suggestedInvocationPhrase");
    activity.persistentIdentifier = archive.decodeString("persistentIdentifier");
    return activity;
}

}  // namespace platform::intents
