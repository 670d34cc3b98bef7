#include "search/base_place_search_vc.hpp"

#include "model/constants.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "search/picker_styling.hpp"
#include "search/region_keys.hpp"

namespace riri {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

BasePlaceSearchVC::BasePlaceSearchVC()
    : nc(core::NotificationCenter::defaultCenter()),
      searchCompleter(std::make_shared<components::LocalSearchCompleter>()) {}

std::optional<std::string> BasePlaceSearchVC::internal2localized(
    const std::optional<std::string>& key) {
    return riri::internal2localized(key);
}

bool BasePlaceSearchVC::keepsResult(const components::LocalSearchCompletion& completion) {
    if (completion.title.find(',') != std::string::npos) {
        return true;
    }
    const auto& subtitle = completion.subtitle;
    return !subtitle.empty() && subtitle != "Canada" && subtitle != "United States";
}

void BasePlaceSearchVC::awakeFromNib() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    placemarkObserver_ = nc.addObserver(GPSPLACEMARK_NOTIFICATION, [weak](const auto&) {
        if (auto screen = std::dynamic_pointer_cast<BasePlaceSearchVC>(weak.lock())) {
            screen->refreshUI();
        }
    });
}

void BasePlaceSearchVC::loadView() {
    ViewController::loadView();
    addSearchScreenViews(*view(), navigationBar, searchBar, resultTable, kPlaceCell);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    dismissBtn = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::cancel, [weak](ui::BarButtonItem&) {
            if (auto screen = std::dynamic_pointer_cast<BasePlaceSearchVC>(weak.lock())) {
                screen->dismissButton();
            }
        });
    navigationItem().setLeftBarButtonItem(dismissBtn);
}

void BasePlaceSearchVC::viewDidLoad() {
    auto self = std::dynamic_pointer_cast<BasePlaceSearchVC>(shared_from_this());
    searchCompleter->setDelegate(self);
    searchCompleter->resultTypes = components::LocalSearchResultType::address;
    searchBar->setDelegate(self);
    resultTable->setDelegate(self);
    resultTable->setDataSource(self);
    resultTable->setBackgroundColor(graphics::Color::systemBackground());
    searchBar->setPlaceholder(core::localized("enter place name"));
    styleSearchScreen(*this, *navigationBar, *searchBar, dismissBtn.get());
    navigationBar->showItem(self, std::nullopt);
    ViewController::viewDidLoad();
}

void BasePlaceSearchVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (pickerOnTablet()) {
        if (auto navigation = navigationController()) {
            navigation->setNavigationBarHidden(false, true);
        }
    }
    resultTable->reloadData();
    searchBar->becomeFirstResponder();
}

void BasePlaceSearchVC::dismissButton() {
    searchBar->resignFirstResponder();
    dismiss(true);
}

void BasePlaceSearchVC::refreshUI() {
    if (resultTable) {
        resultTable->reloadData();
    }
}

void BasePlaceSearchVC::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    searchCompleter->setQueryFragment(text);
}

void BasePlaceSearchVC::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
}

void BasePlaceSearchVC::completerDidUpdateResults(components::LocalSearchCompleter& completer) {
    searchResults.clear();
    for (const auto& result : completer.results()) {
        if (keepsResult(result)) {
            searchResults.push_back(result);
        }
    }
    refreshUI();
}

std::shared_ptr<ui::TableViewCell> BasePlaceSearchVC::cellForRow(ui::TableView& table,
                                                                 const ui::IndexPath& path) {
    return table.dequeueReusableCell(kPlaceCell, path);
}

}  // namespace riri
