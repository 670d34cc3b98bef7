/*
 * Builds the shared territory picker: a full-size table of country cells with a search controller
 * in the navigation item that filters the list. viewDidLoad makes this controller the table's data
 * source and delegate, the search results updater and, when pushed, the swipe-back gesture's
 * delegate, then styles the bars and loads the localised country names with their codes.
 * updateSearchResults rebuilds filteredCountries on each change of text. The table methods switch
 * between the full list, with sectionsAboveCountries sections of area rows above it, and a single
 * section of matches while isSearching holds. Subclasses register area cells, count rows through
 * countryListRows and pick cells through areaOrCountryCell.
 */
#include "search/base_territory_search_vc.hpp"

#include <iterator>
#include "model/intents/country_names.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_case.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scene.hpp"

#include "search/picker_cells.hpp"
#include "search/picker_styling.hpp"
#include "search/state_selector_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

BaseTerritorySearchVC::BaseTerritorySearchVC()
    : searchController(std::make_shared<ui::SearchController>()) {}

void BaseTerritorySearchVC::loadView() {
    ViewController::loadView();
    tableView = std::make_shared<ui::TableView>(view()->bounds());
    tableView->pinToSuperview();  // no insets: a braced {} would mean no pin at all
    view()->addSubview(tableView);
    // Registered here, once the table exists, so every dequeue by CountryCell::kReuseIdentifier in
    // cellForRow and countryCell finds a class.
    tableView->registerCellClass<CountryCell>(CountryCell::kReuseIdentifier);
}

// disclosedFrom equals the count of titles (8), so none of these rows gets a disclosure mark; only
// the overload with a smaller index marks rows.
void BaseTerritorySearchVC::registerAreaCells() {
    static const char* const kAreaTitles[] = {"North America", "South America", "Europe",
                                              "Oceania",       "Asia",          "Africa",
                                              "United States", "Canada"};
    registerAreaCells(kAreaTitles, std::size(kAreaTitles));
}

void BaseTerritorySearchVC::registerAreaCells(std::span<const char* const> titles,
                                              std::size_t disclosedFrom) {
    // Each row gets its own prototype named by its index as text, e.g. row 6 under "6", which
    // areaOrCountryCell dequeues with std::to_string(path.row). Title and flag are captured by
    // value because the factory runs later.
    for (std::size_t row = 0; row < titles.size(); ++row) {
        const std::string title = titles[row];
        const bool disclosed = row >= disclosedFrom;
        tableView->registerCell(std::to_string(row), [title, disclosed](const std::string& id) {
            auto cell = std::make_shared<ContinentCell>(ui::TableViewCellStyle::defaultStyle, id);
            cell->name->setText(core::localized(title));
            if (disclosed) {
                cell->setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
            }
            return cell;
        });
    }
}

// The index path is the segue's sender; prepare passes it on to setCountryFromSender.
void BaseTerritorySearchVC::openStateSelector(const ui::IndexPath& path) {
    performSegue(kStateSelectorSegue, path);
}

