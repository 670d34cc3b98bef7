#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/table_view_controller.hpp"
#include "search/base_territory_search_delegate.hpp"

namespace riri {

/// A fixed list of the states or provinces of one country (the United States or Canada),
/// pushed on a territory picker. Each row's reuse identifier is its territory code; the
/// chosen one goes to the delegate with the list's `remoteSearch`, and the list pops back.
class StateSelectorController : public platform::ui::TableViewController,
                                public platform::ui::GestureRecognizerDelegate {
  public:
    /// The area rows of the pickers that open the list: the first for the United States,
    /// the second for Canada.
    static constexpr std::size_t kUnitedStatesRow = 6;
    static constexpr std::size_t kCanadaRow = 7;

    StateSelectorController();
    std::string className() const override { return "StateSelectorController"; }

    std::weak_ptr<BaseTerritorySearchDelegate> delegate;
    bool remoteSearch = false;
    std::shared_ptr<platform::ui::TableViewCell> previousSelectedCell;
    std::optional<std::string> currentSelection;
    std::shared_ptr<platform::ui::BarButtonItem> backBtn;
    /// "US" or "CA": whose states the list shows.
    std::string country = "US";

    /// Takes the country from the picker's row that opened the list (an index path).
    void setCountryFromSender(const std::any& sender);

    void back();

    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override;
    bool shouldRecognizeSimultaneously(platform::ui::GestureRecognizer&,
                                       platform::ui::GestureRecognizer&) override {
        return true;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};

}  // namespace riri
