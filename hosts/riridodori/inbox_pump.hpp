#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/notify/local_inbox.hpp"
#include "platform/ui/application_lifecycle.hpp"

namespace riri::host {

/// Looks twice a second on the main queue for what arrived from outside: notifications newly
/// delivered to the local push channel (the one the notification content host shows too) go
/// to the notification centre; the inbox's links and notification answers go to the
/// application's delegate and the centre.
class InboxPump : public std::enable_shared_from_this<InboxPump> {
  public:
    static constexpr double kInterval = 0.5;

    InboxPump(platform::notify::LocalInbox inbox,
              std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle);
    /// Takes the waiting messages now; returns how many were handed on.
    std::size_t pollOnce();
    /// Polls now and then every kInterval seconds, for as long as the pump lives.
    void start();

  private:
    std::size_t takeDeliveredPushes();

    platform::notify::LocalInbox inbox_;
    /// Pushes already handed on (or there before the application started).
    std::set<std::string> seenPushes_;
    std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle_;
};

}  // namespace riri::host
