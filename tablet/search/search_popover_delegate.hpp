#pragma once

namespace riri {

class iPadSearchPopover;

/// The kinds of catalogue search the tablet's search popover offers, in row order.
enum class SearchPopoverChoice {
    cancelSearch,
    byDate,
    byPlace,
    byTerritory,
    byAgency,
    byMapRegion
};

/// Receives the choice of the search popover, once the popover has left the screen.
class SearchPopoverDelegate {
  public:
    virtual ~SearchPopoverDelegate() = default;
    virtual void searchPopover(iPadSearchPopover& popover, SearchPopoverChoice choice) = 0;
};

}  // namespace riri