void BaseTerritorySearchVC::viewDidLoad() {
    ViewController::viewDidLoad();
    // The segue is registered before anything can perform it; the factory builds a new
    // StateSelectorController each time.
    registerSegue(kStateSelectorSegue, ui::SegueKind::show,
                  [] { return std::make_shared<StateSelectorController>(); });
    // The table, search controller and gesture recognizer take this controller as a shared
    // pointer, so it must already be owned by a shared_ptr when viewDidLoad runs.
    auto self = std::dynamic_pointer_cast<BaseTerritorySearchVC>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    auto& application = ui::Application::shared();
    if (application.isSystemVersionAtLeast(15)) {
        tableView->sectionHeaderTopPadding = 0;
    }
    tableView->setTintColor(graphics::Color::named("controlsTint"));
    tableView->setBackgroundColor(graphics::Color::systemBackground());
    // Either button may be unset, so each is tinted only when present.
    for (const auto& button : {backBtn, dismissBtn}) {
        if (button) {
            button->setTintColor(pickerNavTint());
        }
    }
    // Only a pushed picker has a pop gesture; this controller then answers its delegate queries,
    // where shouldBeRequiredToFail returns true.
    if (auto navigation = navigationController()) {
        navigation->interactivePopGestureRecognizer()->setDelegate(self);
    }
    setTitle(core::localized("choose a territory"));
    const auto& bar = searchController->searchBar();
    bar->setPlaceholder(core::localized("Search country"));
    bar->setTintColor(graphics::Color::named("lightLabel"));
    bar->barTintColor = pickerNavBarTint();
    graphics::TextAttributes fieldText;
    fieldText.foregroundColor = graphics::Color::named("darkLabel");
    // This sets the shared text-field appearance of search bars, so it reaches beyond this
    // picker's bar.
    ui::SearchBar::textFieldAppearance().defaultTextAttributes = fieldText;
    applyPickerBarAppearance(navigationItem());
    bar->searchTextField.backgroundColor = graphics::Color::systemBackground();
    searchController->setSearchResultsUpdater(self);
    searchController->obscuresBackgroundDuringPresentation = false;
    // viewWillAppear sets hidesSearchBarWhenScrolling false and viewDidAppear sets it true, so the
    // bar shows on arrival and can hide after the first scroll.
    navigationItem().searchController = searchController;
    if (pickerOnTablet()) {
        searchController->hidesNavigationBarDuringPresentation = false;
    }
    // Active with empty text still leaves isSearching false, so the full list shows first.
    searchController->setActive(true);
    setDefinesPresentationContext(true);
    // Loaded last; until then country_names is empty and numberOfSections returns 0.
    loadCountries();
}

void BaseTerritorySearchVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    navigationItem().hidesSearchBarWhenScrolling = false;
}

void BaseTerritorySearchVC::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    tableView->flashScrollIndicators();
    navigationItem().hidesSearchBarWhenScrolling = true;
}

// A name that occurs twice is listed twice, and codesDict keeps the code of its last occurrence
// for both rows.
void BaseTerritorySearchVC::loadCountries() {
    const auto countries = localizedCountryNames();
    std::vector<std::string> names;
    std::map<std::string, std::string> codes;
    names.reserve(countries.size());
    for (const auto& country : countries) {
        names.push_back(country.name);
        codes[country.name] = country.code;
    }
    country_names = std::move(names);
    codesDict = std::move(codes);
}

bool BaseTerritorySearchVC::searchBarIsEmpty() const {
    const auto& text = searchController->searchBar()->text();
    return !text || text->empty();
}

bool BaseTerritorySearchVC::isSearching() const {
    return searchController->isActive() && !searchBarIsEmpty();
}

