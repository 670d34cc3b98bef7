#pragma once

#include "app/device_position.hpp"
#include "platform/ui/scene.hpp"
#include "search/base_place_search_vc.hpp"

namespace riri {

/// The catalogue search by place: the device's own place first, then the kept suggestions. A
/// choice goes to the delegate (an event list or the events map) and the screen closes.
class TimelinePlaceSearchVC : public BasePlaceSearchVC {
  public:
    static constexpr platform::ui::Scene<TimelinePlaceSearchVC> kScene{"Storyboard7",
                                                                       "timelinePlaceSearchVC"};
    /// The device's position; whoever opens the screen may hand over another.
    DevicePosition position = DevicePosition::application();

    std::string className() const override { return "TimelinePlaceSearchVC"; }

    std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override;

    void viewDidLoad() override;
};

}  // namespace riri
