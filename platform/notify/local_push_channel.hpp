#pragma once

#include <functional>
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

/// The one way in from outside, in place of the push service and the system's link hand-over:
/// a folder of the user ("<data>/inbox", or RIRIDODORI_INBOX) that only the user may enter
/// (mode 0700).
///
/// Delivered notifications are kept in its "delivered" folder, one file per notification
/// (0600, named "<microseconds>-<pid>-<n>.json" so names sort by delivery time), until
/// removed, as they stay in the notification centre: the application hands new ones to its
/// notification centre, and the notification content extension's host shows them. Only the
/// newest kKeptDeliveries stay; a delivery removes the oldest beyond them.
///
/// Senders also drop messages into the folder itself, one file "*.json" each, written
/// atomically and readable by its owner only; taking a message removes it:
///   {"push": {payload}}                       a notification arrives (it is delivered)
///   {"push": {payload}, "action": "<id>"}     the user answers a notification
///   {"link": "<url>"}                         a link is opened
///   {"quickAction": "<type>"}                 a quick action of the desktop entry is chosen
///
/// Folders and files that another user owns, or that others may read or write, and links are
/// refused with a warning, so no other user on the machine can inject anything. A folder
/// under a message's name is warned about once and left in place.
class LocalPushChannel {
  public:
    /// How many delivered notifications are kept, as a notification centre keeps a few.
    static constexpr std::size_t kKeptDeliveries = 64;

    /// What one message file asks for.
    struct Message {
        enum class Kind { push, answer, link, quickAction };
        Kind kind = Kind::push;
        std::string text;    ///< the push payload's JSON text, the link or the action's type
        std::string action;  ///< the answer's action
    };
    /// The message of a file's text; none when it is not one of the four kinds.
    static std::optional<Message> parseMessage(std::string_view text);

    struct Handlers {
        std::function<void(std::string_view payload, const std::string& action)> response;
        std::function<void(const std::string& url)> link;
        std::function<void(const std::string& type)> quickAction;
    };

    /// The channel folder of this user (RIRIDODORI_INBOX, else "<data>/inbox").
    static std::string defaultFolder();

    /// The channel of this user.
    LocalPushChannel();
    explicit LocalPushChannel(std::string folder);
    const std::string& folder() const { return folder_; }

    /// Makes the folders (0700) when missing; false when they cannot be made or are not this
    /// user's private folders.
    bool prepare() const;

    /// Delivers one payload (a JSON object's text); the new notification's identifier, or none
    /// when the channel is unusable or the payload is not a JSON object.
    std::optional<std::string> deliver(std::string_view payload) const;
    /// Every delivered notification, oldest first.
    std::vector<DeliveredPush> delivered() const;
    /// The identifiers of the delivered notifications, oldest first, without reading them.
    std::vector<std::string> deliveredIdentifiers() const;
    /// One delivered notification; none when it is not there (any more) or not a private file
    /// of this user.
    std::optional<DeliveredPush> deliveredPush(const std::string& identifier) const;
    /// Removes the oldest delivered notifications beyond kKeptDeliveries.
    void prune() const;
    /// Removes one delivered notification; false when it is not there.
    bool remove(const std::string& identifier) const;

    /// Drops a message (a sender of the same user, such as a test tool). False on failure.
    bool post(std::string_view message) const;
    /// Takes every waiting message, oldest name first: pushes are delivered, answers, links and
    /// quick actions go to the handlers. Returns the number of messages acted on.
    std::size_t takeMessages(const Handlers& handlers) const;

    /// Where delivered notifications are kept (to watch for new ones).
    std::string deliveredFolder() const { return folder_ + "/delivered"; }

  private:
    std::string folder_;
};

}  // namespace platform::notify
