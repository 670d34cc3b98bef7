/*
 * Keeps a bounded, sorted set of delivery identifiers already passed to the notification centre.
 * The set is seeded at construction from what the channel still holds after pruning. start()
 * watches the channel's message and delivered folders, or polls every kInterval seconds when they
 * cannot be watched, and then polls once. Each arrival or poll first takes the waiting messages,
 * then hands on every delivered identifier not yet remembered. Callbacks hold only a weak pointer,
 * so the pump must be owned by a std::shared_ptr before start(); once it is gone they do nothing.
 */
#include "hosts/riridodori/inbox_pump.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/notify/user_notification_center.hpp"

namespace riri::host {

namespace core = platform::core;
namespace notify = platform::notify;

namespace {

/// Enough of the newest identifiers to tell a new delivery from one handed on.
constexpr std::size_t kRememberedDeliveries = 2 * notify::LocalPushChannel::kKeptDeliveries;

}  // namespace

InboxPump::InboxPump(notify::LocalPushChannel channel,
                     std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle)
    : channel_(std::move(channel)), lifecycle_(std::move(lifecycle)) {
    // Kept notifications beyond the bound (an earlier run's) go; the rest were seen.
    channel_.prune();
    // Every identifier still delivered counts as handed on, so nothing from before this launch is
    // shown again; only later deliveries pass handOn.
    for (auto& identifier : channel_.deliveredIdentifiers()) {
        handedOn_.insert(std::move(identifier));
    }
    notify::UserNotificationCenter::current().setLifecycle(lifecycle_);
}

void InboxPump::handOn(const std::string& identifier) {
    // Identifiers sort by delivery, so one below the oldest remembered entry was handed on before
    // it was dropped from the set: with {"b","c"} remembered, "a" is skipped and "d" goes on. An
    // empty set skips nothing this way.
    if (handedOn_.contains(identifier) || (!handedOn_.empty() && identifier < *handedOn_.begin())) {
        return;
    }
    // When the channel gives no push, the identifier is not remembered, so a later arrival or poll
    // tries it again.
    auto push = channel_.deliveredPush(identifier);
    if (!push) {
        return;
    }
    handedOn_.insert(identifier);
    // begin() is the smallest identifier and so the oldest delivery; only the newest
    // kRememberedDeliveries stay.
    while (handedOn_.size() > kRememberedDeliveries) {
        handedOn_.erase(handedOn_.begin());
    }
    // A payload that does not parse stays remembered above, so it is not read again.
    if (auto notification =
            notify::Notification::fromPayload(push->payload, push->identifier, push->date)) {
        // Said on the console too, for runs without a window.
        std::printf("notification %s: %s\n", notification->request.content.title.c_str(),
                    notification->request.content.body.c_str());
        std::fflush(stdout);
        notify::UserNotificationCenter::current().deliver(*notification);
    }
}

void InboxPump::takeMessages() {
    notify::LocalPushChannel::Handlers handlers;
    // A response carries no identifier or date: the notification is rebuilt with "local" and the
    // current clock time, then passed on with the chosen action.
    handlers.response = [](std::string_view payload, const std::string& action) {
        if (auto pushed =
                notify::Notification::fromPayload(payload, "local", core::Clock::current().now())) {
            notify::UserNotificationCenter::current().respond({*pushed, action});
        }
    };
    handlers.link = [this](const std::string& url) { lifecycle_->openURL(url); };
    handlers.quickAction = [this](const std::string& type) {
        if (!lifecycle_->performActionForShortcutItem({type})) {
            core::logWarning("inbox", "a quick action was not taken");
        }
    };
    channel_.takeMessages(handlers);
}

void InboxPump::pollOnce() {
    // Messages first: a push among them is then delivered on this same turn.
    takeMessages();
    // Reads the channel's whole delivered list, whereas arrived() reads only the names the watch
    // reported.
    for (const auto& identifier : channel_.deliveredIdentifiers()) {
        handOn(identifier);
    }
}

void InboxPump::arrived(core::FolderWatch::Arrivals arrivals) {
    if (arrivals.lost) {
        // The folders went: made again and watched afresh (or looked into now and then,
        // when they cannot be), and looked at whole.
        watch_.reset();
        (void)channel_.prepare();
        watch();
        pollOnce();
        return;
    }
    // Names were lost, so everything is read again.
    if (arrivals.overflowed) {
        pollOnce();
        return;
    }
    // names[0] comes from the message folder and names[1] from the delivered folder, in the order
    // given to FolderWatch::start in watch().
    if (!arrivals.names[0].empty()) {
        takeMessages();
    }
    auto& delivered = arrivals.names[1];
    // A name can be reported more than once; sorting and dropping repeats hands each on once,
    // oldest first: {"c","a","c"} becomes {"a","c"}.
    std::sort(delivered.begin(), delivered.end());
    delivered.erase(std::unique(delivered.begin(), delivered.end()), delivered.end());
    for (const auto& identifier : delivered) {
        handOn(identifier);
    }
}

void InboxPump::watch() {
    watch_ =
        core::FolderWatch::start({channel_.folder(), channel_.deliveredFolder()},
                                 [weak = weak_from_this()](core::FolderWatch::Arrivals arrivals) {
                                     if (auto self = weak.lock()) {
                                         self->arrived(std::move(arrivals));
                                     }
                                 });
    if (!watch_) {
        core::logWarning("inbox", "looking at the inbox every ", kInterval, " s instead");
        pollLater();
    }
}

void InboxPump::pollLater() {
    // Each poll schedules the next; nextPoll_ holds the pending call, and the chain ends once the
    // pump is destroyed and lock() fails.
    nextPoll_ = core::MainQueue::shared().asyncAfter(kInterval, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->pollOnce();
            self->pollLater();
        }
    });
}

void InboxPump::start() {
    // The watch starts before the full poll, so whatever arrives after the poll has read the
    // folders still raises an arrival.
    watch();
    pollOnce();
}

}  // namespace riri::host
