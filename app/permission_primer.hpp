#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/components/permission_dialog.hpp"
#include "platform/core/error.hpp"

namespace riri {

/// Prepares and answers the dialog that explains, before the system asks, why the
/// application wants location, notifications and critical alerts: it supplies every text,
/// turns an allowed notification row into the notification authorization request, and posts
/// "DIDHIDEPERMPRIMING_NOTIFICATION" (object: the primer) whenever the dialog has gone.
class PermissionPrimer : public std::enable_shared_from_this<PermissionPrimer>,
                         public platform::components::PermissionDialogDataSource,
                         public platform::components::PermissionDialogDelegate {
  public:
    using AuthorizationCompletion =
        std::function<void(bool granted, std::optional<platform::core::Error> error)>;

    /// A primer with its dialog built and configured (the dialog's location-answered option
    /// starts as whether location has been decided already).
    static std::shared_ptr<PermissionPrimer> create();

    /// The completion of the notification authorization requests: the application delegate
    /// installs its shared completion at launch. Process-wide.
    static void setNotificationAuthorizationCompletion(AuthorizationCompletion completion);

    std::shared_ptr<platform::components::PermissionDialogController> controller() const {
        return controller_;
    }
    /// The permissions the dialog asks for.
    const std::vector<platform::components::Permission>& permissionSet() const {
        return controller_->permissions();
    }

    /// At least one permission of the set is not authorized (asked at every read).
    virtual bool anyNotAuthorized() const;
    /// At least one permission of the set is neither authorized nor denied.
    virtual bool anyNotDetermined() const;

    void configure(platform::ui::Label& title, platform::ui::Label& description,
                   platform::ui::Button& allowButton,
                   platform::components::Permission permission) override;
    std::optional<platform::components::PermissionDeniedAlertTexts> deniedAlertTexts(
        platform::components::Permission permission) override;
    void didAllow(platform::components::Permission permission) override;
    void didDeny(platform::components::Permission permission) override;
    void didHide() override;

    virtual ~PermissionPrimer() = default;

  protected:
    PermissionPrimer();

  private:
    void configureDialog();

    std::shared_ptr<platform::components::PermissionDialogController> controller_;
};

}  // namespace riri