// Absent before loadCountries or for an unknown name; countryCell then shows no flag.
std::optional<std::string> BaseTerritorySearchVC::codeForName(const std::string& name) const {
    if (!codesDict) {
        return std::nullopt;
    }
    const auto found = codesDict->find(name);
    if (found == codesDict->end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> BaseTerritorySearchVC::countryNameAt(std::size_t row,
                                                                bool searching) const {
    // A row past the end, or a list not yet loaded, gives nullopt, which areaOrCountryCell turns
    // into an empty name.
    const auto& names = searching ? filteredCountries : country_names;
    if (!names || row >= names->size()) {
        return std::nullopt;
    }
    return (*names)[row];
}

// Case-insensitive substring match in list order: "LAND" keeps both "Finland" and "Iceland". Empty
// text keeps every name, since finding an empty string returns 0.
void BaseTerritorySearchVC::updateSearchResults(ui::SearchController& controller) {
    if (!country_names) {
        filteredCountries.reset();
    } else {
        const std::string wanted =
            core::lowerCasedText(controller.searchBar()->text().value_or(""));
        std::vector<std::string> matches;
        for (const auto& name : *country_names) {
            if (core::lowerCasedText(name).find(wanted) != std::string::npos) {
                matches.push_back(name);
            }
        }
        filteredCountries = std::move(matches);
    }
    // The table may not exist yet if the search controller reports before loadView.
    if (tableView) {
        tableView->reloadData();
    }
}

// With the default one section above and a non-empty list this gives 2; while searching 1 even
// with no matches; an empty list leaves only the sections above.
std::size_t BaseTerritorySearchVC::numberOfSections(ui::TableView&) {
    if (!country_names) {
        return 0;
    }
    if (isSearching()) {
        return 1;
    }
    return sectionsAboveCountries() + (country_names->empty() ? 0 : 1);
}

// Not searching, with rowsAbove 8: section 0 gives 8, section 1 the country count. While searching
// every section gives the number of matches.
std::size_t BaseTerritorySearchVC::countryListRows(std::size_t section,
                                                   std::size_t rowsAbove) const {
    if (!country_names) {
        return 0;
    }
    if (isSearching()) {
        return filteredCountries ? filteredCountries->size() : 0;
    }
    return section < sectionsAboveCountries() ? rowsAbove : country_names->size();
}

// While searching section 0 holds matches, so area prototypes are used only outside a search. The
// country row index is path.row itself, so row 3 of section 1 is country_names[3].
std::shared_ptr<ui::TableViewCell> BaseTerritorySearchVC::areaOrCountryCell(
    ui::TableView& table, const ui::IndexPath& path) {
    const bool searching = isSearching();
    if (!searching && path.section == 0) {
        return table.dequeueReusableCell(std::to_string(path.row), path);
    }
    return countryCell(table, path, countryNameAt(path.row, searching).value_or(""));
}

std::size_t BaseTerritorySearchVC::numberOfRows(ui::TableView&, std::size_t) {
    return 0;
}

std::shared_ptr<ui::TableViewCell> BaseTerritorySearchVC::cellForRow(ui::TableView& table,
                                                                     const ui::IndexPath& path) {
    return table.dequeueReusableCell(CountryCell::kReuseIdentifier, path);
}

// nullptr when the dequeued cell is not a CountryCell. The flag is named by the lower-cased code
// plus ".png", e.g. "FR" gives "fr.png"; setting nullopt clears the flag a reused cell still
// carried.
std::shared_ptr<ui::TableViewCell> BaseTerritorySearchVC::countryCell(ui::TableView& table,
                                                                      const ui::IndexPath& path,
                                                                      const std::string& name) {
    auto cell = std::dynamic_pointer_cast<CountryCell>(
        table.dequeueReusableCell(CountryCell::kReuseIdentifier, path));
    if (!cell) {
        return nullptr;
    }
    cell->country_name->setText(name);
    std::optional<graphics::Image> flag;
    if (auto code = codeForName(name)) {
        flag = graphics::Image::named(core::lowerCasedText(*code) + ".png");
    }
    cell->country_flag->setImage(flag);
    return cell;
}

std::optional<std::string> BaseTerritorySearchVC::titleForHeader(ui::TableView&,
                                                                 std::size_t section) {
    if (isSearching()) {
        return core::localized("matching countries...");
    }
    return core::localized(section == 0 ? "filter by area" : "filter by country");
}

// The label is the container's first subview. With kHeaderHeight 25 it sits at y (25 − 19) / 2 + 1
// = 4, 16 points in from the safe area, and is 32 points narrower than the table: 736 wide on a
// 768-wide table.
std::shared_ptr<ui::View> BaseTerritorySearchVC::viewForHeader(ui::TableView& table,
                                                               std::size_t section) {
    const double width = table.bounds().width();
    auto container = makePickerSectionHeader(
        width, core::upperCasedText(titleForHeader(table, section).value_or("")), 14);
    if (pickerOnTablet() && pinsHeaderLabel()) {
        auto& label = *container->subviews().front();
        // Pinned to the safe area's left edge and the container's vertical centre.
        label.setConstraintConstant("leading", 16);
        label.setConstraintConstant("centerY", 1);
        label.setFrame(graphics::Rect(container->safeAreaInsets().left + 16,
                                      (kHeaderHeight - 19) / 2 + 1, width - 32, 19));
    }
    return container;
}

// Only the state-selector segue is configured; remoteSearch is forced true, so its choice asks for
// a catalogue search.
void BaseTerritorySearchVC::prepare(ui::StoryboardSegue& segue, const std::any& sender) {
    if (auto states = ui::destinationOf(segue, kStateSelectorSegue)) {
        states->delegate = delegate;
        states->remoteSearch = true;
        states->setCountryFromSender(sender);
    }
}

}  // namespace riri
