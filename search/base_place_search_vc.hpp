#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/local_search_completer.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/search_bar.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"
#include "search/base_place_search_delegate.hpp"

namespace riri {

/// The base of the catalogue's place search: a search bar whose text goes to the local-search
/// completer, and a result table of the suggestions worth searching around (a title with a
/// comma, or a subtitle that names more than a bare country of North America). The
/// subclass fills the rows and reports to the delegate (held weakly).
class BasePlaceSearchVC : public platform::ui::ViewController,
                          public platform::ui::SearchBarDelegate,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate,
                          public platform::components::LocalSearchCompleterDelegate {
  public:
    static constexpr const char* kPlaceCell = "placeCellId";

    BasePlaceSearchVC();
    std::string className() const override { return "BasePlaceSearchVC"; }

    /// The region-key display text (the one implementation of the pickers).
    static std::optional<std::string> internal2localized(const std::optional<std::string>& key);

    std::shared_ptr<platform::ui::TableView> resultTable;
    std::shared_ptr<platform::ui::SearchBar> searchBar;
    std::shared_ptr<platform::ui::NavigationBar> navigationBar;
    std::shared_ptr<platform::ui::BarButtonItem> dismissBtn;
    platform::core::NotificationCenter& nc;
    std::weak_ptr<BasePlaceSearchDelegate> delegate;
    const std::shared_ptr<platform::components::LocalSearchCompleter> searchCompleter;
    std::vector<platform::components::LocalSearchCompletion> searchResults;

    /// Whether a suggestion is kept: a title with a comma, or a subtitle other than none,
    /// "Canada" and "United States".
    static bool keepsResult(const platform::components::LocalSearchCompletion& completion);

    void refreshUI();
    /// Ends editing, then closes the screen.
    void dismissButton();

    // Search bar and completer ---------------------------------------------------------
    void searchBarTextDidChange(platform::ui::SearchBar&, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
    void completerDidUpdateResults(platform::components::LocalSearchCompleter& completer) override;

    // Table (the subclass overrides) ------------------------------------------------------
    std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override { return 0; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;

    void awakeFromNib() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    platform::core::ObservationToken placemarkObserver_;
};

}  // namespace riri
