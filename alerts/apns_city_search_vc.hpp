#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/device_position.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "search/base_city_search_vc.hpp"
#include "search/base_territory_search_delegate.hpp"

namespace riri {

class ApnsTerritorySearchVC;

/// The place picker of one alert zone (`filterNo`, set by the settings screen): the whole
/// country the device is in, its locality, a region of the region list, the removal (zones 2
/// to 4) and the cities the places service suggests. The choice goes to the zone's row
/// (`delegate`), which saves it with the backend. The region last chosen for each zone is
/// remembered; a new one is handed to the row when the picker comes back on screen.
class ApnsCitySearchVC : public BaseCitySearchVC, public BaseTerritorySearchDelegate {
  public:
    static constexpr const char* kRegionCell = "regionCellId";
    static constexpr platform::ui::Segue<ApnsTerritorySearchVC> kRegionSelectorSegue{
        "regionSelectorSegue"};
    /// The fixed rows before the predictions.
    static constexpr std::size_t kFixedRows = 4;

    ApnsCitySearchVC();
    std::string className() const override { return "ApnsCitySearchVC"; }

    std::shared_ptr<platform::core::UserDefaults> defaults;
    /// The device's position; whoever opens the screen may hand over another.
    DevicePosition position = DevicePosition::application();
    std::shared_ptr<platform::ui::BarButtonItem> backBtn;

    /// The zone's region memory key.
    std::string regionKey() const;
    void back();
    /// The picker is pushed on the settings' stack: cancelling goes back there.
    void dismissButton() override { back(); }

    std::size_t numberOfSections(platform::ui::TableView&) override { return 1; }
    std::size_t numberOfRows(platform::ui::TableView&, std::size_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;
    void baseTerritorySearch(platform::ui::ViewController& sender,
                             const std::optional<std::string>& territoryCode,
                             const std::optional<std::string>& description,
                             bool remoteSearch) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

  private:
    void popToSettings();
};

}  // namespace riri
