#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/supports_alerts.hpp"
#include "platform/components/autocomplete_fetcher.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/search_bar.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"
#include "search/base_city_search_delegate.hpp"

namespace riri {

/// One prediction as the city pickers show it: the place's name over its region and country.
struct CityPrediction {
    std::string title;
    std::optional<std::string> subtitle;
    bool operator==(const CityPrediction&) const = default;
};

/// The base of the city pickers (the alert zones' place picker builds on it): a search bar
/// whose text goes to the places autocomplete (cities only, no country restriction, one
/// session token for the picker's whole life) and a result table; failures go to the user.
/// The subclass fills the rows and reports to the delegate (held weakly).
class BaseCitySearchVC : public platform::ui::ViewController,
                         public platform::ui::SearchBarDelegate,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate,
                         public platform::components::AutocompleteFetcherDelegate,
                         public SupportsAlerts {
  public:
    static constexpr const char* kPlaceCell = "placeCellId";

    BaseCitySearchVC();
    std::string className() const override { return "BaseCitySearchVC"; }

    /// The region-key display text (the one implementation of the pickers).
    static std::optional<std::string> internal2localized(const std::optional<std::string>& key);

    std::shared_ptr<platform::ui::TableView> resultTable;
    std::shared_ptr<platform::ui::SearchBar> searchBar;
    std::shared_ptr<platform::ui::NavigationBar> navigationBar;
    std::shared_ptr<platform::ui::BarButtonItem> dismissBtn;
    platform::core::NotificationCenter& nc;
    std::weak_ptr<BaseCitySearchDelegate> delegate;
    /// The zone's region restriction, for the subclass.
    std::optional<std::string> lastSetRegion;
    /// The alert zone (1 to 4), for the subclass.
    int filterNo = 0;
    std::optional<std::vector<CityPrediction>> googleResults;
    std::optional<std::vector<std::string>> googleReferences;
    std::shared_ptr<platform::components::AutocompleteFetcher> fetcher;
    const platform::components::AutocompleteSessionToken token;

    void refreshUI();

    void searchBarTextDidChange(platform::ui::SearchBar&, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
    void didAutocomplete(
        const std::vector<platform::components::AutocompletePrediction>& predictions) override;
    void didFailAutocomplete(const platform::core::Error& error) override;

    std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override { return 0; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;

    void awakeFromNib() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    platform::core::ObservationToken placemarkObserver_;
};

}  // namespace riri
