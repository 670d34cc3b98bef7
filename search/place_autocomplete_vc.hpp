#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/components/local_search_completer.hpp"
#include "platform/components/place_autocomplete.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/search_bar.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The map's picker for going to a place: every suggestion of the completer; the chosen one
/// is searched and its placemark handed to the delegate before the picker closes (the
/// component's pick). A search that finds nothing leaves the picker open.
class PlaceAutocompleteVC : public platform::components::PlaceAutocompleteController,
                            public platform::ui::SearchBarDelegate,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public platform::components::LocalSearchCompleterDelegate {
  public:
    static constexpr platform::ui::Scene<PlaceAutocompleteVC> kScene{"storyboard-addons",
                                                                     "PlaceAutocompleteVC"};

    PlaceAutocompleteVC();
    std::string className() const override { return "PlaceAutocompleteVC"; }

    std::shared_ptr<platform::ui::SearchBar> searchBar;
    std::shared_ptr<platform::ui::TableView> searchResultsTable;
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

  private:
    /// The popover is as tall as the field and the suggestions, up to the height it was
    /// given; without suggestions it is the field alone, not a field over an empty box.
    void fitToResults();
    double fullHeight_ = 0;
};

}  // namespace riri
