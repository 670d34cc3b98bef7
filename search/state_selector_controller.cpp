/*
 * Lists the states of one country so one can be picked. The country must be set before the view
 * loads. viewDidLoad builds a single static section from statesOf(country), and each row's reuse
 * identifier is its territory code. cellForRow checkmarks the row equal to currentSelection.
 * didSelectRow moves the checkmark, reports the code and name to the delegate, and pops back up
 * the navigation stack.
 */
#include "search/state_selector_controller.hpp"

#include "platform/ui/application.hpp"
#include "platform/ui/index_path.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "search/picker_cells.hpp"
#include "search/picker_styling.hpp"
#include "search/state_names.hpp"

namespace riri {

namespace ui = platform::ui;

StateSelectorController::StateSelectorController()
    : TableViewController(ui::TableViewStyle::plain) {}

void StateSelectorController::setCountryFromSender(const std::any& sender) {
    // A sender that is not an index path leaves the country unchanged. Any row but kCanadaRow
    // gives "US": row 6 gives "US", row 7 gives "CA".
    if (const auto* path = std::any_cast<ui::IndexPath>(&sender)) {
        country = path->row == kCanadaRow ? "CA" : "US";
    }
}

void StateSelectorController::viewDidLoad() {
    TableViewController::viewDidLoad();
    ui::StaticTableSection section;
    // Reads country only here, so changing it after the view has loaded does not rebuild the rows.
    for (const auto& state : statesOf(country)) {
        auto cell = std::make_shared<CountryCell>(ui::TableViewCellStyle::defaultStyle,
                                                  std::string(state.code));
        cell->country_name->setText(std::string(state.name));
        section.cells.push_back(std::move(cell));
    }
    setStaticSections({std::move(section)});
    auto self = std::dynamic_pointer_cast<StateSelectorController>(shared_from_this());
    if (auto navigation = navigationController()) {
        // Makes this list the delegate of the pop gesture; shouldRecognizeSimultaneously answers
        // true.
        navigation->interactivePopGestureRecognizer()->setDelegate(self);
    }
    if (backBtn) {
        backBtn->setTintColor(pickerNavTint());
    }
    applyPickerBarAppearance(navigationItem());
    // On system version 15 or later, removes the table's extra space above section headers.
    if (ui::Application::shared().isSystemVersionAtLeast(15)) {
        tableView()->sectionHeaderTopPadding = 0;
    }
}

void StateSelectorController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    if (pickerOnTablet()) {
        if (auto navigation = navigationController()) {
            navigation->setNavigationBarHidden(false, animated);
        }
    }
}

std::shared_ptr<ui::TableViewCell> StateSelectorController::cellForRow(ui::TableView& table,
                                                                       const ui::IndexPath& path) {
    auto cell = TableViewController::cellForRow(table, path);
    // With no currentSelection nothing is marked. The marked cell is remembered so that a later
    // selection can clear its checkmark.
    if (cell && cell->reuseIdentifier() == currentSelection) {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::checkmark);
        previousSelectedCell = cell;
    }
    return cell;
}

void StateSelectorController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    auto cell = staticCell(path);
    if (!cell) {
        return;
    }
    // Clears the old mark unless the same row was tapped again.
    if (previousSelectedCell && previousSelectedCell != cell) {
        previousSelectedCell->setAccessoryType(ui::TableViewCellAccessoryType::none);
    }
    cell->setAccessoryType(ui::TableViewCellAccessoryType::checkmark);
    previousSelectedCell = cell;
    if (auto target = delegate.lock()) {
        std::optional<std::string> description;
        // The name is read from the label only for a CountryCell; any other cell reports no
        // description.
        if (auto countryCell = std::dynamic_pointer_cast<CountryCell>(cell)) {
            description = countryCell->country_name->text();
        }
        target->baseTerritorySearch(*this, cell->reuseIdentifier(), description, remoteSearch);
    }
    if (auto navigation = navigationController()) {
        const auto& stack = navigation->viewControllers();
        // Pops to the second controller rather than just one level, skipping any screens between
        // it and this list. With fewer than two controllers on the stack, nothing is popped.
        if (stack.size() >= 2) {
            navigation->popToViewController(stack[1], true);
        }
    }
}

void StateSelectorController::back() {
    if (auto navigation = navigationController()) {
        // Unlike a selection, pops only this one level.
        navigation->popViewController(true);
    }
}

}  // namespace riri
