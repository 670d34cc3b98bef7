#pragma once

#include <string_view>

namespace platform::components {

/// What an application can ask the user to allow.
enum class Permission { location, notifications, criticalAlerts, camera };

/// What the system knows of the user's answer.
enum class PermissionStatus { notDetermined, authorized, denied };

std::string_view permissionName(Permission permission);
std::string_view permissionStatusName(PermissionStatus status);

/// The options of a notification authorization request (a bit set).
enum NotificationAuthorizationOption : unsigned {
    notificationOptionBadge = 1U << 0,
    notificationOptionSound = 1U << 1,
    notificationOptionAlert = 1U << 2,
    notificationOptionCarPlay = 1U << 3,
    notificationOptionCriticalAlert = 1U << 4,
    notificationOptionProvidesAppNotificationSettings = 1U << 5,
    notificationOptionProvisional = 1U << 6,
};

}  // namespace platform::components
