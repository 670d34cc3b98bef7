#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/components/local_search_completer.hpp"
#include "platform/ui/search_bar.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// Receiver of the map's go-to-place picker: the placemark of the chosen place.
class PlaceAutocompleteDelegate {
  public:
    virtual ~PlaceAutocompleteDelegate() = default;
    virtual void placeAutocomplete(platform::ui::ViewController& sender,
                                   const platform::components::LocalSearchPlacemark& placemark) = 0;
};

/// The map's picker for going to a place: every suggestion of the completer, and for the
/// chosen one the placemark that a local search finds, handed to the delegate before the
/// picker closes. A search that finds nothing leaves the picker open.
class PlaceAutocompleteVC : public platform::ui::ViewController,
                            public platform::ui::SearchBarDelegate,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public platform::components::LocalSearchCompleterDelegate {
  public:
    static constexpr const char* kStoryboard = "storyboard-addons";
    static constexpr const char* kIdentifier = "PlaceAutocompleteVC";

    PlaceAutocompleteVC();
    std::string className() const override { return "PlaceAutocompleteVC"; }

    std::shared_ptr<platform::ui::SearchBar> searchBar;
    std::shared_ptr<platform::ui::TableView> searchResultsTable;
    std::weak_ptr<PlaceAutocompleteDelegate> delegate;
    const std::shared_ptr<platform::components::LocalSearchCompleter> searchCompleter;
    std::vector<platform::components::LocalSearchCompletion> searchResults;

    void searchBarTextDidChange(platform::ui::SearchBar&, const std::string& text) override;
    void completerDidUpdateResults(platform::components::LocalSearchCompleter& completer) override;

    std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override {
        return searchResults.size();
    }
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override;

    void loadView() override;
    void viewDidLoad() override;
};

}  // namespace riri
