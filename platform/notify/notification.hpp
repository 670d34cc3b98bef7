#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date.hpp"
#include "platform/core/json_value.hpp"

namespace platform::notify {

/// What a delivered notification shows and carries. `userInfo` is the whole push payload
/// (a JSON object, "aps" included), as the push service hands it over.
struct NotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    std::string categoryIdentifier;
    /// The sound's file name ("aps"."sound", or its "name" for a critical alert); empty for
    /// a silent notification.
    std::string sound;
    core::JsonValue userInfo;
};

struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
};

struct Notification {
    core::Date date;
    NotificationRequest request;

    /// The notification of a push payload (a JSON object): title, subtitle and body from
    /// "aps"."alert" (an object, or a text that is the body), the category from
    /// "aps"."category", the sound from "aps"."sound", the payload as user info. None when the
    /// payload is not an object.
    static std::optional<Notification> fromPayload(std::string_view payload, std::string identifier,
                                                   core::Date date);
};

/// The principal view controller of a notification content extension: shown when the user
/// expands a notification of a category it serves, and told of each notification delivered
/// while it is on show.
class NotificationContentExtension {
  public:
    virtual ~NotificationContentExtension() = default;
    virtual void didReceiveNotification(const Notification& notification) = 0;
};

}  // namespace platform::notify
