/*
 * Drives the phone's world event list on top of GenericEventListController. It builds the
 * navigation bar's magnitude segment and its territory and search buttons, turns the stored
 * settings and the current location into the list's filter, and follows the store's load
 * notifications to show, update and hide the download progress. The filter settings live in
 * listDefaults(): the segment index under kSegmentKey and the territory under kCountryKey and
 * kCountryLongKey. The main-queue blocks, observers, control actions and segue factories that
 * refer to the list capture only a weak pointer from worldSelf(), so work that arrives after the
 * list is gone is dropped. awakeFromNib binds the store and the observers; viewDidLoad then builds
 * the bar, applies the first-run country and registers the segues.
 */
#include "lists/iphone_world_list_controller.hpp"

#include "app/app_delegate.hpp"
#include "app/pending_actions.hpp"
#include "app/shell_helpers.hpp"
#include "lists/bar_segment_style.hpp"
#include "lists/download_progress.hpp"
#include "lists/first_run_country.hpp"
#include "lists/list_defaults.hpp"
#include "lists/list_filter_picker.hpp"
#include "lists/localized_title.hpp"
#include "lists/review_request.hpp"
#include "lists/territory_picker_target.hpp"
#include "lists/world_list_filter.hpp"
#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/table_view.hpp"
#include "search/catalog_search_menu.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Stored country code that stands for no territory filter; eventsDidReload offers no recent-events
// shortcut for it.
constexpr const char* kWorldCode = "Mondo";
/// A screen of this height (the 4-inch phones) leaves no room for the "5" segment.
constexpr double kShortScreenHeight = 568.0;
// Width of each magnitude segment: the control is this times the number of titles wide, 132 points
// for three titles and 88 for two.
constexpr double kSegmentWidth = 44.0;

}  // namespace

std::shared_ptr<iPhoneWorldListController> iPhoneWorldListController::worldSelf() {
    // shared_from_this() returns the base-class pointer, and the cast holds because the object is
    // an iPhoneWorldListController; it may only be called once a shared_ptr owns the list.
    return std::static_pointer_cast<iPhoneWorldListController>(shared_from_this());
}

// Filtering -----------------------------------------------------------------------------

void iPhoneWorldListController::filterEvents() {
    // The filter joins the stored segment and territory settings with the current location, so a
    // change to either takes effect only on the next call.
    const auto filter = WorldListFilter::fromDefaults(*listDefaults(), position.location());
    applyWorldFilter(filter);
}

void iPhoneWorldListController::eventsDidReload() {
    std::weak_ptr<iPhoneWorldListController> weak = worldSelf();
    // Opening a pending push event is deferred to the main queue so it runs after the current
    // reload pass; the weak pointer lets it lapse if the list is gone.
    core::MainQueue::shared().async([weak] {
        if (auto list = weak.lock()) {
            list->openPendingPushEvent();
        }
    });
    const auto code = listDefaults()->string(kCountryKey);
    const auto name = listDefaults()->string(kCountryLongKey);
    // A shortcut is donated only for a real territory: both names must be stored, and the world
    // code is skipped.
    if (code && name && *code != kWorldCode) {
        donateRecentEventsShortcut(*code, *name);
    }
}

void iPhoneWorldListController::filterValueChanged(ui::SegmentedControl& control) {
    // The index is stored before filterDidChange, so any filter built from the defaults during
    // that call sees the new segment.
    listDefaults()->set(kSegmentKey, std::int64_t{control.selectedSegmentIndex()});
    filterDidChange();
}

// Bar items -------------------------------------------------------------------------------

std::vector<std::shared_ptr<ui::BarButtonItem>> iPhoneWorldListController::leftBarButtonItems() {
    auto country = countryFilterItem();
    // The search item wraps the existing searchFilterBtn view; its accessibility texts are set
    // again each time the items are built.
    auto search = std::make_shared<ui::BarButtonItem>(searchFilterBtn);
    searchFilterBtn->setAccessibilityLabel(core::localized("search"));
    searchFilterBtn->setAccessibilityHint(core::localized("search the earthquake catalog"));
    return {country, search};
}

