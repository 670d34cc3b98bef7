/*
 * Runs the tablet's detail pane: it builds the map toolbar, keeps the map's event markers in step
 * with the store, and shows an event or bulletin chosen in the master list or sent by a push.
 * loadView must run before viewDidLoad, because viewDidLoad styles the toolbar items that
 * buildToolbar makes and only then sets eqs, observes notifications and draws the first list. The
 * magnitude segment is stored in the defaults under kFilterKey; filterChanged writes it, and
 * addEventAnnotations reads it again each time markers are added. displayQuakeEvents,
 * eventAnnotations_ and the cached bulletin marker are state shared by the map, list, push and
 * rotation paths.
 */
#include "tablet/ipad_detail_view_controller.hpp"

#include <algorithm>
#include <iterator>

#include "app/in_app_browser.hpp"
#include "lists/generic_event_list_controller.hpp"
#include "maps/screens/events_kml_share.hpp"
#include "maps/screens/map_toolbar.hpp"
#include "maps/screens/region_format_area.hpp"
#include "maps/screens/shown_events.hpp"
#include "model/constants.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/settings/settings_popovers.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;
namespace components = platform::components;

namespace {

// The defaults key of the magnitude segment, written in filterChanged and read by
// setUpMagnitudeControl and addEventAnnotations.
constexpr const char* kFilterKey = "Settings.map.filter";
/// Where the toolbar stands before the window gives the view its safe area: under the
/// tablet's status bar.
constexpr double kToolbarTop = 24.0;

// Shorthand for an asset colour by name; the result stays optional, as Color::named gives it.
std::optional<graphics::Color> named(const char* name) {
    return graphics::Color::named(name);
}

}  // namespace

// Maps the control's segments ("0", "4", "5") to a least magnitude: 1 gives 4.0 and 2 gives 5.0.
// Segment 0, negative numbers and anything above 2 give no threshold, so every event is drawn. For
// example, a stored 7 shows all events.
std::optional<float> tabletFilterThreshold(std::int64_t segment) {
    if (segment == 2) {
        return 5.0f;
    }
    if (segment == 1) {
        return 4.0f;
    }
    return std::nullopt;
}

// nc holds a reference to the default centre. The magnitude control is made here so that
// buildToolbar can wrap it in magnLimitBtn while loadView runs.
iPadDetailViewController::iPadDetailViewController()
    : nc(core::NotificationCenter::defaultCenter()),
      magnitudeControl(
          std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"0", "4", "5"})) {}

iPadDetailViewController::~iPadDetailViewController() = default;

std::shared_ptr<iPadDetailViewController> iPadDetailViewController::create(
    std::shared_ptr<RiridodoriSingleton> store) {
    return makeScreen<iPadDetailViewController>(std::move(store));
}

// The screen's own shared pointer, typed as the detail; callbacks and observers capture weak
// copies of it so they never keep the screen alive.
std::shared_ptr<iPadDetailViewController> iPadDetailViewController::detailSelf() {
    return selfAs<iPadDetailViewController>();
}

// The base view comes first so that view() exists for the toolbar. The toolbar's items must exist
// before viewDidLoad labels them.
void iPadDetailViewController::loadView() {
    BaseMapController::loadView();
    auto root = view();
    toolBar = addMapToolbar(*root, kToolbarTop);
    // Its red reaches the top edge, as the master list's bar does beside it.
    toolBar->setBarPosition(ui::BarPosition::topAttached);
    title_localized = std::make_shared<ui::ImageView>();
    buildToolbar();
}

