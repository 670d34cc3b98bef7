#pragma once

#include <memory>

#include "search/quake_action_controller.hpp"
#include "search/search_menu_host.hpp"

namespace riri {

/// The catalogue-search menu of the lists and the map, and the presenters of its pickers.
/// Every operation works on the main queue; a host without a presenter shows nothing.
namespace catalogsearch {

/// The menu as it stands for the host's criteria: the cancel item first while a search is
/// active, then by date, by place, by territory, by agency and, on the map, by map area; the
/// image of an active criterion in the accent colour.
std::shared_ptr<QuakeActionController> makeSearchMenu(const std::shared_ptr<SearchMenuHost>& host);
/// Builds the menu and presents it from the host.
void showSearchMenu(const std::shared_ptr<SearchMenuHost>& host);

void presentDatePicker(const std::shared_ptr<SearchMenuHost>& host);
void presentPlaceSearch(const std::shared_ptr<SearchMenuHost>& host);
void presentTerritorySearch(const std::shared_ptr<SearchMenuHost>& host);
void presentAgencyBrowser(const std::shared_ptr<SearchMenuHost>& host);
/// Cancels the last search: no date range, then the host's date search, which clears every
/// criterion and brings the latest events back.
void clearTimelineInterval(const std::shared_ptr<SearchMenuHost>& host);
/// Searches the visible map rectangle from magnitude 2.0; nothing without both corners.
void searchVisibleMapArea(const std::shared_ptr<SearchMenuHost>& host);

/// Registers the pickers' scenes ("Storyboard7": "timelinePlaceSearchVC",
/// "timelineTerritorySearchNC", "timelineAgencyBrowserVC"; "storyboard-addons":
/// "PlaceAutocompleteVC") when missing.
void registerScenes();

}  // namespace catalogsearch

}  // namespace riri
