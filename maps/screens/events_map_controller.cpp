/*
 * Builds and runs the map tab. loadView creates the cover strip, toolbar and point-in-time notice
 * in code, viewDidLoad colours them, restores the magnitude filter, subscribes to the load
 * notifications and picks the first region, and layout keeps the bar under the safe area. Drawing
 * goes through redisplayEvents, which records the store's refresh time, takes its list with the
 * search it answers, rebuilds the annotations under the filter's threshold and sets the notice.
 * Load notifications drive the spinner, the navigation progress line and a redraw only when the
 * store holds a newer list, with UI work routed through onMain.
 */
#include "maps/screens/events_map_controller.hpp"

#include <algorithm>
#include <cmath>

#include "maps/screens/map_toolbar.hpp"
#include "maps/screens/region_format_area.hpp"
#include "maps/screens/shown_events.hpp"
#include "model/constants.hpp"
#include "platform/components/navigation_progress_bar.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/sheet_presentation_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;

namespace {

// Defaults key holding the selected segment index of the magnitude filter.
constexpr const char* kFilterKey = "Settings.map.filter";
// Points: the strip height used before a safe area exists, the toolbar height and the notice row
// beneath it.
constexpr double kToolbarTop = 47.0;
constexpr double kToolbarHeight = 44.0;
constexpr double kNoticeHeight = 24.0;

// Empty when no colour of that name exists; callers either pass the empty value on or fall back to
// the label colour.
std::optional<graphics::Color> named(const char* name) {
    return graphics::Color::named(name);
}

}  // namespace

// The segment titles match kFilterThresholds index by index; nc is the centre that observeStore
// subscribes to.
EventsMapController::EventsMapController()
    : filterSC(
          std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"0", "2", "4", "5"})),
      nc(core::NotificationCenter::defaultCenter()) {}

EventsMapController::~EventsMapController() = default;

std::shared_ptr<EventsMapController> EventsMapController::create(
    std::shared_ptr<RiridodoriSingleton> store) {
    return makeScreen<EventsMapController>(std::move(store));
}

std::shared_ptr<EventsMapController> EventsMapController::mapSelf() {
    return selfAs<EventsMapController>();
}

// Frames here assume the upright strip height, and viewWillLayoutSubviews later moves them to the
// real safe area. The export item captures the screen weakly, so the item held by the toolbar
// forms no cycle with it.
void EventsMapController::loadView() {
    BaseMapController::loadView();
    auto root = view();
    const double width = root->bounds().width();
    copribordo = std::make_shared<ui::View>(graphics::Rect{0, 0, width, kToolbarTop});
    copribordo->setAutoresizingMask(ui::flexibleWidth);
    root->addSubview(copribordo);
    toolBar = addMapToolbar(*root, kToolbarTop, kToolbarHeight);
    pointInTimeNoticeView = std::make_shared<ui::View>(
        graphics::Rect{0, kToolbarTop + kToolbarHeight, width, kNoticeHeight});
    pointInTimeNoticeView->setAutoresizingMask(ui::flexibleWidth);
    pointInTimeNoticeView->setHidden(true);
    pointInTimeNoticeLabel =
        std::make_shared<ui::Label>(graphics::Rect{8, 0, width - 16, kNoticeHeight});
    pointInTimeNoticeLabel->setAutoresizingMask(ui::flexibleWidth);
    pointInTimeNoticeLabel->setFont(graphics::Font::systemFont(13, graphics::FontWeight::medium));
    pointInTimeNoticeLabel->setTextAlignment(graphics::TextAlignment::center);
    pointInTimeNoticeView->addSubview(pointInTimeNoticeLabel);
    root->addSubview(pointInTimeNoticeView);

    std::weak_ptr<EventsMapController> weak = mapSelf();
    worldBtn = mapToolbarItem(weak, "noun_world", "World", &EventsMapController::centerOnWorld);
    italyBarBtn = mapToolbarItem(weak, "italy_button", "IT", &EventsMapController::centerOnItaly);
    centerOnRFBtn =
        mapToolbarItem(weak, "greece_button", "GR", &EventsMapController::centerOnRegionFormat);
    auto exportItem = std::make_shared<ui::BarButtonItem>("KML", ui::BarButtonItemStyle::plain,
                                                          [weak](ui::BarButtonItem& item) {
                                                              if (auto screen = weak.lock()) {
                                                                  screen->shareKml(std::any(&item));
                                                              }
                                                          });
    exportItem->setAccessibilityLabel(core::localized("export KML"));
    toolBar->setItems({worldBtn, italyBarBtn, centerOnRFBtn, exportItem});
}

