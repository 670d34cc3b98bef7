#pragma once

#include <memory>

#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "search/base_territory_search_vc.hpp"

namespace riri {

/// The catalogue search by territory: the continents (as "@NA" and the other continent
/// codes), the state lists, then every country; a choice goes to the delegate with
/// `remoteSearch` true, and the delegate dismisses the picker.
class TimelineTerritorySearchVC : public BaseTerritorySearchVC {
  public:
    /// The picker inside its own navigation stack.
    static constexpr platform::ui::Scene<platform::ui::NavigationController> kNavigationScene{
        "Storyboard7", "timelineTerritorySearchNC"};

    std::string className() const override { return "TimelineTerritorySearchVC"; }

    std::weak_ptr<platform::ui::NavigationBar> navigationBar;

    /// The area rows' continent codes and descriptions (rows 0 to 5).
    static const char* continentCode(std::size_t row);
    static const char* continentName(std::size_t row);

    /// The bar's Cancel: closes the picker without a choice.
    void dismissButton();

    std::size_t numberOfRows(platform::ui::TableView&, std::size_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    void sendCountry(const std::optional<std::string>& name);
};

}  // namespace riri
