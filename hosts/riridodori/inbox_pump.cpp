#include "hosts/riridodori/inbox_pump.hpp"

#include <cstdio>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/notify/user_notification_center.hpp"

namespace riri::host {

namespace core = platform::core;
namespace notify = platform::notify;

InboxPump::InboxPump(notify::LocalPushChannel channel,
                     std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle)
    : channel_(std::move(channel)), lifecycle_(std::move(lifecycle)) {
    for (const auto& push : channel_.delivered()) {
        seenPushes_.insert(push.identifier);
    }
}

void InboxPump::takeDeliveredPushes() {
    for (const auto& push : channel_.delivered()) {
        if (!seenPushes_.insert(push.identifier).second) {
            continue;
        }
        if (auto notification =
                notify::Notification::fromPayload(push.payload, push.identifier, push.date)) {
            // Said on the console too, as there is no notification banner here.
            std::printf("notification %s: %s\n", notification->request.content.title.c_str(),
                        notification->request.content.body.c_str());
            std::fflush(stdout);
            notify::UserNotificationCenter::current().deliver(*notification);
        }
    }
}

void InboxPump::pollOnce() {
    notify::LocalPushChannel::Handlers handlers;
    handlers.response = [this](std::string_view payload, const std::string& action) {
        if (auto pushed =
                notify::Notification::fromPayload(payload, "local", core::Clock::current().now())) {
            notify::UserNotificationCenter::current().respond({*pushed, action});
            lifecycle_->enterForeground();
        }
    };
    handlers.link = [this](const std::string& url) { lifecycle_->openURL(url); };
    // Messages first: a push among them is then delivered on this same turn.
    channel_.takeMessages(handlers);
    takeDeliveredPushes();
}

void InboxPump::start() {
    pollOnce();
    (void)core::MainQueue::shared().asyncAfter(kInterval, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->start();
        }
    });
}

}  // namespace riri::host
