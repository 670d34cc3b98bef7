#pragma once

#include <memory>
#include <optional>

#include "platform/components/date_range_picker.hpp"
#include "platform/core/date.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/ui/view_controller.hpp"
#include "search/agency_browser_delegate.hpp"
#include "search/base_place_search_delegate.hpp"
#include "search/base_territory_search_delegate.hpp"
#include "search/supports_search.hpp"

namespace riri {

/// A screen that opens the catalogue-search menu: it sets the criteria (SupportsSearch),
/// presents the pickers and receives their answers. The event lists are hosts themselves;
/// the events map joins through an adapter.
class SearchMenuHost : public SupportsSearch {
  public:
    /// The controller the menu and the pickers are presented from.
    virtual std::shared_ptr<platform::ui::ViewController> searchPresenter() = 0;
    virtual std::shared_ptr<BaseTerritorySearchDelegate> territoryReceiver() = 0;
    virtual std::shared_ptr<AgencyBrowserDelegate> agencyReceiver() = 0;
    virtual std::shared_ptr<BasePlaceSearchDelegate> placeReceiver() = 0;
    virtual std::shared_ptr<platform::components::DateRangePickerDelegate> dateReceiver() = 0;
    /// Sets the range the date search reads (searchInterval()).
    virtual void setSearchInterval(std::optional<platform::core::DateInterval> interval) = 0;
    /// The host's date search: searchByDate() on a list, the map's own routine on the map.
    virtual void runDateSearch() { searchByDate(); }
    /// Hook run before a picker opens (the tablet's master list leaves its tsunami view).
    virtual void prepareForCatalogSearch() {}
    /// The view whose middle the date-range picker stands over when it shows as a popover;
    /// none: the middle of the screen.
    virtual std::shared_ptr<platform::ui::View> datePickerAnchor() { return nullptr; }
    /// Whether the menu offers the search of the visible map area.
    virtual bool offersMapAreaSearch() const { return false; }
    /// The visible map's corners, when the host knows them.
    virtual std::optional<platform::location::Coordinate> visibleTopLeft() const {
        return std::nullopt;
    }
    virtual std::optional<platform::location::Coordinate> visibleBottomRight() const {
        return std::nullopt;
    }
};

}  // namespace riri
