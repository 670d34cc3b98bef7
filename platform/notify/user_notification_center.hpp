#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/core/property_list.hpp"
#include "platform/notify/notification.hpp"
#include "platform/notify/push_channel_token.hpp"
#include "platform/ui/application_lifecycle.hpp"

namespace platform::notify {

/// Presentation options for a notification shown while the application is in front.
namespace presentation_option {
inline constexpr unsigned badge = 1U << 0U;
inline constexpr unsigned sound = 1U << 1U;
inline constexpr unsigned alert = 1U << 2U;
}  // namespace presentation_option

enum class AuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

/// The platform's action for a tap on the notification's body.
inline constexpr const char* kDefaultActionIdentifier =
    "com.apple.UNNotificationDefaultActionIdentifier";

struct NotificationAction {
    std::string identifier;
    std::string title;
    bool foreground = false;
    friend bool operator==(const NotificationAction&, const NotificationAction&) = default;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
    friend bool operator==(const NotificationCategory&, const NotificationCategory&) = default;
};

/// Whether one kind of delivery is on, as the settings report it.
enum class NotificationSetting { notSupported = 0, disabled = 1, enabled = 2 };

struct NotificationSettings {
    AuthorizationStatus authorizationStatus = AuthorizationStatus::notDetermined;
    /// Critical alerts: enabled or disabled once the user answered, not supported before.
    NotificationSetting criticalAlertSetting = NotificationSetting::notSupported;
};

/// The user's answer to a notification.
struct NotificationResponse {
    Notification notification;
    std::string actionIdentifier = kDefaultActionIdentifier;
};

class UserNotificationCenter;

/// The application's side of the centre; the calls come on the main queue.
class UserNotificationCenterDelegate {
  public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void willPresentNotification(UserNotificationCenter& center,
                                         const Notification& notification,
                                         std::function<void(unsigned options)> completion) = 0;
    virtual void didReceiveNotificationResponse(UserNotificationCenter& center,
                                                const NotificationResponse& response,
                                                std::function<void()> completion) = 0;
    virtual void openSettingsForNotification(UserNotificationCenter& center,
                                             const std::optional<Notification>& notification) = 0;
};

/// The user-notification centre. Authorization questions go to the system's permission
/// record (components::SystemPermissions, with its scripted answers). The push service is the
/// user's local push channel: a registration is answered with its token (unless one is
/// configured), and notifications come in through deliver() and respond() (the host's inbox).
class UserNotificationCenter {
  public:
    static UserNotificationCenter& current();

    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate);
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;

    /// Asks the user (options: components::NotificationAuthorizationOption bits); the
    /// completion runs on a later main-queue turn.
    void requestAuthorization(
        unsigned options, std::function<void(bool granted, std::optional<core::Error>)> completion);

    void setNotificationCategories(std::vector<NotificationCategory> categories);
    std::vector<NotificationCategory> notificationCategories() const;
    /// The settings, on a later main-queue turn.
    void getNotificationSettings(std::function<void(NotificationSettings)> completion);

    /// Registration for remote notifications, answered on a later main-queue turn: the
    /// configured token, else the local push channel's (localPushChannelToken()); the error
    /// says why when the channel has none.
    void registerForRemoteNotifications(
        std::function<void(std::vector<std::uint8_t> token)> onToken,
        std::function<void(core::Error)> onError);
    /// Why a registration made now would fail (the error it would answer with); none when it
    /// would get a token. The channel is asked at once, so a failure mended since is not told.
    std::optional<core::Error> remoteNotificationsFailure() const;

    /// The notification permission as the settings report it: the reported status when one
    /// is set, else the permission record's.
    AuthorizationStatus authorizationStatus() const;
    /// Whether the settings let at least one kind of notification through (authorized,
    /// provisional or ephemeral).
    bool allowsAnyNotification() const;
    // Configuration (tests and the host).
    void setReportedStatus(std::optional<AuthorizationStatus> status);
    /// A token that replaces the channel's (none: the channel's again).
    void setDeviceToken(std::optional<std::vector<std::uint8_t>> token);

    /// The lifecycle that a person's answer to a notification brings to the front (the host's).
    void setLifecycle(std::weak_ptr<ui::ApplicationLifecycle> lifecycle);

    /// A notification arrives while the application is in front: the delegate decides how it
    /// is shown, and it is shown so (InFrontPresentation); returns the presentation options
    /// it chose (0 without a delegate).
    unsigned deliver(const Notification& notification);
    /// The user answers a notification: the delegate hears the answer, then the application
    /// comes to the front (when a lifecycle is set), so the screens take up what it asked for.
    void respond(const NotificationResponse& response);

    void resetForTesting();

  private:
    /// The configured token, else the local push channel's answer.
    ChannelToken tokenAnswer() const;

    mutable std::mutex mutex_;
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    std::weak_ptr<ui::ApplicationLifecycle> lifecycle_;
    std::vector<NotificationCategory> categories_;
    std::optional<AuthorizationStatus> reported_;
    std::optional<std::vector<std::uint8_t>> token_;
};

}  // namespace platform::notify
