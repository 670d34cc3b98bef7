/*
 * Builds the shared search picker screen: a navigation bar, a search bar and a result table, laid
 * out by hand, with the screen as the table's and the bar's data source and delegate. loadView
 * makes the views' cancel button, viewDidLoad styles and wires them and then calls the subclass's
 * connectSuggestionSource, and layout picks between the screen's own bar and the navigation
 * controller's. The placemark notification and the subclasses' updates end in refreshUI.
 */
#include "search/base_search_picker_vc.hpp"

#include <algorithm>

#include "model/constants.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "search/picker_styling.hpp"
#include "search/region_keys.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

BaseSearchPickerVC::BaseSearchPickerVC() : nc(core::NotificationCenter::defaultCenter()) {}

// The qualified call reaches the namespace function of the same name, not this member.
std::optional<std::string> BaseSearchPickerVC::internal2localized(
    const std::optional<std::string>& key) {
    return riri::internal2localized(key);
}

void BaseSearchPickerVC::awakeFromNib() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The weak capture keeps the observer from holding the screen alive; the token is kept in
    // placemarkObserver_.
    placemarkObserver_ = nc.addObserver(GPSPLACEMARK_NOTIFICATION, [weak](const auto&) {
        if (auto screen = std::dynamic_pointer_cast<BaseSearchPickerVC>(weak.lock())) {
            screen->refreshUI();
        }
    });
}

void BaseSearchPickerVC::loadView() {
    ViewController::loadView();
    addSearchScreenViews(*view(), navigationBar, searchBar, resultTable, kPlaceCell);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Captured weakly, so the cancel button does not keep the screen alive.
    dismissBtn = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::cancel, [weak](ui::BarButtonItem&) {
            if (auto screen = std::dynamic_pointer_cast<BaseSearchPickerVC>(weak.lock())) {
                screen->dismissButton();
            }
        });
    // A separate controller carries the cancel button as the left item of the screen's own bar.
    ownBarItem_ = std::make_shared<ui::ViewController>();
    ownBarItem_->navigationItem().setLeftBarButtonItem(dismissBtn);
}

void BaseSearchPickerVC::viewDidLoad() {
    // Needs the screen to be owned by a std::shared_ptr; the table and search bar report back to
    // it.
    auto self = std::dynamic_pointer_cast<BaseSearchPickerVC>(shared_from_this());
    resultTable->setBackgroundColor(graphics::Color::systemBackground());
    resultTable->setDataSource(self);
    resultTable->setDelegate(self);
    searchBar->setDelegate(self);
    searchBar->setPlaceholder(core::localized(placeholderKey()));
    styleSearchScreen(*this, *navigationBar, *searchBar, dismissBtn.get());
    ownBarItem_->navigationItem().standardAppearance = navigationItem().standardAppearance;
    ownBarItem_->navigationItem().scrollEdgeAppearance = navigationItem().scrollEdgeAppearance;
    // The screen's own bar is what a presented picker shows, so it carries the title.
    ownBarItem_->navigationItem().title = navigationItem().title;
    navigationBar->showItem(ownBarItem_, std::nullopt);
    // Connected once the search bar's delegate is set, so typed text finds the source ready.
    connectSuggestionSource();
    ViewController::viewDidLoad();
}

void BaseSearchPickerVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // On a tablet the navigation controller's bar is shown, animated.
    if (pickerOnTablet()) {
        if (auto navigation = navigationController()) {
            navigation->setNavigationBarHidden(false, true);
        }
    }
    resultTable->reloadData();
    // The keyboard comes up on appearing, so the user can type at once.
    searchBar->becomeFirstResponder();
}

void BaseSearchPickerVC::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    // Layout can run before the views exist; nothing is placed then.
    if (!navigationBar || !searchBar || !resultTable) {
        return;
    }
    // Pushed under a navigation bar on show, that bar (with its way back) is the screen's
    // bar: a second one of its own below it would only repeat it.
    auto navigation = navigationController();
    const bool ownBar = !navigation || navigation->isNavigationBarHidden();
    navigationBar->setHidden(!ownBar);
    const double top = ownBar ? navigationBar->frame().maxY() : 0;
    const auto bounds = view()->bounds();
    searchBar->setFrame({0, top, bounds.width(), searchBar->frame().height()});
    const double tableTop = searchBar->frame().maxY();
    // With its own bar ending at 44 and a 56-point search bar, the table starts at 100 and takes
    // the rest of the height, clamped to 0 on a shorter view.
    resultTable->setFrame({0, tableTop, bounds.width(), std::max(0.0, bounds.height() - tableTop)});
}

void BaseSearchPickerVC::dismissButton() {
    dismiss(true);
}

void BaseSearchPickerVC::refreshUI() {
    if (resultTable) {
        resultTable->reloadData();
    }
}

// The search button only closes the keyboard; results follow the text as it changes.
void BaseSearchPickerVC::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
}

std::shared_ptr<ui::TableViewCell> BaseSearchPickerVC::cellForRow(ui::TableView& table,
                                                                  const ui::IndexPath& path) {
    // Every row uses the kPlaceCell cell; subclasses fill its content.
    return table.dequeueReusableCell(kPlaceCell, path);
}

}  // namespace riri
