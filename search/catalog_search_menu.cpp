/*
 * Builds the catalogue-search action sheet and opens each of its pickers. makeSearchMenu turns the
 * host's current criteria into items whose handlers call the free functions below with the host.
 * Each picker function first lets the host prepare for a catalogue search, opens the picker's
 * scene, points its delegate at the host's matching receiver, presents it and keeps the host alive
 * while it is shown. registerScenes supplies the factories that openScene uses for these screens;
 * the cancel and map-area items act on the host without a picker.
 */
#include "search/catalog_search_menu.hpp"

#include "model/constants.hpp"
#include "model/ui/image_operations.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_case.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "search/orange_accent_color.hpp"
#include "search/picker_styling.hpp"
#include "search/place_autocomplete_vc.hpp"
#include "search/timeline_agency_browser_vc.hpp"
#include "search/timeline_place_search_vc.hpp"
#include "search/timeline_territory_search_vc.hpp"

namespace riri::catalogsearch {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

constexpr float kMapAreaMinimumMagnitude = 2.0f;

// A missing image stays nullopt; only an image that exists and belongs to an active criterion is
// tinted with the accent colour.
std::optional<graphics::Image> menuImage(const char* name, bool active) {
    auto image = graphics::Image::named(name);
    if (image && active) {
        return tinted(*image, orangeAccentColor());
    }
    return image;
}

// title and subtitle are string-table keys, localised here.
components::ActionSheetItem menuItem(const char* title, const char* subtitle, const char* image,
                                     bool active, std::function<void()> handler,
                                     bool destructive = false) {
    components::ActionSheetItem item;
    item.title = core::localized(title);
    item.detail = core::localized(subtitle);
    item.image = menuImage(image, active);
    item.destructive = destructive;
    item.handler = std::move(handler);
    return item;
}

/// Presents a picker from the host (a form sheet on a tablet).
void presentPicker(SearchMenuHost& host, const std::shared_ptr<ui::ViewController>& picker) {
    // With no presenter or no picker, nothing is shown and nothing is reported.
    auto presenter = host.searchPresenter();
    if (!presenter || !picker) {
        return;
    }
    // Form sheet only on a tablet; elsewhere the picker keeps its own presentation style.
    if (pickerOnTablet()) {
        picker->setModalPresentationStyle(ui::ModalPresentationStyle::formSheet);
    }
    presenter->present(picker, true);
}

}  // namespace

std::shared_ptr<QuakeActionController> makeSearchMenu(const std::shared_ptr<SearchMenuHost>& host) {
    auto menu = QuakeActionController::create();
    std::vector<components::ActionSheetItem> items;
    // The store may be null; every active flag is then false and no image is tinted.
    const auto& store = host->eqs();
    // The items hold the host: an adapter host may have no other owner while the menu is up.
    auto run = [host](void (*operation)(const std::shared_ptr<SearchMenuHost>&)) {
        // Turns a function pointer into a tap handler: run(&presentDatePicker) yields a closure
        // that calls presentDatePicker(host).
        return [host, operation] { operation(host); };
    };
    // The cancel item appears only during an active search, first and destructive, and is never
    // tinted.
    if (host->searchIsActive()) {
        items.push_back(menuItem("Cancel last search", "show latest data, no filtering",
                                 "noun_cancel_160944", false, run(&clearTimelineInterval), true));
    }
    items.push_back(menuItem("by date", "restrict next search up to a date", "noun_Time_7383",
                             store && store->search_byDate(), run(&presentDatePicker)));
    items.push_back(menuItem("by place", "search earthquakes near a place", "noun_City_198234",
                             store && store->search_byCircularRegion(), run(&presentPlaceSearch)));
    items.push_back(menuItem("by Country, State or Continent", "search earthquakes in a territory",
                             "noun_Flag_1053312", store && store->search_byTerritoryCode(),
                             run(&presentTerritorySearch)));
    items.push_back(menuItem("by data source", "search by institute or agency", "noun_Data_1286533",
                             store && store->search_byAgency(), run(&presentAgencyBrowser)));
    // The map-area item only where the host offers it.
    if (host->offersMapAreaSearch()) {
        items.push_back(menuItem("by region shown on map", "search by map coordinates",
                                 "noun_coordinates_219243", store && store->search_byMapBounds(),
                                 run(&searchVisibleMapArea)));
    }
    // All items form one section.
    menu->setSections({std::move(items)});
    menu->headerData = core::upperCasedText(core::localized("Riridodori Catalog"));
    return menu;
}

void showSearchMenu(const std::shared_ptr<SearchMenuHost>& host) {
    if (auto presenter = host->searchPresenter()) {
        auto menu = makeSearchMenu(host);
        presenter->present(menu, true);
    }
}

