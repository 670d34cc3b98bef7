#include "hosts/riridodori/inbox_pump.hpp"

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/notify/user_notification_center.hpp"

namespace riri::host {

namespace core = platform::core;
namespace notify = platform::notify;

InboxPump::InboxPump(notify::LocalInbox inbox,
                     std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle)
    : inbox_(std::move(inbox)), lifecycle_(std::move(lifecycle)) {
    for (const auto& push : notify::LocalPushChannel::delivered()) {
        seenPushes_.insert(push.identifier);
    }
}

std::size_t InboxPump::takeDeliveredPushes() {
    std::size_t handed = 0;
    for (const auto& push : notify::LocalPushChannel::delivered()) {
        if (!seenPushes_.insert(push.identifier).second) {
            continue;
        }
        if (auto notification =
                notify::Notification::fromPayload(push.payload, push.identifier, push.date)) {
            notify::UserNotificationCenter::current().deliver(*notification);
            ++handed;
        }
    }
    return handed;
}

std::size_t InboxPump::pollOnce() {
    auto notification = [](std::string_view payload) {
        return notify::Notification::fromPayload(payload, "local", core::Clock::current().now());
    };
    notify::LocalInbox::Handlers handlers;
    handlers.notification = [&](std::string_view payload) {
        if (auto pushed = notification(payload)) {
            notify::UserNotificationCenter::current().deliver(*pushed);
        }
    };
    handlers.response = [&](std::string_view payload, const std::string& action) {
        if (auto pushed = notification(payload)) {
            notify::UserNotificationCenter::current().respond({*pushed, action});
            lifecycle_->enterForeground();
        }
    };
    handlers.link = [this](const std::string& url) {
        if (auto delegate = lifecycle_->delegate()) {
            delegate->openURL(url);
            lifecycle_->enterForeground();
        }
    };
    return takeDeliveredPushes() + inbox_.poll(handlers);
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
