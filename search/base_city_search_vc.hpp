#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/supports_alerts.hpp"
#include "platform/components/autocomplete_fetcher.hpp"
#include "search/base_city_search_delegate.hpp"
#include "search/base_search_picker_vc.hpp"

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
class BaseCitySearchVC : public BaseSearchPickerVC,
                         public platform::components::AutocompleteFetcherDelegate,
                         public SupportsAlerts {
  public:
    BaseCitySearchVC();
    std::string className() const override { return "BaseCitySearchVC"; }

    std::weak_ptr<BaseCitySearchDelegate> delegate;
    /// The zone's region restriction, for the subclass.
    std::optional<std::string> lastSetRegion;
    /// The alert zone (1 to 4), for the subclass.
    int filterNo = 0;
    std::optional<std::vector<CityPrediction>> googleResults;
    std::optional<std::vector<std::string>> googleReferences;
    std::shared_ptr<platform::components::AutocompleteFetcher> fetcher;
    const platform::components::AutocompleteSessionToken token;

    void searchBarTextDidChange(platform::ui::SearchBar&, const std::string& text) override;
    void didAutocomplete(
        const std::vector<platform::components::AutocompletePrediction>& predictions) override;
    void didFailAutocomplete(const platform::core::Error& error) override;

  protected:
    const char* placeholderKey() const override { return "search by city name"; }
    void connectSuggestionSource() override;
};

}  // namespace riri