std::vector<std::shared_ptr<ui::BarButtonItem>> iPhoneWorldListController::setupSegmentedControl() {
    std::vector<std::string> titles{"0", "4", "5"};
    // On such a screen the last title, "5", is dropped, which leaves only segments 0 and 4.
    if (graphics::Screen::main().bounds.height() == kShortScreenHeight) {
        titles.pop_back();
    }
    auto control = std::make_shared<ui::SegmentedControl>(titles);
    control->setFrame(graphics::Rect(0, 0, kSegmentWidth * static_cast<double>(titles.size()),
                                     control->intrinsicContentSize().height));
    styleBarSegmentedControl(*control);
    const auto stored = listDefaults()->integer(kSegmentKey);
    // A stored index outside the current titles falls back to 0. For example, index 2 saved on a
    // taller screen becomes 0 on a 568-point screen, where only two segments exist.
    const bool known = stored >= 0 && stored < static_cast<std::int64_t>(titles.size());
    control->setSelectedSegmentIndex(known ? static_cast<int>(stored) : 0);
    const std::string hint = core::localized("filter by magnitude");
    control->setAccessibilityHint(hint);
    // The hint is copied onto each subview too, so each segment announces it and not only the
    // control as a whole.
    for (const auto& part : control->subviews()) {
        part->setAccessibilityHint(hint);
    }
    std::weak_ptr<iPhoneWorldListController> weak = worldSelf();
    control->addAction(
        [weak](ui::Control& sender) {
            auto list = weak.lock();
            // The action receives a generic Control; the cast keeps the handler from running for
            // anything but a segmented control.
            auto* segments = dynamic_cast<ui::SegmentedControl*>(&sender);
            if (list && segments) {
                list->filterValueChanged(*segments);
            }
        },
        ui::controlEventValueChanged);
    segmentedControl = control;
    return {std::make_shared<ui::BarButtonItem>(control)};
}

void iPhoneWorldListController::countryFilterAction(const std::any&) {
    performSegue(kRegionFilterSegue);
}

void iPhoneWorldListController::searchEvents(const std::any&) {
    catalogsearch::showSearchMenu(worldSelf());
}

// Progress --------------------------------------------------------------------------------

void iPhoneWorldListController::updateProgressView(const core::Notification& notification) {
    DownloadProgress::update(weak_from_this(), notification);
}

void iPhoneWorldListController::showProgressView(const core::Notification&) {
    DownloadProgress::show(weak_from_this());
}

void iPhoneWorldListController::hideProgressView(const core::Notification&) {
    DownloadProgress::hide(weak_from_this());
    // A refresh that someone else started (the launch, the map) ends here too: the list
    // skipped its own load while that one ran, so it takes the new events now.
    std::weak_ptr<iPhoneWorldListController> weak = worldSelf();
    core::MainQueue::shared().async([weak] {
        auto list = weak.lock();
        // The list reloads only when it is not already reloading, has a store, and that store has
        // finished refreshing, so a load still under way or the list's own reload is not run
        // twice.
        if (list && !list->reloading && list->eqs() && !list->eqs()->isRefreshing()) {
            list->reloadEventSections();
            list->eventsDidReload();
        }
    });
}

// Activation, quick actions and the first run ----------------------------------------------

void iPhoneWorldListController::appIsActiveNotification(const core::Notification& notification) {
    GenericEventListController::appIsActiveNotification(notification);
    // The base class handles activation first; a pending quick action is then applied on each
    // return to the foreground.
    applyQuickAction();
}

std::string iPhoneWorldListController::deviceCountryCode() {
    return currentCountry().first;
}

void iPhoneWorldListController::applyQuickAction() {
    auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->pendingQuickAction) {
        return;
    }
    std::optional<std::string> country;
    // Only the country-timeline action is consumed here and given the device's country; any other
    // pending action stays set and reaches showQuickActionTimeline with no country.
    if (*delegate->pendingQuickAction == AppDelegate::QuickActionId::OpenCountryTimeline) {
        delegate->pendingQuickAction.reset();
        country = deviceCountryCode();
    }
    showQuickActionTimeline(country);
}

void iPhoneWorldListController::applyFirstRunCountry() {
    storeFirstRunCountryFilter();
    // The first-run filter is stored before the section header reads the long country name back
    // from the defaults.
    sectionHeaderCountryString = listDefaults()->string(kCountryLongKey);
}