void presentDatePicker(const std::shared_ptr<SearchMenuHost>& host) {
    // The host is prepared even if no presenter turns up below.
    host->prepareForCatalogSearch();
    const bool phone = core::PlatformSettings::current().idiom == core::DeviceIdiom::phone;
    components::DateRangePickerTheme theme{orangeAccentColor(),
                                           graphics::Color::label(),
                                           graphics::Color::named("navTint"),
                                           graphics::Color::named("labelDisabled"),
                                           graphics::Color::named("tableHeadLine"),
                                           graphics::Color::named("lightLabel2"),
                                           graphics::Color::named("navTint2"),
                                           graphics::Color::named("tableHeadTint"),
                                           phone,
                                           false,
                                           false,
                                           graphics::Color::named("navBarTint"),
                                           graphics::Image::named("noun_1201299")};
    // The theme is shared and set before the presenter check, so it changes even when no picker is
    // shown.
    components::DateRangePicker::currentTheme() = theme;
    auto presenter = host->searchPresenter();
    if (!presenter) {
        return;
    }
    auto picker = std::make_shared<components::DateRangePicker>();
    // Selectable from catalogStartDate to now, with no preselected range.
    picker->selectableRange = core::DateInterval{catalogStartDate, core::now()};
    picker->initialRange.reset();
    picker->calendarIdentifier = core::PlatformSettings::current().calendarIdentifier;
    picker->setDelegate(host->dateReceiver());
    // Anchored as a popover only when the host gives an anchor and the picker has a popover
    // controller.
    if (auto anchor = host->datePickerAnchor()) {
        if (auto popover = picker->popoverPresentationController()) {
            popover->setSourceView(anchor);
            popover->setSourceRect(anchor->bounds());
        }
    }
    presenter->present(picker, true);
    // Holds the host until the picker is dismissed.
    picker->keepWhilePresented(host);
}

void presentPlaceSearch(const std::shared_ptr<SearchMenuHost>& host) {
    host->prepareForCatalogSearch();
    auto screen = ui::openScene(TimelinePlaceSearchVC::kScene);
    screen->delegate = host->placeReceiver();
    presentPicker(*host, screen);
    screen->keepWhilePresented(host);
}

void presentTerritorySearch(const std::shared_ptr<SearchMenuHost>& host) {
    host->prepareForCatalogSearch();
    // The scene is a navigation controller whose top controller is the picker; if the cast fails
    // nothing is presented, though the host was already prepared.
    auto navigation = ui::openScene(TimelineTerritorySearchVC::kNavigationScene);
    auto picker =
        std::dynamic_pointer_cast<TimelineTerritorySearchVC>(navigation->topViewController());
    if (!picker) {
        return;
    }
    picker->delegate = host->territoryReceiver();
    presentPicker(*host, navigation);
    navigation->keepWhilePresented(host);
}

void presentAgencyBrowser(const std::shared_ptr<SearchMenuHost>& host) {
    host->prepareForCatalogSearch();
    auto browser = ui::openScene(TimelineAgencyBrowserVC::kScene);
    browser->delegate = host->agencyReceiver();
    presentPicker(*host, browser);
    browser->keepWhilePresented(host);
}

void clearTimelineInterval(const std::shared_ptr<SearchMenuHost>& host) {
    // The interval is cleared first so the date search that follows runs without a range.
    host->setSearchInterval(std::nullopt);
    host->runDateSearch();
}

void searchVisibleMapArea(const std::shared_ptr<SearchMenuHost>& host) {
    const auto topLeft = host->visibleTopLeft();
    const auto bottomRight = host->visibleBottomRight();
    // Both corners are needed; with either missing no search runs.
    if (!topLeft || !bottomRight) {
        return;
    }
    host->searchByMapBounds(topLeft, bottomRight, kMapAreaMinimumMagnitude);
}

void registerScenes() {
    // Each time: the interface layer may have been reset since (tests).
    ui::provideScene(TimelinePlaceSearchVC::kScene,
                     [] { return std::make_shared<TimelinePlaceSearchVC>(); });
    // Each open wraps a new picker in a new navigation controller, which presentTerritorySearch
    // reads back through topViewController.
    ui::provideScene(TimelineTerritorySearchVC::kNavigationScene, [] {
        return ui::NavigationController::create(std::make_shared<TimelineTerritorySearchVC>());
    });
    ui::provideScene(TimelineAgencyBrowserVC::kScene,
                     [] { return std::make_shared<TimelineAgencyBrowserVC>(); });
    ui::provideScene(PlaceAutocompleteVC::kScene,
                     [] { return std::make_shared<PlaceAutocompleteVC>(); });
}

}  // namespace riri::catalogsearch