void EventsMapController::viewWillLayoutSubviews() {
    BaseMapController::viewWillLayoutSubviews();
    // The bar stands at the top of the safe area, the cover fills the strip above it: under
    // the status bar upright, nothing on its side.
    const auto root = view();
    const double width = root->bounds().width();
    // Out of a window there is no safe area yet: the upright phone's strip until then.
    const double top = root->window() ? root->safeAreaInsets().top : kToolbarTop;
    if (copribordo) {
        copribordo->setFrame({0, 0, width, top});
    }
    // Example: with a 59-point top inset the bar spans 59 to 103 and the notice 103 to 127.
    toolBar->setFrame({0, top, width, kToolbarHeight});
    pointInTimeNoticeView->setFrame({0, top + kToolbarHeight, width, kNoticeHeight});
}

void EventsMapController::viewDidLoad() {
    BaseMapController::viewDidLoad();
    pointInTimeNoticeView->setBackgroundColor(named("tableHead"));
    pointInTimeNoticeLabel->setTextColor(named("tableHeadTint").value_or(graphics::Color::label()));
    toolBar->setBarTintColor(named("navBarTint"));
    view()->setBackgroundColor(named("navBarTint"));
    if (copribordo) {
        copribordo->setBackgroundColor(named("navBarTint"));
    }
    // Created only here; filterValueChanged skips the haptic while this is empty.
    feedbackGenerator.emplace();
    if (worldBtn) {
        worldBtn->setAccessibilityLabel(core::localized("zoom out to world view"));
    }
    if (italyBarBtn) {
        italyBarBtn->setAccessibilityLabel(core::localized("move map to Italy"));
    }
    // eqs must be set before redisplayIfNewer, which returns at once without a store, and the
    // filter must be styled before the first drawing reads its selected segment.
    eqs = storeToShow();
    styleFilter();
    observeStore();
    setInitialRegion();
    redisplayIfNewer();
    mapView->setShowsCompass(false);
    if (auto sheet = sheetPresentationController()) {
        sheet->detents = {ui::SheetDetent::medium(), ui::SheetDetent::large()};
        sheet->prefersGrabberVisible = true;
    }
}

void EventsMapController::styleFilter() {
    styleMagnitudeControl(*filterSC);
    // Only the first two segments are restored; the stored value itself stays as written.
    const auto stored = defaults->integer(kFilterKey);
    // Example: a stored 3 shows segment 0 while the defaults still hold 3.
    filterSC->setSelectedSegmentIndex(stored == 0 || stored == 1 ? static_cast<int>(stored) : 0);
    filterSC->setAccessibilityHint(core::localized("filter by magnitude"));
    sendMagnitudeChanges(*filterSC, std::weak_ptr<EventsMapController>(mapSelf()));
    auto items = toolBar->items();
    items.push_back(std::make_shared<ui::BarButtonItem>(filterSC));
    toolBar->setItems(items);
    // The bar places its item's control in the row; only the size is the control's.
    filterSC->setFrame({0, 0, 75, 30});
    const auto bar = toolBar->bounds();
    if (searchFilterBtn) {
        // Not a bar item: the button stands over the bar at its right end, past the items.
        const double side = std::max(searchFilterBtn->frame().width(), 25.0);
        // Example: a 25-point button on a 375-by-44 bar gets x 314, y 9.5 and a width of 53.
        searchFilterBtn->setFrame(
            {bar.width() - side - 36, (bar.height() - side) / 2, side + 28, side});
        searchFilterBtn->setAutoresizingMask(ui::flexibleLeftMargin);
        toolBar->addSubview(searchFilterBtn);
    }
}

