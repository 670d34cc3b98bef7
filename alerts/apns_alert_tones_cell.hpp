#pragma once

#include <memory>
#include <vector>

#include "alerts/base_cell.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/ui/label.hpp"

namespace riri {

/// The settings row that names the chosen alert tone; greyed out while push alerts are off
/// or notifications are not allowed. It follows the push switch at once
/// ("APNSONOFF_NOTIFICATION"), the return to the application and every settings change.
class APNSAlertTonesCell : public BaseCell {
  public:
    /// The row, reading the chosen tone from the screen's `defaults`.
    static std::shared_ptr<APNSAlertTonesCell> make(
        std::shared_ptr<platform::core::UserDefaults> defaults);

    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::Label> detailLabel;
    platform::core::NotificationCenter& nc;
    std::shared_ptr<platform::core::UserDefaults> defaults;

    explicit APNSAlertTonesCell(std::shared_ptr<platform::core::UserDefaults> settings);

    void awakeFromNib() override;
    void refreshUI(const platform::core::Notification& notification);
    /// Redraws from the notification and the stored tone on a later main-queue turn.
    virtual void refresh(const platform::core::Notification& notification);

    void layoutSubviews() override;

  private:
    void redraw(const platform::core::Notification& notification);

    std::vector<platform::core::ObservationToken> observations_;
};

}  // namespace riri
