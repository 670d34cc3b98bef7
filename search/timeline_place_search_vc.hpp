#pragma once

#include "search/base_place_search_vc.hpp"

namespace riri {

/// The catalogue search by place: the device's own place first, then the kept suggestions. A
/// choice goes to the delegate (an event list or the events map) and the screen closes.
class TimelinePlaceSearchVC : public BasePlaceSearchVC {
  public:
    static constexpr const char* kStoryboard = "Storyboard7";
    static constexpr const char* kIdentifier = "timelinePlaceSearchVC";

    std::string className() const override { return "TimelinePlaceSearchVC"; }

    std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override;

    void viewDidLoad() override;
};

}  // namespace riri
