#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/search_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"
#include "search/base_territory_search_delegate.hpp"

namespace riri {

class StateSelectorController;

/// The base of every territory picker: all countries named in the user's language, in
/// code-point order, filtered as the user types in the search bar, with room above them for
/// the subclasses' area rows. The base shows no rows; subclasses fill the sections and
/// report to the delegate (held weakly).
class BaseTerritorySearchVC : public platform::ui::ViewController,
                              public platform::ui::SearchResultsUpdating,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public platform::ui::GestureRecognizerDelegate {
  public:
    static constexpr double kHeaderHeight = 25;
    static constexpr platform::ui::Segue<StateSelectorController> kStateSelectorSegue{
        "StateSelectorSegue"};

    BaseTerritorySearchVC();
    std::string className() const override { return "BaseTerritorySearchVC"; }

    std::shared_ptr<platform::ui::TableView> tableView;
    std::shared_ptr<platform::ui::BarButtonItem> backBtn;
    std::shared_ptr<platform::ui::BarButtonItem> dismissBtn;
    std::weak_ptr<BaseTerritorySearchDelegate> delegate;
    std::optional<std::vector<std::string>> country_names;
    /// Display name to ISO code; names are unique (equal names carry their code).
    std::optional<std::map<std::string, std::string>> codesDict;
    const std::shared_ptr<platform::ui::SearchController> searchController;
    std::optional<std::vector<std::string>> filteredCountries;

    virtual void loadCountries();
    virtual bool searchBarIsEmpty() const;
    /// The search controller is active and its text is not empty.
    bool isSearching() const;
    /// The ISO code of a listed name, absent when the dictionary has none.
    std::optional<std::string> codeForName(const std::string& name) const;

    // Table ----------------------------------------------------------------------------
    std::size_t numberOfSections(platform::ui::TableView&) override;
    std::size_t numberOfRows(platform::ui::TableView&, std::size_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    std::optional<std::string> titleForHeader(platform::ui::TableView&,
                                              std::size_t section) override;
    std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView&,
                                                      std::size_t section) override;
    std::optional<double> heightForHeader(platform::ui::TableView&, std::size_t) override {
        return kHeaderHeight;
    }
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override {}

    // Search, gestures, segues ---------------------------------------------------------
    void updateSearchResults(platform::ui::SearchController& controller) override;
    bool shouldBeRequiredToFail(platform::ui::GestureRecognizer&,
                                platform::ui::GestureRecognizer&) override {
        return true;
    }
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;

    // View controller ------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

  protected:
    /// A country row: the name, its flag, and (for the filter picker) the check mark.
    std::shared_ptr<platform::ui::TableViewCell> countryCell(platform::ui::TableView& table,
                                                             const platform::ui::IndexPath& path,
                                                             const std::string& name);
    /// The name shown at a row of the country section (or of the matches while searching).
    std::optional<std::string> countryNameAt(std::size_t row, bool searching) const;
    std::shared_ptr<BaseTerritorySearchDelegate> delegateIfAny() const { return delegate.lock(); }
    /// The area rows "0" to "7" (continents, then the United States' states and Canada's
    /// provinces), as the pickers' prototypes.
    void registerAreaCells();
    /// Area rows titled by `titles` (localised), as prototypes named by their row; the rows
    /// from `disclosedFrom` on open a list and show a disclosure mark.
    void registerAreaCells(std::span<const char* const> titles, std::size_t disclosedFrom);
    /// Opens the state list for an area row (6 or 7), as the row's storyboard segue does.
    void openStateSelector(const platform::ui::IndexPath& path);
    /// Whether the header label is pinned by constraints (the filter picker on a tablet).
    virtual bool pinsHeaderLabel() const { return false; }
    /// The sections above the country section (the area rows and the like).
    virtual std::size_t sectionsAboveCountries() const { return 1; }
    /// The rows of `section`: none before the countries are loaded, the matches while
    /// searching, `rowsAbove` in a section above the countries, else every country.
    std::size_t countryListRows(std::size_t section, std::size_t rowsAbove) const;
    /// The area row's own prototype (named by its row) in the first section, a country row
    /// elsewhere and while searching.
    std::shared_ptr<platform::ui::TableViewCell> areaOrCountryCell(
        platform::ui::TableView& table, const platform::ui::IndexPath& path);
};

}  // namespace riri