// View controller ---------------------------------------------------------------------------

void iPhoneWorldListController::awakeFromNib() {
    GenericEventListController::awakeFromNib();
    // initialStore() is virtual, so a subclass can bind another store at this point.
    setEqs(initialStore());
    std::weak_ptr<iPhoneWorldListController> weak = worldSelf();
    using Handler = void (iPhoneWorldListController::*)(const core::Notification&);
    // Each load notification is paired with its handler as a member pointer, so the loop registers
    // all three the same way and keeps each token in progressObservers_.
    const std::pair<const char*, Handler> observed[] = {
        {LOADPROGRESS_NOTIFICATION, &iPhoneWorldListController::updateProgressView},
        {LOADSTART_NOTIFICATION, &iPhoneWorldListController::showProgressView},
        {LOADEND_NOTIFICATION, &iPhoneWorldListController::hideProgressView},
    };
    for (const auto& [name, method] : observed) {
        progressObservers_.push_back(
            nc.addObserver(name, [weak, handler = method](const core::Notification& notification) {
                // The observer holds the list weakly and calls the member pointer on it only while
                // the list is alive.
                if (auto list = weak.lock()) {
                    ((*list).*handler)(notification);
                }
            }));
    }
}

std::shared_ptr<RiridodoriSingleton> iPhoneWorldListController::initialStore() const {
    return RiridodoriSingleton::worldStore();
}

void iPhoneWorldListController::viewDidLoad() {
    GenericEventListController::viewDidLoad();
    auto titleImage = std::make_shared<ui::ImageView>();
    titleImage->setImage(graphics::Image::named("riridodori-title"));
    // The title view is kept only weakly in title_localized, so applyLocalizedTitle replaces its
    // picture only while something else still holds the view.
    title_localized = titleImage;
    applyLocalizedTitle(title_localized);
    navigationItem().title = "Riridodori";
    // Without a picture the bar shows the name as text.
    navigationItem().titleView = titleImage->image() ? titleImage : nullptr;
    applyFirstRunCountry();
    navigationItem().rightBarButtonItems = setupSegmentedControl();
    std::weak_ptr<iPhoneWorldListController> weak = worldSelf();
    // The region filter opens modally inside a navigation controller of its own; this factory does
    // not refer to the list.
    registerSegue(kRegionFilterSegue, ui::SegueKind::presentModally, [] {
        return ui::NavigationController::create(std::make_shared<ListFilterPicker>());
    });
    registerSegue(kDetailViewSegue, ui::SegueKind::show,
                  [weak]() -> std::shared_ptr<ui::ViewController> {
                      auto list = weak.lock();
                      // The detail screen is built when the segue runs; if the list is gone the
                      // factory returns null.
                      return list ? list->makeDetailScreen() : nullptr;
                  });
    requestReviewIfDue();
}

void iPhoneWorldListController::viewWillAppear(bool animated) {
    GenericEventListController::viewWillAppear(animated);
    // The sections are rebuilt only on a phone, and only when updateSearchFilterButton reports
    // true.
    if (isPhone() && updateSearchFilterButton()) {
        reloadEventSections();
    }
}

void iPhoneWorldListController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    // h is the largest possible offset. With 1000 points of content in a 600-point frame, h is 400
    // and loading starts at y of 400 or more; content shorter than the frame gives h of 0 or less
    // and loads nothing.
    const double h = scrollView.contentSize().height - scrollView.frame().height();
    // No more events are loaded in extended mode, while a push event is pending, or when the
    // State.events.zeromag setting is on.
    if (y >= h && h > 0 && eqs() && !eqs()->extendedMode() &&
        !PendingActions::shared().pendingAPNSEvent() &&
        !listDefaults()->boolean("State.events.zeromag")) {
        loadMore();
    }
}

std::shared_ptr<ui::ViewController> makeWorldListTab() {
    // The list is made through create<> and wrapped in a navigation controller, the form the first
    // tab shows.
    auto list = GenericEventListController::create<iPhoneWorldListController>();
    return ui::NavigationController::create(list);
}

}  // namespace riri
