/*
 * Sends the search bar's text to a local-search completer limited to addresses and, on each
 * update, rebuilds the kept suggestions from the completer's full results before reloading the
 * table.
 */
#include "search/base_place_search_vc.hpp"

namespace riri {

namespace components = platform::components;
namespace ui = platform::ui;

BasePlaceSearchVC::BasePlaceSearchVC()
    : searchCompleter(std::make_shared<components::LocalSearchCompleter>()) {}

bool BasePlaceSearchVC::keepsResult(const components::LocalSearchCompletion& completion) {
    // A comma in the title keeps a suggestion whatever its subtitle: "Toronto" over "Canada" is
    // dropped, over "Ontario, Canada" it is kept.
    if (completion.title.find(',') != std::string::npos) {
        return true;
    }
    const auto& subtitle = completion.subtitle;
    return !subtitle.empty() && subtitle != "Canada" && subtitle != "United States";
}

void BasePlaceSearchVC::connectSuggestionSource() {
    searchCompleter->setDelegate(std::dynamic_pointer_cast<BasePlaceSearchVC>(shared_from_this()));
    searchCompleter->resultTypes = components::LocalSearchResultType::address;
}

void BasePlaceSearchVC::dismissButton() {
    // Editing ends before the screen closes, so the keyboard goes first.
    searchBar->resignFirstResponder();
    BaseSearchPickerVC::dismissButton();
}

void BasePlaceSearchVC::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    searchCompleter->setQueryFragment(text);
}

void BasePlaceSearchVC::completerDidUpdateResults(components::LocalSearchCompleter& completer) {
    // Cleared each time, so the table shows only the latest results.
    searchResults.clear();
    for (const auto& result : completer.results()) {
        if (keepsResult(result)) {
            searchResults.push_back(result);
        }
    }
    refreshUI();
}

}  // namespace riri
