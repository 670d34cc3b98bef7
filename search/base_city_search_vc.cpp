#include "search/base_city_search_vc.hpp"

#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "search/picker_styling.hpp"
#include "search/region_keys.hpp"

namespace riri {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

BaseCitySearchVC::BaseCitySearchVC()
    : nc(core::NotificationCenter::defaultCenter()),
      token(components::makeAutocompleteSessionToken()) {}

std::optional<std::string> BaseCitySearchVC::internal2localized(
    const std::optional<std::string>& key) {
    return riri::internal2localized(key);
}

void BaseCitySearchVC::awakeFromNib() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    placemarkObserver_ = nc.addObserver(GPSPLACEMARK_NOTIFICATION, [weak](const auto&) {
        if (auto screen = std::dynamic_pointer_cast<BaseCitySearchVC>(weak.lock())) {
            screen->refreshUI();
        }
    });
}

void BaseCitySearchVC::loadView() {
    ViewController::loadView();
    addSearchScreenViews(*view(), navigationBar, searchBar, resultTable, kPlaceCell);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    dismissBtn = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::cancel,
                                                     [weak](ui::BarButtonItem&) {
                                                         if (auto screen = weak.lock()) {
                                                             screen->dismiss(true);
                                                         }
                                                     });
    navigationItem().setLeftBarButtonItem(dismissBtn);
}

void BaseCitySearchVC::viewDidLoad() {
    auto self = std::dynamic_pointer_cast<BaseCitySearchVC>(shared_from_this());
    resultTable->setBackgroundColor(graphics::Color::systemBackground());
    resultTable->setDataSource(self);
    resultTable->setDelegate(self);
    searchBar->setDelegate(self);
    searchBar->setPlaceholder(core::localized("search by city name"));
    styleSearchScreen(*this, *navigationBar, *searchBar, dismissBtn.get());
    navigationBar->showItem(self, std::nullopt);
    fetcher = std::make_shared<components::AutocompleteFetcher>(
        components::AutocompleteFilter{{"locality"}, std::nullopt});
    fetcher->setDelegate(self);
    fetcher->provideSessionToken(token);
    ViewController::viewDidLoad();
}

void BaseCitySearchVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (pickerOnTablet()) {
        if (auto navigation = navigationController()) {
            navigation->setNavigationBarHidden(false, true);
        }
    }
    resultTable->reloadData();
    searchBar->becomeFirstResponder();
}

void BaseCitySearchVC::refreshUI() {
    if (resultTable) {
        resultTable->reloadData();
    }
}

void BaseCitySearchVC::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    if (fetcher) {
        fetcher->sourceTextHasChanged(text);
    }
}

void BaseCitySearchVC::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
}

void BaseCitySearchVC::didAutocomplete(
    const std::vector<components::AutocompletePrediction>& predictions) {
    std::vector<CityPrediction> results;
    std::vector<std::string> references;
    for (const auto& prediction : predictions) {
        std::optional<std::string> subtitle;
        if (!prediction.secondaryText.empty()) {
            subtitle = prediction.secondaryText;
        }
        results.push_back({prediction.primaryText, subtitle});
        references.push_back(prediction.placeID);
    }
    googleResults = std::move(results);
    googleReferences = std::move(references);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    core::MainQueue::shared().async([weak] {
        if (auto screen = std::dynamic_pointer_cast<BaseCitySearchVC>(weak.lock())) {
            screen->refreshUI();
        }
    });
}

void BaseCitySearchVC::didFailAutocomplete(const core::Error& error) {
    showError(error);
}

std::shared_ptr<ui::TableViewCell> BaseCitySearchVC::cellForRow(ui::TableView& table,
                                                                const ui::IndexPath& path) {
    return table.dequeueReusableCell(kPlaceCell, path);
}

}  // namespace riri