// The static_casts pick the std::any overloads of centerOnWorld and centerOnRegionFormat, since
// both names also take a bool. centerOnRFBtn may be dropped from these items again in
// setInitialRegion.
void iPadDetailViewController::buildToolbar() {
    using Self = iPadDetailViewController;
    std::weak_ptr<Self> weak = detailSelf();
    worldBtn = mapToolbarItem(weak, "noun_world", "World",
                              static_cast<void (Self::*)(const std::any&)>(&Self::centerOnWorld));
    italyBarButton = mapToolbarItem(weak, "italy_button", "IT", &Self::centerOnItaly);
    centerOnRFBtn =
        mapToolbarItem(weak, "greece_button", "GR",
                       static_cast<void (Self::*)(const std::any&)>(&Self::centerOnRegionFormat));
    actionBtn = mapToolbarItem(weak, "noun_share", "KML", &Self::shareKml);
    magnLimitBtn = std::make_shared<ui::BarButtonItem>(magnitudeControl);
    settingsBarButton =
        mapToolbarItem(weak, "noun_settings", "Settings", &Self::showSettingsPopover);
    infoBarButton = mapToolbarItem(weak, "noun_info", "Info", &Self::showInfoPopover);
    toolBar->setItems({worldBtn, italyBarButton, centerOnRFBtn, magnLimitBtn, actionBtn,
                       settingsBarButton, infoBarButton});
}

// Order matters: eqs is set before observe and redisplayIfNewer, which read it, and
// setInitialRegion runs after the toolbar holds all its items.
void iPadDetailViewController::viewDidLoad() {
    BaseMapController::viewDidLoad();
    installDisplayModeButton();
    toolBar->setBarTintColor(named("navBarTint"));
    worldBtn->setAccessibilityLabel(core::localized("zoom out to world view"));
    if (italyBarButton) {
        italyBarButton->setAccessibilityLabel(core::localized("move map to Italy"));
    }
    actionBtn->setAccessibilityLabel(core::localized("export event list to third party apps"));
    settingsBarButton->setAccessibilityLabel(core::localized("Settings"));
    infoBarButton->setAccessibilityLabel(core::localized("about this app"));
    eqs = storeToShow();
    observe();
    const auto language = core::PlatformSettings::current().preferredLanguages;
    // Only the first two letters count. For example, "fr-CA" gives "fr" and loads
    // "riridodori-title-ipad-fr-ios11"; an empty language list gives an empty prefix and no
    // artwork.
    const std::string prefix = language.empty() ? std::string() : language.front().substr(0, 2);
    if (prefix == "fr" || prefix == "el" || prefix == "zh") {
        if (auto artwork = graphics::Image::named("riridodori-title-ipad-" + prefix + "-ios11")) {
            title_localized->setImage(*artwork);
        }
    }
    setInitialRegion();
    setUpMagnitudeControl();
    const auto bounds = view()->bounds();
    // The spinner starts only when the view is portrait or square; quakesLoadEndNotification and a
    // landscape rotation stop it.
    if (bounds.width() <= bounds.height()) {
        activityIndicator->startAnimating();
    }
    mapView->setShowsCompass(false);
    installSearchButton();
    redisplayIfNewer();
}

void iPadDetailViewController::setUpMagnitudeControl() {
    styleMagnitudeControl(*magnitudeControl);
    // A stored value beyond the three segments selects none rather than a wrong one.
    const auto stored = defaults->integer(kFilterKey);
    // For example, a stored 7 or -1 selects segment 0, the one that shows every event.
    magnitudeControl->setSelectedSegmentIndex(stored >= 0 && stored <= 2 ? static_cast<int>(stored)
                                                                         : 0);
    // The bar places its item's control in the row; only the size is the control's.
    magnitudeControl->setFrame({0, 0, 130, 30});
    sendMagnitudeChanges(*magnitudeControl, std::weak_ptr<iPadDetailViewController>(detailSelf()));
}

