#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/device_position.hpp"
#include "platform/core/user_defaults.hpp"
#include "search/base_territory_search_vc.hpp"
#include "search/distance_cell.hpp"

namespace riri {

/// The event lists' filter: the whole world, a distance around the device, a continent or
/// a state list, or one country. Choices go to the delegate with `remoteSearch` false; the
/// distance row goes through the delegate's radius operation. The active filter carries
/// the check mark.
class TimelineFilterTerritorySearchVC : public BaseTerritorySearchVC, public DistanceCellDelegate {
  public:
    static constexpr const char* kWorldCell = "world";

    TimelineFilterTerritorySearchVC();
    std::string className() const override { return "TimelineFilterTerritorySearchVC"; }

    /// The region key of the active filter; none means no filter.
    std::optional<std::string> currentSelection;
    /// The settings the distance row keeps its radius in, and the device's position, which
    /// enables that row: whoever opens the picker hands them over before it shows.
    std::shared_ptr<platform::core::UserDefaults> defaults;
    DevicePosition position;

    /// The continent keys of the area rows 0 to 5.
    static const char* continentKey(std::size_t row);

    /// The bar's Cancel: tells the delegate no filter was chosen and closes the picker.
    void cancel();
    void distanceCellDidChange(DistanceCell& cell) override;

    std::size_t numberOfRows(platform::ui::TableView&, std::size_t section) override;
    std::optional<std::string> titleForHeader(platform::ui::TableView&,
                                              std::size_t section) override;
    std::optional<double> heightForRow(platform::ui::TableView&,
                                       const platform::ui::IndexPath&) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;

    void loadView() override;
    void viewDidLoad() override;

  protected:
    bool pinsHeaderLabel() const override { return true; }
    /// The world, distance and area sections.
    std::size_t sectionsAboveCountries() const override;

  private:
    void mark(platform::ui::TableViewCell& cell, platform::ui::Label& label, bool marked);
    void selectCountry(const std::optional<std::string>& name);
};

}  // namespace riri
