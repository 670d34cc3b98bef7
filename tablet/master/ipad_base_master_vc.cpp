/*
 * Adapts the shared event list to the tablet's split view. Row taps move the detail map instead of
 * opening a screen, and the search popover's choices go to the catalogue search pickers.
 * detailMap() caches the split view's last child in a weak pointer, and every method that reaches
 * the detail goes through it and copes with its absence. The detail's search button follows the
 * search state: it is cleared on cancel or clearSearch(), set as soon as a picker opens, and reset
 * from shownSearch() when an answer arrives.
 */
#include "tablet/master/ipad_base_master_vc.hpp"

#include "lists/list_cells.hpp"
#include "lists/list_filter_picker.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "search/catalog_search_menu.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

namespace {

/// The least magnitude of a search of the map's visible region.
constexpr float kMapRegionMinimumMagnitude = 2.0f;

}  // namespace

// Gives callbacks and subclasses this controller as its own type; the object must already be held
// by a shared pointer.
std::shared_ptr<iPadBaseMasterVC> iPadBaseMasterVC::masterSelf() {
    return std::static_pointer_cast<iPadBaseMasterVC>(shared_from_this());
}

std::shared_ptr<iPadDetailViewController> iPadBaseMasterVC::detailMap() {
    // Reuses the cached detail while it is alive; an expired or empty cache falls through to a
    // fresh lookup.
    if (auto found = detailViewController.lock()) {
        return found;
    }
    auto split = splitViewController();
    // The detail is taken to be the split view's last child; with no split view, no children or a
    // child of another type, the result is null.
    auto found =
        split && !split->viewControllers().empty()
            ? std::dynamic_pointer_cast<iPadDetailViewController>(split->viewControllers().back())
            : nullptr;
    // Null is cached too, which leaves the weak pointer empty, so the next call searches again.
    detailViewController = found;
    return found;
}

void iPadBaseMasterVC::viewDidLoad() {
    GenericEventListController::viewDidLoad();
    // The filter picker stays up after a choice on a tablet, so it is a popover that a tap
    // outside closes.
    registerSegue(kRegionFilterSegue, ui::SegueKind::popover, [] {
        return std::static_pointer_cast<ui::ViewController>(
            ui::NavigationController::create(std::make_shared<ListFilterPicker>()));
    });
}

std::vector<std::shared_ptr<ui::BarButtonItem>> iPadBaseMasterVC::leftBarButtonItems() {
    // Tsunami data has no country filter, so a blank plain item takes its place.
    if (eqs() && eqs()->isTsunami()) {
        return {std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItemStyle::plain)};
    }
    return {countryFilterItem()};
}

void iPadBaseMasterVC::setDetailSearchButtonSelected(bool selected) {
    auto detail = detailMap();
    if (detail && detail->searchFilterBtn) {
        detail->searchFilterBtn->setSelected(selected);
    }
}

std::shared_ptr<ui::View> iPadBaseMasterVC::datePickerAnchor() {
    auto detail = detailMap();
    if (!detail) {
        return nullptr;
    }
    // Prefers the map view; otherwise falls back to the detail's root view, which is null while
    // that view is unloaded.
    return detail->mapView ? std::static_pointer_cast<ui::View>(detail->mapView)
                           : detail->viewIfLoaded();
}

void iPadBaseMasterVC::clearSearch() {
    setDetailSearchButtonSelected(false);
    GenericEventListController::clearSearch();
}

void iPadBaseMasterVC::answerShown() {
    GenericEventListController::answerShown();
    // The base call runs first so that shownSearch() already reflects the new answer.
    setDetailSearchButtonSelected(shownSearch().any());
}

void iPadBaseMasterVC::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (!eqs()) {
        return;
    }
    // With extended mode on and no filtered quakes, a tap does nothing at all, not even a
    // deselect.
    if ((!quakesFiltered || quakesFiltered->empty()) && eqs()->extendedMode()) {
        return;
    }
    table.deselectRow(indexPath, true);
    auto detail = detailMap();
    if (eqs()->isTsunami()) {
        // Tsunami rows are read straight from rows, with both indices bounds-checked; an
        // out-of-range tap only deselects.
        if (indexPath.section < rows.size() && indexPath.row < rows[indexPath.section].size() &&
            detail) {
            detail->showOnMap(rows[indexPath.section][indexPath.row]);
        }
        return;
    }
    const auto selected = event(indexPath);
    // A row with no event is treated as the load-more row: its spinner starts, if the cell has
    // one, and the next page is requested.
    if (!selected) {
        if (auto cell = std::dynamic_pointer_cast<LoadMoreCell>(table.cellForRow(indexPath));
            cell && cell->activity) {
            cell->activity->startAnimating();
        }
        loadMore();
        return;
    }
    // A provisional event has no place on the map yet.
    if (!selected->tweetId && detail) {
        detail->showOnMap(selected);
    }
}

void iPadBaseMasterVC::countryFilterAction(const std::any&) {
    if (auto detail = detailMap()) {
        detail->deselectCurrentAnnotation();
    }
    // The button anchors the popover.
    performSegue(kRegionFilterSegue, std::shared_ptr<ui::View>(countryFilterBtn));
}

void iPadBaseMasterVC::prepare(ui::StoryboardSegue& segue, const std::any&) {
    // Only the region filter segue needs preparing; every other segue passes through untouched.
    if (segue.identifier() == kRegionFilterSegue.identifier) {
        prepareFilterPicker(segue);
    }
}

void iPadBaseMasterVC::magnitudeFilterValueChanged(const core::Notification&) {
    // Refilters first, then redraws, then fetches more if the new filter left the list short.
    filterEvents();
    reloadTable();
    loadMoreIfListShort();
}

void iPadBaseMasterVC::searchPopover(iPadSearchPopover&, SearchPopoverChoice choice) {
    // Every picker gets this controller as its host and reports its choice back to it.
    auto host = std::static_pointer_cast<SearchMenuHost>(masterSelf());
    // The button shows a search as soon as its picker opens, before anything is picked.
    switch (choice) {
        // Cancel drops the date limit, reruns the date search without it, and returns before the
        // button would be selected again.
        case SearchPopoverChoice::cancelSearch:
            eventTimelineInterval.reset();
            searchByDate();
            setDetailSearchButtonSelected(false);
            return;
        case SearchPopoverChoice::byDate:
            catalogsearch::presentDatePicker(host);
            break;
        case SearchPopoverChoice::byPlace:
            catalogsearch::presentPlaceSearch(host);
            break;
        case SearchPopoverChoice::byTerritory:
            catalogsearch::presentTerritorySearch(host);
            break;
        case SearchPopoverChoice::byAgency:
            catalogsearch::presentAgencyBrowser(host);
            break;
        case SearchPopoverChoice::byMapRegion: {
            // The subclass switches to earthquakes first; the map search runs only once the detail
            // holds both corners, using a minimum magnitude of 2.
            prepareForCatalogSearch();
            auto detail = detailMap();
            if (detail && detail->topLeft && detail->bottomRight) {
                searchByMapBounds(detail->topLeft, detail->bottomRight, kMapRegionMinimumMagnitude);
            }
            break;
        }
    }
    // Every choice except cancel selects the button, even when the map-region search could not
    // run.
    setDetailSearchButtonSelected(true);
}

}  // namespace riri
