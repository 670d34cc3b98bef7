#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date.hpp"

namespace platform::notify {

/// A push notification as the local channel keeps it.
struct DeliveredPush {
    std::string identifier;  ///< the file's name, unique per delivery
    core::Date date;         ///< when it was delivered
    std::string payload;     ///< the payload's JSON text, as delivered
};

/// Where push payloads arrive on this machine, in place of the push service: the folder
/// "<data>/PushChannel", which only its owner may enter (mode 0700), one file per delivered
/// notification (mode 0600), replaced into place atomically. A folder or file that another
/// user could have written is refused, so no other user can inject a notification. Delivered
/// notifications stay until removed, as they stay in the notification centre; the application
/// handles them, and the notification content extension's host shows them.
class LocalPushChannel {
  public:
    /// The channel's folder, created (0700) when missing; none when it cannot be made or is not
    /// the user's own private folder.
    static std::optional<std::string> folder();

    /// Delivers one payload (a JSON object's text); the new notification's identifier, or none
    /// when the channel is unusable or the payload is not a JSON object.
    static std::optional<std::string> deliver(std::string_view payload);
    /// Every delivered notification, oldest first.
    static std::vector<DeliveredPush> delivered();
    /// Removes one delivered notification; false when it is not there.
    static bool remove(const std::string& identifier);
};

}  // namespace platform::notify