// Each observer does nothing once the screen is gone. Its token is kept in observers_ for the
// screen's life. Quake and tsunami loads share one progress line, but only the quake load end adds
// a second observer that redraws the events.
void iPadDetailViewController::observe() {
    using Self = iPadDetailViewController;
    std::weak_ptr<iPadDetailViewController> weak = detailSelf();
    // Captures weak and nc by reference, which is only valid while observe runs; each registered
    // closure copies weak and body instead.
    auto add = [&](const char* name, auto body) {
        observers_.push_back(nc.addObserver(name, [weak, body](const core::Notification& n) {
            if (auto screen = weak.lock()) {
                body(*screen, n);
            }
        }));
    };
    auto show = [](Self& screen, const core::Notification&) { screen.showProgress(); };
    auto update = [](Self& screen, const core::Notification& n) { screen.updateProgress(n); };
    auto hide = [](Self& screen, const core::Notification&) { screen.hideProgress(); };
    add(LOADSTART_NOTIFICATION, show);
    add(TSUNLOADSTART_NOTIFICATION, show);
    add(LOADPROGRESS_NOTIFICATION, update);
    add(TSUNLOADPROGRESS_NOTIFICATION, update);
    add(LOADEND_NOTIFICATION, hide);
    add(TSUNLOADEND_NOTIFICATION, hide);
    add(LOADEND_NOTIFICATION,
        [](Self& screen, const core::Notification& n) { screen.quakesLoadEndNotification(n); });
    add(core::kApplicationDidBecomeActiveNotification,
        [](Self& screen, const core::Notification& n) { screen.appIsActiveNotification(n); });
}

// With a region-format country, the map centres there without animation and its button takes the
// country's look. Otherwise the map opens on the world and that button leaves the toolbar.
void iPadDetailViewController::setInitialRegion() {
    if (const auto country = regionFormatCountry()) {
        centerOnRegionFormat(false);
        styleRegionFormatButton(*centerOnRFBtn, *country);
        return;
    }
    centerOnWorld(false);
    auto items = toolBar->items();
    std::erase(items, centerOnRFBtn);
    toolBar->setItems(items);
}

void iPadDetailViewController::viewDidAppear(bool animated) {
    BaseMapController::viewDidAppear(animated);
    // The first appearance only sets the flag; each later one restarts the bulletin marker's
    // pulse, if a bulletin is shown.
    if (!once) {
        once = true;
    } else if (cachedTsunamiAnnotationView) {
        cachedTsunamiAnnotationView->reStart();
    }
}

void iPadDetailViewController::viewWillLayoutSubviews() {
    BaseMapController::viewWillLayoutSubviews();
    // Under the status bar, at the height of the master list's navigation bar, whether the
    // list stands beside the map or floats over it.
    const auto root = view();
    // Without a window the safe area is not used, and the toolbar sits at kToolbarTop.
    const double top = root->window() ? root->safeAreaInsets().top : kToolbarTop;
    auto frame = toolBar->frame();
    frame.origin.y = top;
    toolBar->setFrame(frame);
}

// Lays the bulletin marker out at once after each layout of the view, so it matches the new
// bounds.
void iPadDetailViewController::viewDidLayoutSubviews() {
    BaseMapController::viewDidLayoutSubviews();
    if (cachedTsunamiAnnotationView) {
        cachedTsunamiAnnotationView->setNeedsLayout();
        cachedTsunamiAnnotationView->layoutIfNeeded();
    }
}

// Centring ---------------------------------------------------------------------------------

void iPadDetailViewController::centerOnWorld(bool animated) {
    // Centres on the user's location when known, otherwise on 45° N 18° E, with a 180° span both
    // ways.
    const auto location = position.location();
    const platform::location::Coordinate center =
        location ? location->coordinate : platform::location::Coordinate{45.0, 18.0};
    mapView->setRegion({center, {180.0, 180.0}}, animated);
}

void iPadDetailViewController::centerOnRegionFormat(bool animated) {
    // Without a region-format area the map stays where it is.
    if (const auto area = regionFormatArea()) {
        mapView->setRegion(mapView->regionThatFits(*area), animated);
    }
}

// Taps animate; an empty sender moves the map without animation.
void iPadDetailViewController::centerOnWorld(const std::any& sender) {
    centerOnWorld(sender.has_value());
}

void iPadDetailViewController::centerOnItaly(const std::any& sender) {
    // Italy: centred at 42° N 12.5244° E with an 11° span.
    mapView->setRegion({{42.0, 12.5244}, {11.0, 11.0}}, sender.has_value());
}

void iPadDetailViewController::centerOnRegionFormat(const std::any& sender) {
    centerOnRegionFormat(sender.has_value());
}

