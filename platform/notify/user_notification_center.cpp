/*
 * Keeps process-wide notification state behind one mutex: the delegate and lifecycle as weak
 * pointers, the categories, an overriding authorization status and an overriding device token.
 * Authorization questions go to the system permissions unless a status has been reported. Token
 * requests use the set token, or else the local push channel's token. deliver and respond forward
 * to the delegate, and the asynchronous answers are posted to the main queue.
 */
#include "platform/notify/user_notification_center.hpp"

#include "platform/components/system_permissions.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/notify/in_front_presentation.hpp"
#include "platform/notify/push_channel_token.hpp"

namespace platform::notify {

namespace {

core::Error noTokenError(const std::string& failure) {
    return core::Error{
        "NSCocoaErrorDomain", 3010, "the local push channel has no token: " + failure, {}};
}

}  // namespace

UserNotificationCenter& UserNotificationCenter::current() {
    // A function-local static, so it is made once, on first use.
    static UserNotificationCenter center;
    return center;
}

void UserNotificationCenter::setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const {
    std::lock_guard lock(mutex_);
    // Non-null only while the delegate is still owned elsewhere.
    return delegate_.lock();
}

void UserNotificationCenter::requestAuthorization(
    unsigned options, std::function<void(bool, std::optional<core::Error>)> completion) {
    components::SystemPermissions::shared().requestNotificationAuthorization(options,
                                                                             std::move(completion));
}

void UserNotificationCenter::setNotificationCategories(
    std::vector<NotificationCategory> categories) {
    std::lock_guard lock(mutex_);
    categories_ = std::move(categories);
}

std::vector<NotificationCategory> UserNotificationCenter::notificationCategories() const {
    std::lock_guard lock(mutex_);
    return categories_;
}

void UserNotificationCenter::getNotificationSettings(
    std::function<void(NotificationSettings)> completion) {
    // Without a completion, nothing is gathered or posted.
    if (!completion) {
        return;
    }
    NotificationSettings settings;
    settings.authorizationStatus = authorizationStatus();
    switch (
        components::SystemPermissions::shared().status(components::Permission::criticalAlerts)) {
        case components::PermissionStatus::authorized:
            settings.criticalAlertSetting = NotificationSetting::enabled;
            break;
        case components::PermissionStatus::denied:
            settings.criticalAlertSetting = NotificationSetting::disabled;
            break;
        // An undecided critical alert permission leaves the setting at its default.
        case components::PermissionStatus::notDetermined:
            break;
    }
    // The settings are gathered now but handed over later on the main queue, so the completion
    // does not run inside this call.
    core::MainQueue::shared().async(
        [completion = std::move(completion), settings] { completion(settings); });
}

ChannelToken UserNotificationCenter::tokenAnswer() const {
    // The token is copied out under the lock, so the lock is free again before the file-based
    // lookup.
    auto configured = [this] {
        std::lock_guard lock(mutex_);
        return token_;
    }();
    // A set token wins; otherwise the channel's file token is read or created.
    return configured ? ChannelToken{std::move(configured), {}} : localPushChannelToken();
}

void UserNotificationCenter::registerForRemoteNotifications(
    std::function<void(std::vector<std::uint8_t>)> onToken,
    std::function<void(core::Error)> onError) {
    core::MainQueue::shared().async(
        [answer = tokenAnswer(), onToken = std::move(onToken), onError = std::move(onError)] {
            if (answer.token) {
                if (onToken) {
                    onToken(*answer.token);
                }
            } else if (onError) {
                onError(noTokenError(answer.failure));
            }
        });
}

std::optional<core::Error> UserNotificationCenter::remoteNotificationsFailure() const {
    const auto answer = tokenAnswer();
    if (answer.token) {
        return std::nullopt;
    }
    return noTokenError(answer.failure);
}

bool UserNotificationCenter::allowsAnyNotification() const {
    const auto status = authorizationStatus();
    // Provisional and ephemeral count as allowing notifications; notDetermined and denied do not.
    return status == AuthorizationStatus::authorized ||
           status == AuthorizationStatus::provisional || status == AuthorizationStatus::ephemeral;
}

AuthorizationStatus UserNotificationCenter::authorizationStatus() const {
    {
        std::lock_guard lock(mutex_);
        // A reported status overrides the system permission until it is set back to none.
        if (reported_) {
            return *reported_;
        }
    }
    switch (components::SystemPermissions::shared().status(components::Permission::notifications)) {
        case components::PermissionStatus::authorized:
            return AuthorizationStatus::authorized;
        case components::PermissionStatus::denied:
            return AuthorizationStatus::denied;
        case components::PermissionStatus::notDetermined:
            break;
    }
    return AuthorizationStatus::notDetermined;
}

void UserNotificationCenter::setReportedStatus(std::optional<AuthorizationStatus> status) {
    std::lock_guard lock(mutex_);
    reported_ = status;
}

void UserNotificationCenter::setDeviceToken(std::optional<std::vector<std::uint8_t>> token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}

unsigned UserNotificationCenter::deliver(const Notification& notification) {
    // Held as a strong pointer for the whole call.
    auto target = delegate();
    if (!target) {
        return 0;
    }
    unsigned chosen = 0;
    // The options are read as soon as this call returns; if the handler has not run by then, 0 is
    // presented.
    target->willPresentNotification(*this, notification,
                                    [&chosen](unsigned options) { chosen = options; });
    InFrontPresentation::present(notification, chosen);
    return chosen;
}

void UserNotificationCenter::setLifecycle(std::weak_ptr<ui::ApplicationLifecycle> lifecycle) {
    std::lock_guard lock(mutex_);
    lifecycle_ = std::move(lifecycle);
}

void UserNotificationCenter::respond(const NotificationResponse& response) {
    if (auto target = delegate()) {
        // The completion handed to the delegate does nothing.
        target->didReceiveNotificationResponse(*this, response, [] {});
    }
    const auto lifecycle = [this] {
        std::lock_guard lock(mutex_);
        return lifecycle_.lock();
    }();
    // The application is brought to front whether or not a delegate exists.
    if (lifecycle) {
        lifecycle->bringToFront();
    }
}

void UserNotificationCenter::resetForTesting() {
    // Everything is cleared under the lock, including the in-front presentation's state.
    std::lock_guard lock(mutex_);
    delegate_.reset();
    lifecycle_.reset();
    InFrontPresentation::reset();
    categories_.clear();
    reported_.reset();
    token_.reset();
}

}  // namespace platform::notify
