#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/notify/local_push_channel.hpp"
#include "platform/ui/application_lifecycle.hpp"

namespace riri::host {

/// Looks twice a second on the main queue for what arrived through the local push channel:
/// its messages are taken (pushes are delivered into the channel, links and notification
/// answers go to the application's delegate and the centre), then the notifications newly
/// delivered to it (also by other processes) go to the notification centre.
class InboxPump : public std::enable_shared_from_this<InboxPump> {
  public:
    static constexpr double kInterval = 0.5;

    InboxPump(platform::notify::LocalPushChannel channel,
              std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle);
    /// Takes the waiting messages and deliveries now.
    void pollOnce();
    /// Polls now and then every kInterval seconds, for as long as the pump lives.
    void start();

  private:
    void takeDeliveredPushes();

    platform::notify::LocalPushChannel channel_;
    /// Pushes already handed on (or there before the application started).
    std::set<std::string> seenPushes_;
    std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle_;
};

}  // namespace riri::host
