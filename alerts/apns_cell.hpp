#pragma once

#include <memory>
#include <vector>

#include "alerts/base_cell.hpp"
#include "app/zone_operations.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/switch.hpp"

namespace riri {

/// The settings row with the master switch of push alerts. A flip is announced at once
/// ("APNSONOFF_NOTIFICATION"), so the zone rows change their look before the backend
/// answers; the stored switch changes only when the backend confirmed. The row is greyed
/// out while notifications are not allowed.
class APNSCell : public BaseCell {
  public:
    static std::shared_ptr<APNSCell> make(ZoneOperations zones);

    std::shared_ptr<platform::ui::Switch> onOffSwitch;
    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::ImageView> apnsImage;
    /// The alerts' switch, as the screen that made the row hands it over.
    ZoneOperations zones;
    std::shared_ptr<platform::core::UserDefaults> defaults;
    platform::core::NotificationCenter& nc;

    explicit APNSCell(ZoneOperations zoneOperations);

    void awakeFromNib() override;
    /// Redraws from the permission and the stored switch on a later main-queue turn.
    virtual void refreshUI(const std::optional<platform::core::Notification>& notification);
    virtual void showDisabled();
    virtual void showEnabled();
    /// The user flipped the switch.
    virtual void switched(platform::ui::Switch& sender);

    /// Authorized: enabled; denied: the stored switch turned off, disabled; never asked:
    /// disabled, the stored switch unchanged.
    void applyPermissionState();

    void layoutSubviews() override;

  private:
    std::vector<platform::core::ObservationToken> observations_;
};

}  // namespace riri
