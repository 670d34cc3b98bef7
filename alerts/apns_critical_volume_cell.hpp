#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alerts/base_cell.hpp"
#include "app/zone_operations.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"

namespace riri {

/// The settings row of the critical-alert volume, one value for every zone: a slider in
/// eleven steps (0 to 10, 10 % each) and a label with the percentage. The step the user
/// rests on for 0.4 s is sent; the stored volume changes once the backend accepted it.
class APNSCriticalVolumeCell : public BaseCell {
  public:
    static constexpr double kVolumeDebounce = 0.4;

    static std::shared_ptr<APNSCriticalVolumeCell> make(ZoneOperations zones);

    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::Slider> volumeSlider;
    platform::core::NotificationCenter& nc;
    /// The alert volume's sending, as the screen that made the row hands it over.
    ZoneOperations zones;
    std::shared_ptr<platform::core::UserDefaults> defaults;
    std::optional<std::string> lastValue;
    /// The last volume (0.0 to 1.0) the backend accepted from this row; -1 when none.
    float lastUpdate = -1.0f;
    std::optional<platform::ui::SelectionFeedbackGenerator> feedbackGenerator;

    explicit APNSCriticalVolumeCell(ZoneOperations zoneOperations);
    ~APNSCriticalVolumeCell() override;

    void awakeFromNib() override;
    /// Redraws from the stored volume on a later main-queue turn.
    virtual void refreshUI(const platform::core::Notification& notification);
    virtual void volumeValueChanged(platform::ui::Slider& sender);
    /// The texts for a slider step (0 to 10).
    virtual void volumeLabelText(float step);
    /// The delayed send of the step the user rested on.
    virtual void updateVolume(float step);
    void redraw();

    void layoutSubviews() override;

  private:
    platform::core::DelayedCall pendingVolume_;
    std::vector<platform::core::ObservationToken> observations_;
};

}  // namespace riri
