#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "alerts/base_cell.hpp"
#include "app/supports_alerts.hpp"
#include "app/zone_operations.hpp"
#include "platform/components/places_client.hpp"
#include "platform/components/value_popover_slider.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/switch.hpp"
#include "search/base_city_search_delegate.hpp"

namespace riri {

/// The settings row of one alert zone: its place, its minimum magnitude on a slider, its
/// radius and its critical-alert switch. Every change goes through the application state,
/// which stores it once the backend accepted; the row redraws from the stored settings when
/// the state announces a change, so a refused change springs back.
///
/// Made through the zone subclasses' `make()`; main queue only, except the place pickers'
/// completions, which may come from the backend's queue.
class APNSZoneCell : public BaseCell, public BaseCitySearchDelegate, public SupportsAlerts {
  public:
    /// Row heights: a place with a centre, a region or a place without one, an unset zone.
    static constexpr double kHeightWithRadius = 155;
    static constexpr double kHeightWithoutRadius = 110;
    static constexpr double kHeightUnset = 55;
    /// The delay after which the magnitude the user rests on is sent.
    static constexpr double kMagnitudeDebounce = 0.4;

    std::shared_ptr<platform::ui::Label> zoneLabel;
    std::shared_ptr<platform::ui::Label> descLabel;
    std::shared_ptr<platform::ui::Label> descLabel2;
    std::shared_ptr<platform::ui::Label> radiusLabel;
    std::shared_ptr<platform::ui::SegmentedControl> radiusControl;
    std::shared_ptr<platform::components::ValuePopoverSlider> minMagnSlider;
    std::shared_ptr<platform::ui::Label> criticalLabel;
    std::shared_ptr<platform::ui::Switch> criticalSwitch;
    std::shared_ptr<platform::ui::ImageView> criticalImage;
    std::optional<std::int64_t> filterNo;
    std::optional<std::string> lastValue;
    bool criticalYetToBeGranted = true;
    platform::core::NotificationCenter& nc;
    /// The zones, as the screen that made the row hands them over.
    ZoneOperations zones;
    std::shared_ptr<platform::core::UserDefaults> defaults;
    /// The last minimum magnitude of zone 1 to 4 that the backend accepted from this cell;
    /// -1 when none, so the next value is always sent.
    float lastUpdate = -1.0f;
    float lastUpdate2 = -1.0f;
    float lastUpdate3 = -1.0f;
    float lastUpdate4 = -1.0f;
    std::optional<platform::ui::SelectionFeedbackGenerator> feedbackGenerator;
    double cellHeight = 0;

    ~APNSZoneCell() override;

    void awakeFromNib() override;

    /// Redraws on a later main-queue turn.
    virtual void refreshUI(const platform::core::Notification& notification);
    /// The slider moved.
    virtual void magnitudeValueChanged(platform::ui::Slider& sender);
    /// Another radius was picked.
    virtual void locationDistanceValueChanged(platform::ui::SegmentedControl& sender);
    /// The critical-alert switch was flipped.
    virtual void isCriticalValueChanged(platform::ui::Switch& sender);
    /// The texts for a slider value.
    virtual void magnitudeLabelText(float value);
    /// The delayed send of the magnitude the user rested on.
    virtual void updateMagnitude(float value);

    /// A place, a region or (empty name) the removal was picked for the zone.
    virtual void baseCitySearch(const std::string& name, std::function<void(bool)> completion,
                                double latitude, double longitude);
    /// The zone place picker's choices: a place, a region or (empty name) the removal; a
    /// prediction of the places service.
    void baseCitySearchDidFind(platform::ui::ViewController& sender, const std::string& name,
                               const Completion& completion,
                               const platform::location::Coordinate& coordinate) override;
    void baseCitySearchDidSelect(platform::ui::ViewController& sender, const std::string& title,
                                 const std::string& placeID,
                                 const platform::components::AutocompleteSessionToken& token,
                                 const Completion& completion) override;
    /// A place of the places service was picked: its centre is looked up, then saved.
    void fetchGooglePlace(const std::string& placeID,
                          const platform::components::AutocompleteSessionToken& token,
                          std::function<void(bool)> completion);

    /// The redraw from the stored settings.
    void configure(const platform::core::Notification& notification);
    void layoutForHeight();
    void applyCriticalAlertSetting(platform::notify::NotificationSetting setting);
    void placeSaved(const std::string& name, double latitude, double longitude);
    /// The text for a failure of the places service.
    static std::string showPlaceError(const platform::core::Error& error);
    void presentError(const std::string& message);

    void layoutSubviews() override;

    /// The field that remembers this zone's last accepted magnitude; null without a zone.
    float* lastUpdateOfZone();

    /// Made by the zone subclasses' `make()`.
    explicit APNSZoneCell(ZoneOperations zoneOperations);

  private:
    void applyUnsetLook();
    void applyDisabledLook();
    void observe();

    platform::core::DelayedCall pendingMagnitude_;
    std::vector<platform::core::ObservationToken> observations_;
};

}  // namespace riri