// Events -------------------------------------------------------------------------------------

void iPadDetailViewController::filterValueChanged(ui::SegmentedControl& sender) {
    filterChanged(sender.selectedSegmentIndex());
}

void iPadDetailViewController::filterChanged(int segment) {
    // Stores the segment, then redraws the markers under the new threshold. It posts
    // FILTER_DID_CHANGE with this screen as the object.
    defaults->set(kFilterKey, static_cast<std::int64_t>(segment));
    removeShownEvents();
    addEventAnnotations();
    nc.post(FILTER_DID_CHANGE_NOTIFICATION, std::any(detailSelf()));
}

// Takes the markers off the map but leaves eventAnnotations_ as it is; redisplayIfNewer clears the
// vector itself.
void iPadDetailViewController::removeShownEvents() {
    if (!eventAnnotations_.empty()) {
        mapView->removeAnnotations({eventAnnotations_.begin(), eventAnnotations_.end()});
    }
}

void iPadDetailViewController::addEventAnnotations() {
    // Export turns on whenever markers are added, even before any list has arrived.
    actionBtn->setEnabled(true);
    if (displayQuakeEvents) {
        addShownEventAnnotations(*mapView, *displayQuakeEvents, eventAnnotations_,
                                 tabletFilterThreshold(defaults->integer(kFilterKey)));
    }
}

// Does nothing without a store or when storeHasNewerEvents says the shown list is current. The
// second argument tells it whether any list is shown yet. The swap runs on a later main-queue
// turn: old markers off, vector cleared, the store's list and refresh time taken, new markers
// added.
void iPadDetailViewController::redisplayIfNewer() {
    if (!eqs ||
        !storeHasNewerEvents(*eqs, displayQuakeEvents != nullptr, displayQuakeEvents_lastRefresh)) {
        return;
    }
    onMain([](BaseMapController& screen) {
        auto& self = static_cast<iPadDetailViewController&>(screen);
        self.removeShownEvents();
        self.eventAnnotations_.clear();
        self.displayQuakeEvents = self.eqs->events();
        self.displayQuakeEvents_lastRefresh = self.eqs->lastRefresh();
        self.addEventAnnotations();
    });
}

void iPadDetailViewController::quakesLoadEndNotification(const core::Notification&) {
    // Order at each quake load end: spinner off, newer events, then a pending push, then the
    // search area.
    activityIndicator->stopAnimating();
    redisplayIfNewer();
    showPendingPushedEvent();
    zoomToSearchArea();
}

void iPadDetailViewController::clearTheWayToShow() {
    // The master list is closed only when it floats over the map. The bulletin marker is always
    // let go here.
    if (auto split = splitViewController();
        split && split->displayMode() == ui::SplitDisplayMode::oneOverSecondary) {
        hideMasterOverlay();
    }
    cachedTsunamiAnnotationView.reset();
}

void iPadDetailViewController::showOnMap(const std::shared_ptr<const INGVEvent>& event) {
    if (!event) {
        return;
    }
    clearTheWayToShow();
    // Wide-region events get a 4° span, the others 0.7°, set without animation.
    const double span = event->needsWideRegion() ? 4.0 : 0.7;
    mapView->setRegion({event->coordinate, {span, span}}, false);
    for (const auto& annotation : eventAnnotations_) {
        // Markers are matched by pointer identity with the record, not by eventID, so a separately
        // loaded copy of an event gets a marker of its own.
        if (annotation->record() == event) {
            mapView->selectAnnotation(annotation, false);
            return;
        }
    }
    // An event from elsewhere (a push) joins the map so that it can be selected.
    auto added = std::make_shared<EventAnnotation>(event);
    eventAnnotations_.push_back(added);
    mapView->addAnnotation(added);
    mapView->selectAnnotation(added, false);
}

