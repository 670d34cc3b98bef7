#include "maps/screens/events_map_search_menu.hpp"

#include "search/catalog_search_menu.hpp"

namespace riri {

namespace core = platform::core;
namespace location = platform::location;
namespace ui = platform::ui;

const std::shared_ptr<RiridodoriSingleton>& EventsMapSearchHost::eqs() const {
    static const std::shared_ptr<RiridodoriSingleton> none;
    // The map outlives the menu and the pickers it presents.
    const auto map = map_.lock();
    return map ? map->eqs : none;
}

std::optional<core::DateInterval> EventsMapSearchHost::searchInterval() const {
    const auto map = map_.lock();
    return map ? map->eventTimelineInterval : std::nullopt;
}

void EventsMapSearchHost::resetMagnitudeFilter() {
    if (auto map = map_.lock()) {
        map->resetMagnitudeFilter();
    }
}

void EventsMapSearchHost::loadEvents(bool force) {
    if (auto map = map_.lock()) {
        map->loadEvents(force);
    }
}

std::shared_ptr<ui::ViewController> EventsMapSearchHost::searchPresenter() {
    return map_.lock();
}

std::shared_ptr<BaseTerritorySearchDelegate> EventsMapSearchHost::territoryReceiver() {
    return shared_from_this();
}

std::shared_ptr<AgencyBrowserDelegate> EventsMapSearchHost::agencyReceiver() {
    return shared_from_this();
}

std::shared_ptr<BasePlaceSearchDelegate> EventsMapSearchHost::placeReceiver() {
    return shared_from_this();
}

std::shared_ptr<platform::components::DateRangePickerDelegate> EventsMapSearchHost::dateReceiver() {
    return map_.lock();
}

void EventsMapSearchHost::setSearchInterval(std::optional<core::DateInterval> interval) {
    if (auto map = map_.lock()) {
        map->eventTimelineInterval = std::move(interval);
    }
}

void EventsMapSearchHost::runDateSearch() {
    if (auto map = map_.lock()) {
        map->applyDateRangeSearch();
    }
}

std::optional<location::Coordinate> EventsMapSearchHost::visibleTopLeft() const {
    const auto map = map_.lock();
    return map ? map->topLeft : std::nullopt;
}

std::optional<location::Coordinate> EventsMapSearchHost::visibleBottomRight() const {
    const auto map = map_.lock();
    return map ? map->bottomRight : std::nullopt;
}

void EventsMapSearchHost::baseTerritorySearch(ui::ViewController&,
                                              const std::optional<std::string>& territoryCode,
                                              const std::optional<std::string>& description,
                                              bool remoteSearch) {
    if (auto map = map_.lock()) {
        map->baseTerritorySearch(territoryCode, description, remoteSearch);
    }
}

void EventsMapSearchHost::agencyBrowser(ui::ViewController&, const std::string& agency,
                                        const std::string& name) {
    if (auto map = map_.lock()) {
        map->agencyBrowserDidSelectAgency(agency, name);
    }
}

void EventsMapSearchHost::basePlaceSearchDidFind(ui::ViewController&, const std::string& name,
                                                 const location::Coordinate& coordinate,
                                                 const Completion& completion) {
    if (auto map = map_.lock()) {
        map->basePlaceSearchDidFind(name, coordinate.latitude, coordinate.longitude, completion);
    }
}

void EventsMapSearchHost::basePlaceSearchDidSelect(
    ui::ViewController&, const platform::components::LocalSearchCompletion& suggestion,
    const Completion& completion) {
    if (auto map = map_.lock()) {
        map->basePlaceSearchDidSelect(suggestion, completion);
    }
}

void EventsMapSearchHost::basePlaceSearchDidSelectPlace(
    ui::ViewController&, const std::string& title, const std::string& placeID,
    const platform::components::AutocompleteSessionToken& token, const Completion& completion) {
    if (auto map = map_.lock()) {
        map->basePlaceSearchDidSelectPlace(title, placeID, token, completion);
    }
}

}  // namespace riri
