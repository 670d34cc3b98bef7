#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/core/folder_watch.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/ui/application_lifecycle.hpp"

namespace riri::host {

/// Hands on, on the main queue, what arrives through the local push channel: its messages
/// are taken (pushes are delivered into the channel, links and quick actions go to the
/// application's delegate, answers to the notification centre, which brings the application
/// to the front), then the
/// notifications newly delivered to it (also by other processes) go to the notification
/// centre. The channel's folders are watched, so the pump does no work until something
/// arrives and reads only what arrived; where they cannot be watched, it looks every
/// kInterval seconds.
class InboxPump : public std::enable_shared_from_this<InboxPump> {
  public:
    static constexpr double kInterval = 0.5;

    InboxPump(platform::notify::LocalPushChannel channel,
              std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle);
    /// Takes the waiting messages, and the deliveries not handed on yet, now.
    void pollOnce();
    /// Polls now, then watches the channel for as long as the pump lives.
    void start();

  private:
    void watch();
    void arrived(platform::core::FolderWatch::Arrivals arrivals);
    void takeMessages();
    /// Hands one delivered notification on, unless it was already.
    void handOn(const std::string& identifier);
    void pollLater();

    platform::notify::LocalPushChannel channel_;
    std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle_;
    /// Deliveries handed on (or there before the application started), the newest few: an
    /// identifier older than all of them was seen too, as identifiers sort by delivery.
    std::set<std::string> handedOn_;
    std::unique_ptr<platform::core::FolderWatch> watch_;
    platform::core::DelayedCall nextPoll_;
};

}  // namespace riri::host