void iPadDetailViewController::showOnMap(const std::shared_ptr<const TsunamiStatement>& bulletin) {
    if (!bulletin) {
        return;
    }
    clearTheWayToShow();
    // A 50° span. The previous bulletin marker is removed first, so at most one stands on the map.
    mapView->setRegion({bulletin->coordinate, {50.0, 50.0}}, false);
    if (cachedTsunamiAnnotation) {
        mapView->removeAnnotation(cachedTsunamiAnnotation);
    }
    cachedTsunamiAnnotation = std::make_shared<TsunamiAnnotation>(bulletin);
    mapView->addAnnotation(cachedTsunamiAnnotation);
    mapView->selectAnnotation(cachedTsunamiAnnotation, false);
}

void iPadDetailViewController::deselectCurrentAnnotation() {
    const auto selected = mapView->selectedAnnotations();
    if (selected.empty()) {
        return;
    }
    // Only the last selected marker is deselected. Event markers stay on the map, while a bulletin
    // marker is removed with both cached references.
    const auto last = selected.back();
    mapView->deselectAnnotation(last, false);
    if (statementOf(last.get())) {
        mapView->removeAnnotation(last);
        cachedTsunamiAnnotation.reset();
        cachedTsunamiAnnotationView.reset();
    }
}

// Split view ---------------------------------------------------------------------------------

void iPadDetailViewController::installDisplayModeButton() {
    // Without a split view there is no toggle. Otherwise this screen becomes the split view's
    // delegate, and its toggle forwards each tap to the split view's own display-mode item.
    auto split = splitViewController();
    if (!split) {
        return;
    }
    split->setDelegate(std::static_pointer_cast<ui::SplitViewControllerDelegate>(detailSelf()));
    auto modeItem = split->displayModeButtonItem();
    if (!modeItem) {
        return;
    }
    // Our own picture, acting through the split view's item.
    std::weak_ptr<ui::BarButtonItem> weakMode = modeItem;
    auto picture = graphics::Image::named("noun_957199-ipad");
    auto action = [weakMode](ui::BarButtonItem&) {
        if (auto mode = weakMode.lock()) {
            mode->tap();
        }
    };
    // Uses the picture when the image exists, otherwise the text "Toggle Sidebar".
    toggleDisplayModeButton =
        picture
            ? std::make_shared<ui::BarButtonItem>(*picture, ui::BarButtonItemStyle::plain,
                                                  std::move(action))
            : std::make_shared<ui::BarButtonItem>(std::string("Toggle Sidebar"),
                                                  ui::BarButtonItemStyle::plain, std::move(action));
    toggleDisplayModeButton->setAccessibilityLabel(std::string("Toggle Sidebar"));
    // Places the toggle for the split view's current mode at once, before any mode change arrives.
    willChangeTo(*split, split->displayMode());
}

void iPadDetailViewController::willChangeTo(ui::SplitViewController&, ui::SplitDisplayMode mode) {
    // A list floating over the map would cover the open bubble's event.
    if (mode == ui::SplitDisplayMode::oneOverSecondary && mapView) {
        deselectCurrentAnnotation();
    }
    if (!toolBar || !toggleDisplayModeButton) {
        return;
    }
    // The toggle shows while the master list is hidden or floats over the map.
    const bool shows = mode == ui::SplitDisplayMode::secondaryOnly ||
                       mode == ui::SplitDisplayMode::oneOverSecondary;
    // Rebuilds the items with the toggle first when it shows, followed by every other item with
    // the toggle filtered out. Repeated calls therefore never duplicate it. For example,
    // secondaryOnly gives [toggle, world, …], and any other mode but oneOverSecondary drops the
    // toggle.
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    items.reserve(toolBar->items().size() + 1);
    if (shows) {
        items.push_back(toggleDisplayModeButton);
    }
    std::copy_if(toolBar->items().begin(), toolBar->items().end(), std::back_inserter(items),
                 [this](const auto& item) { return item != toggleDisplayModeButton; });
    toolBar->setItems(items);
}

void iPadDetailViewController::hideMasterOverlay() {
    // As if the toggle were tapped: the split view keeps its automatic mode for the next turn.
    if (toggleDisplayModeButton) {
        // Without an installed toggle nothing closes.
        toggleDisplayModeButton->tap();
    }
}

// Popovers and rotation -----------------------------------------------------------------------

