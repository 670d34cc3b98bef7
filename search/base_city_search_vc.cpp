/*
 * Sends the search bar's text to a places autocomplete fetcher limited to localities, and turns
 * its predictions into two lists sharing indexes: rows to show and place identifiers. Text typed
 * before connectSuggestionSource has made the fetcher is dropped. Failures are shown to the user;
 * results are stored at once and the table is reloaded on the main queue.
 */
#include "search/base_city_search_vc.hpp"

#include "platform/core/main_queue.hpp"

namespace riri {

namespace components = platform::components;
namespace core = platform::core;
namespace ui = platform::ui;

BaseCitySearchVC::BaseCitySearchVC() : token(components::makeAutocompleteSessionToken()) {}

void BaseCitySearchVC::connectSuggestionSource() {
    fetcher = std::make_shared<components::AutocompleteFetcher>(
        components::AutocompleteFilter{{"locality"}, std::nullopt});
    // shared_from_this needs the screen to be owned by a std::shared_ptr; the fetcher reports to
    // this screen.
    fetcher->setDelegate(std::dynamic_pointer_cast<BaseCitySearchVC>(shared_from_this()));
    fetcher->provideSessionToken(token);
}

void BaseCitySearchVC::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    if (fetcher) {
        fetcher->sourceTextHasChanged(text);
    }
}

void BaseCitySearchVC::didAutocomplete(
    const std::vector<components::AutocompletePrediction>& predictions) {
    std::vector<CityPrediction> results;
    std::vector<std::string> references;
    for (const auto& prediction : predictions) {
        std::optional<std::string> subtitle;
        // An empty secondary text becomes no subtitle, so the row shows only its title.
        if (!prediction.secondaryText.empty()) {
            subtitle = prediction.secondaryText;
        }
        results.push_back({prediction.primaryText, subtitle});
        references.push_back(prediction.placeID);
    }
    // Row i's place identifier is googleReferences[i]; both lists are replaced together.
    googleResults = std::move(results);
    googleReferences = std::move(references);
    // The weak pointer lets the screen go away before the queued reload runs, which then does
    // nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    core::MainQueue::shared().async([weak] {
        if (auto screen = std::dynamic_pointer_cast<BaseCitySearchVC>(weak.lock())) {
            screen->refreshUI();
        }
    });
}

void BaseCitySearchVC::didFailAutocomplete(const core::Error& error) {
    showError(error);
}

}  // namespace riri
