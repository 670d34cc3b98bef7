#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "lists/generic_event_list_controller.hpp"
#include "tablet/ipad_detail_view_controller.hpp"
#include "tablet/search/search_popover_delegate.hpp"

namespace riri {

/// The tablet's master list: an event list whose rows move the detail map instead of opening
/// a detail screen, with the country filter in the navigation bar and the choices of the
/// detail's search popover. Main queue only.
class iPadBaseMasterVC : public GenericEventListController, public SearchPopoverDelegate {
  public:
    std::string className() const override { return "iPadBaseMasterVC"; }

    /// The split view's detail map once found (when the view loads, or by detailMap()); gone
    /// without one.
    std::weak_ptr<iPadDetailViewController> detailViewController;

    // Overrides of the list ------------------------------------------------------------
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> leftBarButtonItems() override;
    void clearSearch() override;
    /// The detail's search button names the search whose answer the rows and the map show
    /// (between two answers it also shows a search from the moment its picker opens).
    void answerShown() override;
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;

    // Own operations -------------------------------------------------------------------
    void countryFilterAction(const std::any& sender) override;
    void magnitudeFilterValueChanged(const platform::core::Notification& notification);
    void searchPopover(iPadSearchPopover& popover, SearchPopoverChoice choice) override;
    /// The detail map: the date picker stands over it, clear of the list's rows.
    std::shared_ptr<platform::ui::View> datePickerAnchor() override;

    // View controller ------------------------------------------------------------------
    void viewDidLoad() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return 30; }

  protected:
    std::shared_ptr<iPadBaseMasterVC> masterSelf();
    /// The detail map, found now when it was not yet: upright, the list stays hidden and its
    /// view unloaded while the detail's search popover hands it choices.
    std::shared_ptr<iPadDetailViewController> detailMap();
    /// Selects or un-selects the detail's search button, when there are both.
    void setDetailSearchButtonSelected(bool selected);
};

}  // namespace riri