void iPadDetailViewController::showSettingsPopover(const std::any&) {
    performToolbarSegue(kSettingsPopoverSegue, settingsBarButton);
}

void iPadDetailViewController::showInfoPopover(const std::any&) {
    performToolbarSegue(kInfoPopoverSegue, infoBarButton);
}

void iPadDetailViewController::performToolbarSegue(ui::Segue<> segue,
                                                   const std::shared_ptr<ui::BarButtonItem>& item) {
    // The bar button travels as the sender, wrapped in std::any.
    performSegue(segue, std::any(item));
}

std::shared_ptr<GenericEventListController> iPadDetailViewController::masterList() const {
    const auto split = splitViewController();
    const auto navigation =
        split && !split->viewControllers().empty()
            ? std::dynamic_pointer_cast<ui::NavigationController>(split->viewControllers().front())
            : nullptr;
    return navigation ? std::dynamic_pointer_cast<GenericEventListController>(
                            navigation->topViewController())
                      : nullptr;
}

void iPadDetailViewController::willRotateToInterfaceOrientation(
    ui::InterfaceOrientation orientation, double) {
    if (auto master = masterList()) {
        // With a master list: landscape always stops the spinner, and portrait runs it only while
        // the list is reloading.
        if (ui::isLandscape(orientation) || !master->reloading) {
            activityIndicator->stopAnimating();
        } else {
            activityIndicator->startAnimating();
        }
    }
    if (presentedViewController()) {
        // A bubble goes with its marker's selection: a marker left selected would not open
        // it again when tapped.
        deselectCurrentAnnotation();
        // Checked again because closing the bubble through deselection may already have dismissed
        // the presented screen.
        if (presentedViewController()) {
            dismiss(true);
        }
    }
}

// Export and browser ---------------------------------------------------------------------------

void iPadDetailViewController::shareKml(const std::any&) {
    // Without a store nothing is exported. The current docController goes in, and a new one
    // replaces it only when shareEventsKml returns one.
    if (!eqs) {
        return;
    }
    if (auto controller = shareEventsKml(
            *eqs, view(),
            std::static_pointer_cast<components::DocumentInteractionDelegate>(detailSelf()), *this,
            actionBtn, docController)) {
        docController = std::move(controller);
    }
}

std::shared_ptr<ui::ViewController>
iPadDetailViewController::documentInteractionControllerViewControllerForPreview(
    components::DocumentInteractionController&) {
    // Previews are presented from this screen.
    return shared_from_this();
}

void iPadDetailViewController::documentInteractionControllerDidEndPreview(
    components::DocumentInteractionController& controller) {
    // Removes the exported file once its preview ends.
    removeExportedFile(controller);
}

void iPadDetailViewController::documentInteractionControllerDidDismissOpenInMenu(
    components::DocumentInteractionController&) {
    // Releases the controller when its open-in menu closes.
    docController.reset();
}

void iPadDetailViewController::documentInteractionControllerDidEndOpening(
    components::DocumentInteractionController& controller, bool opened) {
    if (!opened) {
        // Reports only a failed opening; a successful one needs nothing more.
        reportUnopenedExport(controller, *this);
    }
}

void iPadDetailViewController::presentWebBrowser(const std::string& urlString) {
    // A form sheet tinted with the popover colours named here. This screen is the delegate, so
    // failed loads come back to webBrowserDidFailToLoad.
    InAppBrowserStyle style;
    style.tint = "popoverNavTint";
    style.barTint = "popoverNavBarTint";
    style.presentation = ui::ModalPresentationStyle::formSheet;
    presentInAppBrowser(*this, urlString,
                        std::static_pointer_cast<components::WebBrowserDelegate>(detailSelf()),
                        browserConfiguration, style);
}

void iPadDetailViewController::webBrowserDidFailToLoad(components::WebBrowser&,
                                                       const std::optional<core::URL>&,
                                                       const std::optional<core::Error>& error) {
    // A failure without an error shows nothing.
    if (error) {
        showError(*error);
    }
}

}  // namespace riri