void EventsMapController::observeStore() {
    std::weak_ptr<EventsMapController> weak = mapSelf();
    auto observe = [&](const char* name,
                       void (EventsMapController::*handler)(const core::Notification&)) {
        // The tokens are kept in observers_ with the controller, and a handler does nothing once
        // the screen is gone. LOADEND and LOADSTART each get two handlers.
        observers_.push_back(nc.addObserver(name, [weak, handler](const core::Notification& n) {
            if (auto screen = weak.lock()) {
                ((*screen).*handler)(n);
            }
        }));
    };
    observe(LOADPROGRESS_NOTIFICATION, &EventsMapController::updateProgressView);
    observe(LOADSTART_NOTIFICATION, &EventsMapController::showProgressView);
    observe(LOADEND_NOTIFICATION, &EventsMapController::hideProgressView);
    observe(LOADEND_NOTIFICATION, &EventsMapController::quakesLoadEndNotification);
    observe(LOADSTART_NOTIFICATION, &EventsMapController::quakesLoadStartNotification);
}

void EventsMapController::setInitialRegion() {
    if (const auto country = regionFormatCountry()) {
        // An empty sender moves the map without animation, since the centring methods animate only
        // when the sender has a value.
        centerOnRegionFormat({});
        if (centerOnRFBtn) {
            styleRegionFormatButton(*centerOnRFBtn, *country);
            centerOnRFBtn->setEnabled(true);
        }
    } else {
        centerOnWorld({});
        if (centerOnRFBtn) {
            centerOnRFBtn->setEnabled(false);
        }
    }
}

void EventsMapController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController()) {
        // The bar is hidden, and the events redrawn if newer, before the base class's own
        // appearance work.
        navigation->setNavigationBarHidden(true, true);
    }
    redisplayIfNewer();
    zoomToSearchArea();
    BaseMapController::viewWillAppear(animated);
}

// Drawing --------------------------------------------------------------------------------

std::optional<float> filterThreshold(int segment) {
    // Segment 0 and any index out of range give no threshold, so every event is drawn; segment 2,
    // for example, draws from magnitude 4.
    if (segment >= 1 && segment <= 3) {
        return EventsMapController::kFilterThresholds[segment];
    }
    return std::nullopt;
}

void EventsMapController::addEventAnnotations() {
    if (displayQuakeEvents) {
        addShownEventAnnotations(*mapView, *displayQuakeEvents, eventAnnotations_,
                                 filterThreshold(filterSC->selectedSegmentIndex()));
    }
}

void EventsMapController::filterValueChanged(ui::SegmentedControl& sender) {
    if (feedbackGenerator) {
        // The haptic is queued through onMain and is skipped if the generator is gone by the time
        // it runs.
        onMain([](BaseMapController& screen) {
            auto& self = static_cast<EventsMapController&>(screen);
            if (self.feedbackGenerator) {
                self.feedbackGenerator->selectionChanged();
            }
        });
    }
    // Any segment is written, though styleFilter restores only 0 or 1 on the next load.
    defaults->set(kFilterKey, static_cast<std::int64_t>(sender.selectedSegmentIndex()));
    if (displayQuakeEvents) {
        // The annotations of the previous threshold come off before the redraw; without a list
        // nothing was drawn.
        mapView->removeAnnotations({eventAnnotations_.begin(), eventAnnotations_.end()});
    }
    addEventAnnotations();
}

void EventsMapController::resetMagnitudeFilter() {
    // The value is stored at once; the control is moved to segment 0 through onMain.
    defaults->set(kFilterKey, std::int64_t{0});
    onMain([](BaseMapController& screen) {
        static_cast<EventsMapController&>(screen).filterSC->setSelectedSegmentIndex(0);
    });
}

void EventsMapController::redisplayIfNewer() {
    // Nothing happens without a store, or when storeHasNewerEvents reports that the drawn list is
    // current; the redraw itself is queued.
    if (!eqs ||
        !storeHasNewerEvents(*eqs, displayQuakeEvents != nullptr, displayQuakeEvents_lastRefresh)) {
        return;
    }
    onMain([](BaseMapController& screen) {
        static_cast<EventsMapController&>(screen).redisplayEvents();
    });
}

