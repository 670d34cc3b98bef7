#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::notify {

/// The local channel through which push payloads and links reach the running application: a
/// folder of the user ("<data>/inbox", or RIRIDODORI_INBOX) that only the user may enter
/// (mode 0700). Each message is one file "*.json" written atomically, readable by its owner
/// only:
///   {"push": {payload}}                       a notification arrives
///   {"push": {payload}, "action": "<id>"}     the user answers a notification
///   {"link": "<url>"}                         a link is opened
/// A folder or file that another user owns, or that others may read or write, is refused
/// with a warning, so no other user on the machine can inject a message.
class LocalInbox {
  public:
    struct Handlers {
        std::function<void(std::string_view payload)> notification;
        std::function<void(std::string_view payload, const std::string& action)> response;
        std::function<void(const std::string& url)> link;
    };

    /// The inbox of this user (RIRIDODORI_INBOX, else "<data>/inbox").
    static std::string defaultPath();

    explicit LocalInbox(std::string folder);
    const std::string& folder() const { return folder_; }

    /// Makes the folder (0700) when missing; false when it cannot be made or is not safe.
    bool prepare() const;
    /// Takes every waiting message, oldest name first, removes it and hands it on. Returns the
    /// number handed on.
    std::size_t poll(const Handlers& handlers) const;
    /// Writes a message (a sender of the same user, such as a test tool). False on failure.
    bool post(std::string_view message) const;

  private:
    std::string folder_;
};

}  // namespace platform::notify
