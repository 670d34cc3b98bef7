#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/notification_center.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/search_bar.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The shell of the place and city pickers: their own navigation bar with a cancel button,
/// a search bar under it and a result table of subtitle cells, redrawn when the device's
/// placemark changes. The subclass connects the search bar's text to its source of
/// suggestions and fills the rows.
class BaseSearchPickerVC : public platform::ui::ViewController,
                           public platform::ui::SearchBarDelegate,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
  public:
    static constexpr const char* kPlaceCell = "placeCellId";

    BaseSearchPickerVC();
    std::string className() const override { return "BaseSearchPickerVC"; }

    /// The region-key display text (the one implementation of the pickers).
    static std::optional<std::string> internal2localized(const std::optional<std::string>& key);

    std::shared_ptr<platform::ui::TableView> resultTable;
    std::shared_ptr<platform::ui::SearchBar> searchBar;
    std::shared_ptr<platform::ui::NavigationBar> navigationBar;
    std::shared_ptr<platform::ui::BarButtonItem> dismissBtn;
    platform::core::NotificationCenter& nc;

    void refreshUI();
    /// What the cancel button does: closes the screen.
    virtual void dismissButton();

    void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;

    // Table (the subclass overrides) ------------------------------------------------------
    std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override { return 0; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;

    void awakeFromNib() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

  protected:
    /// The search bar's placeholder, a key of the string table.
    virtual const char* placeholderKey() const = 0;
    /// Connects the source of suggestions; called in viewDidLoad once the views are styled.
    virtual void connectSuggestionSource() = 0;

  private:
    platform::core::ObservationToken placemarkObserver_;
    /// Holds the item of the picker's own bar (the cancel button). The screen's navigation
    /// item stays free for the bar of a navigation controller that pushed the picker, which
    /// would otherwise show a second cancel button above the first.
    std::shared_ptr<platform::ui::ViewController> ownBarItem_;
};

}  // namespace riri