void EventsMapController::redisplayEvents() {
    if (!eqs) {
        return;
    }
    if (displayQuakeEvents) {
        mapView->removeAnnotations({eventAnnotations_.begin(), eventAnnotations_.end()});
    }
    eventAnnotations_.clear();
    // The time first: a list kept in between is then only drawn once more.
    displayQuakeEvents_lastRefresh = eqs->lastRefresh();
    // The list and the search it answers come together, so the notice matches what is drawn.
    auto [events, search] = eqs->eventsWithTheirSearch();
    displayQuakeEvents = std::move(events);
    addEventAnnotations();
    setPointInTimeNotice(search);
}

void EventsMapController::setPointInTimeNotice(const SearchCriteria& shownSearch) {
    // Named by the search these events answer: one chosen since is not on show yet.
    PointInTimeCriteria criteria;
    criteria.placeCriterion = shownSearch.place();
    criteria.byDate = shownSearch.byDate;
    criteria.searchDescription = shownSearch.description;
    const auto notice = pointInTimeNotice(
        criteria, displayQuakeEvents ? *displayQuakeEvents : EventList{}, core::now());
    // A hidden notice keeps its old text, since the label is only written when a notice exists.
    pointInTimeNoticeView->setHidden(!notice);
    if (notice) {
        pointInTimeNoticeLabel->setText(*notice);
    }
}

// Centring ---------------------------------------------------------------------------------

void EventsMapController::centerOnWorld(const std::any& sender) {
    // Without a location fix the view centres at 45° N, 18° E, with a 90-degree span either way.
    const auto location = position.location();
    const platform::location::Coordinate center =
        location ? location->coordinate : platform::location::Coordinate{45.0, 18.0};
    mapView->setRegion({center, {90.0, 90.0}}, sender.has_value());
}

void EventsMapController::centerOnItaly(const std::any& sender) {
    mapView->setRegion({{42.0, 12.5244}, {11.9, 11.9}}, sender.has_value());
}

void EventsMapController::centerOnRegionFormat(const std::any& sender) {
    // Nothing moves when no area is known for the region format.
    if (const auto area = regionFormatArea()) {
        mapView->setRegion(mapView->regionThatFits(*area), sender.has_value());
    }
}

// Load notifications -------------------------------------------------------------------------

void EventsMapController::quakesLoadStartNotification(const core::Notification&) {
    onMain([](BaseMapController& screen) { screen.activityIndicator->startAnimating(); });
}

void EventsMapController::quakesLoadEndNotification(const core::Notification&) {
    onMain([](BaseMapController& screen) {
        auto& self = static_cast<EventsMapController&>(screen);
        self.activityIndicator->stopAnimating();
        self.redisplayIfNewer();
        self.updateSearchFilterButton();
    });
}

void EventsMapController::setProgress(double percent, bool finish) {
    // Without a navigation controller nothing shows. The tint is read again on each call, and
    // percent is turned into a fraction: 40 becomes 0.4.
    onMain([percent, finish](BaseMapController& screen) {
        auto navigation = screen.navigationController();
        if (!navigation) {
            return;
        }
        auto line = platform::components::NavigationProgressBar::of(*navigation);
        const auto& tint = progressTintColor;
        line->setPrimaryColor(graphics::Color{tint.red, tint.green, tint.blue, tint.alpha});
        line->setProgress(percent / 100.0);
        if (finish) {
            line->finishProgress();
        }
    });
}

void EventsMapController::showProgressView(const core::Notification&) {
    setProgress(0, false);
}

void EventsMapController::updateProgressView(const core::Notification& notification) {
    // The progress may arrive as a float or a double fraction (0.4 becomes 40); any other object
    // leaves the line as it is.
    if (const auto value = notification.objectAs<float>()) {
        setProgress(static_cast<double>(*value) * 100.0, false);
    } else if (const auto fraction = notification.objectAs<double>()) {
        setProgress(*fraction * 100.0, false);
    }
}

void EventsMapController::hideProgressView(const core::Notification&) {
    // The line is filled to 100 and then finished.
    setProgress(100, true);
}

}  // namespace riri
