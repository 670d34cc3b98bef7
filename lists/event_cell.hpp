#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/device_position.hpp"
#include "lists/my_cl_geocoder.hpp"
#include "model/ingv_event.hpp"
#include "model/ui/ui_view_with_gradient.hpp"
#include "platform/core/error.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/placemark.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// The row of one earthquake in every event list: place, locality, magnitude in its colour,
/// time and age, country flag, near indicator and the two side bars. The list configures it
/// while holding the cell's own lock.
class EventCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "EventCell";
    /// Distance up to which (inclusive) an event counts as near.
    static constexpr double kNearDistanceMeters = 100000.0;

    explicit EventCell(platform::ui::TableViewCellStyle style = {},
                       std::optional<std::string> reuseIdentifier = kReuseIdentifier);

    std::weak_ptr<platform::ui::Label> distretto;
    std::weak_ptr<platform::ui::Label> locality;
    std::weak_ptr<platform::ui::Label> magnitude;
    std::weak_ptr<platform::ui::Label> ma_low;
    std::weak_ptr<platform::ui::Label> ma_low_label;
    std::weak_ptr<platform::ui::Label> ma_high;
    std::weak_ptr<platform::ui::Label> ma_high_label;
    std::weak_ptr<platform::ui::Label> timestamp;
    std::weak_ptr<platform::ui::Label> timeago;
    std::weak_ptr<platform::ui::ImageView> localIndicator;
    std::weak_ptr<platform::ui::ImageView> flag;
    double distrettoConstraint = 14;
    double localityConstraint = 14;
    double localityHeightConstraint = 10;
    std::weak_ptr<UIViewWithGradient> cellBgView;
    std::weak_ptr<platform::ui::View> leftColoredBar;
    std::weak_ptr<platform::ui::View> leftColoredBar2;
    std::weak_ptr<platform::ui::ImageView> rightarrow;
    std::shared_ptr<platform::core::UserDefaults> defaults;
    /// The device's position for the near indicator, as the list hands it over.
    DevicePosition position;
    std::shared_ptr<MyCLGeocoder> gcrev;
    std::shared_ptr<const INGVEvent> event;

    /// Fills every view from the event; a reused cell keeps nothing of its previous event.
    virtual void configure(const INGVEvent& event);
    void awakeFromNib();
    void prepareForReuse() override;
    /// The locality lookup's answer, on the main queue.
    void applyPlacemark(const std::optional<platform::location::Placemark>& placemark,
                        const std::optional<platform::core::Error>& error);

    static std::string placeLanguageCode(std::string_view agency);
    static std::optional<std::string> formatPlaceName(std::string_view place);

    void layoutSubviews() override;
    std::mutex& lock() { return lock_; }

  private:
    void configureLocality(const INGVEvent& shown);
    void configureFlag(const INGVEvent& shown);
    void configureNearIndicator(const INGVEvent& shown);
    void configureSideBars(const INGVEvent& shown);
    void configureAccessibility(const INGVEvent& shown);

    std::mutex lock_;
};

}  // namespace riri
