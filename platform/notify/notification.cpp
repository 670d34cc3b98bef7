/*
 * Turns a push payload's JSON text into a Notification. fromPayload parses the text, copies the
 * shown texts, category and sound from the "aps" object when present, and keeps the whole parsed
 * object as user info.
 */
#include "platform/notify/notification.hpp"

namespace platform::notify {

namespace {

// A missing value and a value that is not text both give an empty string.
std::string textOf(const std::optional<core::JsonValue>& value) {
    if (!value) {
        return {};
    }
    return value->asString().value_or("");
}

}  // namespace

std::optional<Notification> Notification::fromPayload(std::string_view payload,
                                                      std::string identifier, core::Date date) {
    auto userInfo = core::JsonValue::parse(payload);
    if (!userInfo || !userInfo->isObject()) {
        return std::nullopt;
    }
    Notification notification;
    notification.date = date;
    notification.request.identifier = std::move(identifier);
    auto& content = notification.request.content;
    // A payload without an "aps" object still gives a notification, with empty texts and only the
    // user info.
    if (auto aps = (*userInfo)["aps"]; aps && aps->isObject()) {
        if (auto alert = (*aps)["alert"]; alert && alert->isObject()) {
            content.title = textOf((*alert)["title"]);
            content.subtitle = textOf((*alert)["subtitle"]);
            content.body = textOf((*alert)["body"]);
        } else {
            // An "alert" that is plain text becomes the body; an absent alert, or one that is not
            // text, gives an empty body.
            content.body = textOf(alert);
        }
        content.categoryIdentifier = textOf((*aps)["category"]);
        if (auto sound = (*aps)["sound"]; sound && sound->isObject()) {
            // A "sound" object gives its "name"; a plain text sound is used as it is.
            content.sound = textOf((*sound)["name"]);
        } else {
            content.sound = textOf(sound);
        }
    }
    content.userInfo = std::move(*userInfo);
    return notification;
}

}  // namespace platform::notify
