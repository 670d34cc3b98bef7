/*
 * Runs the map's place picker: typed text goes to the local-search completer, its results fill the
 * table, and the popover's height follows the number of rows. The controller is the delegate of
 * the search bar, the table and the completer, so all three report back here.
 */
#include "search/place_autocomplete_vc.hpp"

#include <algorithm>

#include "platform/components/local_search.hpp"

namespace riri {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

PlaceAutocompleteVC::PlaceAutocompleteVC()
    : searchCompleter(std::make_shared<components::LocalSearchCompleter>()) {
    setPreferredContentSize({300, 400});
}

void PlaceAutocompleteVC::loadView() {
    setView(std::make_shared<ui::View>(graphics::Rect(0, 0, 300, 400)));
    searchBar = std::make_shared<ui::SearchBar>(graphics::Rect(0, 0, 300, 56));
    view()->addSubview(searchBar);
    searchResultsTable = std::make_shared<ui::TableView>(graphics::Rect(0, 56, 300, 344));
    view()->addSubview(searchResultsTable);
}

void PlaceAutocompleteVC::viewDidLoad() {
    PlaceAutocompleteController::viewDidLoad();
    // The controller must be owned by a shared_ptr, because the delegates are handed a shared
    // pointer to it.
    auto self = std::dynamic_pointer_cast<PlaceAutocompleteVC>(shared_from_this());
    searchCompleter->setDelegate(self);
    searchCompleter->resultTypes = resultTypes;
    searchBar->setDelegate(self);
    searchResultsTable->setDelegate(self);
    searchResultsTable->setDataSource(self);
    // Opens the keyboard on load, then shrinks the popover to the field alone, since nothing has
    // been typed yet.
    searchBar->becomeFirstResponder();
    fitToResults();
}

void PlaceAutocompleteVC::fitToResults() {
    const graphics::Size size = preferredContentSize();
    // The first size seen is kept as the upper limit for every later fit.
    if (fullHeight_ <= 0) {
        fullHeight_ = size.height;
    }
    const double rows = static_cast<double>(searchResults.size()) * searchResultsTable->rowHeight;
    searchResultsTable->setHidden(searchResults.empty());
    // With a 56-point search bar and 44-point rows, 3 results give 56 + 132 = 188; 10 results give
    // 496, which is capped at the 400-point limit.
    const double height = std::min(fullHeight_, searchBar->frame().maxY() + rows);
    if (height != size.height) {
        setPreferredContentSize({size.width, height});
    }
}

void PlaceAutocompleteVC::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    // Results arrive later through completerDidUpdateResults, not from this call.
    searchCompleter->setQueryFragment(text);
}

void PlaceAutocompleteVC::completerDidUpdateResults(components::LocalSearchCompleter& completer) {
    searchResults = completer.results();
    searchResultsTable->reloadData();
    fitToResults();
}

std::shared_ptr<ui::TableViewCell> PlaceAutocompleteVC::cellForRow(ui::TableView&,
                                                                   const ui::IndexPath& path) {
    // A new cell each time, as the picker never registers one for reuse.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::subtitle);
    const auto& result = searchResults.at(path.row);
    cell->textLabel()->setText(result.title);
    cell->detailTextLabel()->setText(result.subtitle);
    return cell;
}

void PlaceAutocompleteVC::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (path.row < searchResults.size()) {
        userPick(searchResults[path.row]);
    }
}

}  // namespace riri
