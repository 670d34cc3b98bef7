/*
 * Supplies the permission dialog's texts and answers its callbacks. create builds the primer, and
 * configureDialog then registers it as the dialog's data source and delegate. An allowed
 * notification or critical-alert row becomes a system notification request, and its result goes to
 * one process-wide completion that is set beforehand under a mutex. Location answers only update
 * the dialog's location-answered flag, and when the dialog hides, a notification carrying the
 * primer is posted.
 */
#include "app/permission_primer.hpp"

#include <mutex>

#include "model/constants.hpp"
#include "platform/components/system_permissions.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/string_table.hpp"

namespace riri {

namespace components = platform::components;
using components::Permission;
using platform::core::localized;

namespace {

std::mutex& completionMutex() {
    static std::mutex mutex;
    return mutex;
}

// The completion shared by every request: empty until setNotificationAuthorizationCompletion
// installs one, and read or written only while completionMutex is held.
PermissionPrimer::AuthorizationCompletion& sharedCompletion() {
    static PermissionPrimer::AuthorizationCompletion completion;
    return completion;
}

void requestNotifications(unsigned options) {
    PermissionPrimer::AuthorizationCompletion completion;
    {
        std::lock_guard lock(completionMutex());
        // The completion is copied under the lock and called outside it, so a request keeps the
        // completion installed when it started, even if another one is set meanwhile.
        completion = sharedCompletion();
    }
    components::SystemPermissions::shared().requestNotificationAuthorization(
        options, [completion](bool granted, std::optional<platform::core::Error> error) {
            // With no completion installed, the system's answer is dropped.
            if (completion) {
                completion(granted, std::move(error));
            }
        });
}

// Options asked for in every notification request; a critical-alerts request adds one more bit to
// these.
constexpr unsigned kNotificationOptions =
    components::notificationOptionBadge | components::notificationOptionSound |
    components::notificationOptionAlert |
    components::notificationOptionProvidesAppNotificationSettings;

}  // namespace

PermissionPrimer::PermissionPrimer()
    : controller_(components::PermissionDialogController::make(
          {Permission::location, Permission::notifications, Permission::criticalAlerts})) {}

std::shared_ptr<PermissionPrimer> PermissionPrimer::create() {
    // The local derived type lets make_shared reach the protected constructor.
    struct Made : PermissionPrimer {};
    auto primer = std::make_shared<Made>();
    // Runs only once the shared pointer owns the primer, because weak_from_this is empty inside
    // the constructor and the dialog would get an empty data source and delegate.
    primer->configureDialog();
    return primer;
}

void PermissionPrimer::setNotificationAuthorizationCompletion(AuthorizationCompletion completion) {
    std::lock_guard lock(completionMutex());
    sharedCompletion() = std::move(completion);
}

void PermissionPrimer::configureDialog() {
    controller_->setTitleText("");
    controller_->setHeaderText("Riridodori " + localized("works best with some permission"));
    controller_->setTextStyle(platform::graphics::Color::named("darkLabel"),
                              platform::graphics::Font::boldSystemFont(18));
    controller_->setFooterText(
        localized("Please grant the above permissions for a better user experience. You can "
                  "always turn them off in Settings."));
    controller_->setDataSource(weak_from_this());
    controller_->setDelegate(weak_from_this());
    // Location counts as answered as soon as its status is anything other than not determined.
    controller_->setLocationAnswered(
        components::SystemPermissions::shared().status(Permission::location) !=
        components::PermissionStatus::notDetermined);
}

bool PermissionPrimer::anyNotAuthorized() const {
    const auto& system = components::SystemPermissions::shared();
    for (Permission permission : permissionSet()) {
        // Returns at the first permission that is not authorized; an empty set gives false.
        if (!system.isAuthorized(permission)) {
            return true;
        }
    }
    return false;
}

bool PermissionPrimer::anyNotDetermined() const {
    const auto& system = components::SystemPermissions::shared();
    for (Permission permission : permissionSet()) {
        if (system.status(permission) == components::PermissionStatus::notDetermined) {
            return true;
        }
    }
    return false;
}

void PermissionPrimer::configure(platform::ui::Label& title, platform::ui::Label& description,
                                 platform::ui::Button& allowButton, Permission permission) {
    switch (permission) {
        case Permission::location:
            title.setText(localized("Location Services"));
            description.setText(
                localized("required to filter earthquakes relevant to your geographic area"));
            break;
        case Permission::notifications:
            title.setText(localized("Push Notifications"));
            description.setText(localized(
                "receive notification alerts (set up filters by magnitude and location)"));
            break;
        case Permission::criticalAlerts:
            title.setText(localized("Critical Alerts"));
            description.setText(
                localized("required only if you want important notifications to bypass the "
                          "device's mute switch and Do Not Disturb settings"));
            break;
        // Camera is not in this dialog's set, so its labels are left as they are.
        case Permission::camera:
            break;
    }
    const bool granted = components::SystemPermissions::shared().isAuthorized(permission);
    // The button reads "Allowed" once the system reports the permission as authorized, and "Allow"
    // otherwise.
    allowButton.setTitle(localized(granted ? "Allowed" : "Allow"));
}

std::optional<components::PermissionDeniedAlertTexts> PermissionPrimer::deniedAlertTexts(
    Permission permission) {
    std::string message;
    switch (permission) {
        case Permission::location:
            message = "Make sure you enabled Location in your iOS settings";
            break;
        case Permission::notifications:
            message = "Make sure you enabled Push Notifications in your iOS settings";
            break;
        case Permission::criticalAlerts:
            message = "Make sure you enabled Critical Alerts in your iOS settings";
            break;
        case Permission::camera:
            // Camera gets no alert texts; the other three each get a title, their own message and
            // the Settings and Cancel button titles, all localized.
            return std::nullopt;
    }
    return components::PermissionDeniedAlertTexts{localized("Check Settings"), localized(message),
                                                  localized("Settings"), localized("Cancel")};
}

void PermissionPrimer::didAllow(Permission permission) {
    switch (permission) {
        case Permission::criticalAlerts:
            // Critical alerts makes one request with the ordinary notification options plus the
            // critical-alert option.
            requestNotifications(kNotificationOptions |
                                 components::notificationOptionCriticalAlert);
            break;
        case Permission::notifications:
            requestNotifications(kNotificationOptions);
            break;
        case Permission::location:
            // Allowing location makes no system request here; it only marks the question as
            // answered.
            controller_->setLocationAnswered(true);
            break;
        case Permission::camera:
            break;
    }
}

void PermissionPrimer::didDeny(Permission permission) {
    if (permission == Permission::location) {
        controller_->setLocationAnswered(true);
    }
}

void PermissionPrimer::didHide() {
    // shared_from_this needs the primer to be owned by a shared pointer, which create guarantees.
    platform::core::NotificationCenter::defaultCenter().post(DIDHIDEPERMPRIMING_NOTIFICATION,
                                                             shared_from_this());
}

}  // namespace riri
