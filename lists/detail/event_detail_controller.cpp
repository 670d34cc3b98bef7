/*
 * Drives one event's map screen. A request fills in the event, its neighbours and the flags.
 * loadView builds the map, the place strip, the floating buttons and the detail pages; viewDidLoad
 * styles them, fetches the locality, zooms to the event and moves the pages into a pull-down
 * panel. Zooming keeps the last chosen map rect in zoomedRect_, so each layout pass can show it
 * again with insets for a panel that sits beside the map. Annotations are added only once per
 * record, through shownRecords_. Timers, geocoder answers, button targets and notification
 * observers all capture the screen weakly.
 */
#include "lists/detail/event_detail_controller.hpp"

#include "app/toast_on_main.hpp"
#include "app/wms_tile_overlay.hpp"
#include "lists/detail/detail_page_view_controller.hpp"
#include "lists/event_cell.hpp"
#include "maps/annotations/epicentre_annotation_view.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "model/ui/event_row_labels.hpp"
#include "model/ui/image_operations.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/window.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;
namespace components = platform::components;

namespace {

// The panel is 190 points high. An open centre of 95 puts it from 0 to 190, and a closed centre of
// -69 spans -164 to 26, which leaves a 26-point edge in view.
constexpr double kPanelHeight = 190;
constexpr double kPanelOpenY = 95;
constexpr double kPanelClosedY = -69;
// The delay, in seconds, before the panel is opened on appearing and on becoming active.
constexpr double kPullDelay = 0.2;
constexpr double kDetailHeight = 150;
constexpr double kPlaceStripHeight = 64;
constexpr double kFlagX = 12;
constexpr double kPlaceTextX = 36;
constexpr double kPlaceTextRight = 12;
/// Where the map's buttons stand on an upright phone: their centre, and the spinner's below.
constexpr double kHoverbarCentreY = 285;
constexpr double kHoverbarRightInset = 32.5;
constexpr double kHoverbarRoomBelow = 40;
constexpr double kSpinnerBelowHoverbar = 40;

// Keys go through the platform's string table.
std::string localized(const std::string& key) {
    return core::localized(key);
}

/// A 30-point navigation-bar button with the image and its highlighted variant (the image
/// tinted white at a quarter alpha).
std::shared_ptr<ui::Button> navigationButton(const char* imageName) {
    auto button =
        std::make_shared<ui::Button>(graphics::Rect(0, 0, 30, 30), ui::ButtonType::custom);
    if (auto image = graphics::Image::named(imageName)) {
        button->setImage(*image);
        // The highlighted image is the same picture tinted white at a quarter alpha.
        button->setImage(tinted(*image, graphics::Color(1, 1, 1, 0.25)),
                         ui::controlStateHighlighted);
    }
    button->setTintColor(catalogColor("navTint"));
    return button;
}

}  // namespace

std::shared_ptr<EventDetailController> EventDetailController::create() {
    return std::make_shared<EventDetailController>();
}

void EventDetailController::receive(const EventDetailRequest& request) {
    // The fields are copied first, so that a later loadView and prepare() see this event.
    event = request.event;
    events = request.events;
    eqs = request.eqs;
    historyAllowed = request.historyAllowed;
    disablePullDown = request.disablePullDown;
    if (request.showsButtons || request.addsEventAnnotations) {
        // A committed preview: the buttons and the bar come back and the events are placed.
        loadViewIfNeeded();
        // This path always allows history, whatever the request said.
        historyAllowed = true;
        stoBtn->setHidden(false);
        popBtn->setHidden(false);
        if (auto bar = hoverbar.lock()) {
            bar->setHidden(false);
        }
        // Adding the annotations again is harmless, because addEvents skips records already
        // placed.
        addEventAnnotations();
    }
}

EventDetailController::EventDetailController()
    : shareBtn(std::make_shared<ui::Button>(ui::ButtonType::custom)),
      heatmap(std::make_shared<components::HeatMap>()),
      stoBtn(std::make_shared<ui::Button>(ui::ButtonType::custom)),
      popBtn(std::make_shared<ui::Button>(ui::ButtonType::custom)),
      nc(core::NotificationCenter::defaultCenter()) {}

EventDetailController::~EventDetailController() {
    // A late locality answer must not reach a screen that has gone.
    if (gcrev) {
        gcrev->skipCompletionBlock = true;
    }
}

std::shared_ptr<EventDetailController> EventDetailController::self() {
    return std::static_pointer_cast<EventDetailController>(shared_from_this());
}

void EventDetailController::loadView() {
    const graphics::Rect display = graphics::Screen::main().bounds;
    const double width = display.width();
    auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, width, display.height()));
    root->setBackgroundColor(graphics::Color::systemBackground());

    // The map fills the root and resizes with it; every other view is laid over it.
    auto map = std::make_shared<map::MapView>(root->bounds());
    map->setAutoresizingMask(ui::flexibleWidth | ui::flexibleHeight);
    root->addSubview(map);
    mapView = map;

    // The place strip along the bottom: flag, place text, locality.
    auto strip = std::make_shared<ui::View>(
        graphics::Rect(0, display.height() - kPlaceStripHeight, width, kPlaceStripHeight));
    strip->setBackgroundColor(catalogColor("whiteOrBlack"));
    strip->setAlpha(0.9);
    strip->setAutoresizingMask(ui::flexibleWidth | ui::flexibleTopMargin);
    // The flag, the place label and the locality label use fixed x values here; layOutOverMap
    // shifts them by the safe-area insets.
    auto flagView = std::make_shared<ui::ImageView>(graphics::Rect(kFlagX, 12, 16, 11));
    strip->addSubview(flagView);
    flag = flagView;
    auto place = std::make_shared<ui::Label>(
        graphics::Rect(kPlaceTextX, 6, width - kPlaceTextX - kPlaceTextRight, 22));
    place->setFont(graphics::Font::systemFont(16, graphics::FontWeight::semibold));
    place->setAutoresizingMask(ui::flexibleWidth);
    strip->addSubview(place);
    distretto = place;
    auto near = std::make_shared<ui::Label>(
        graphics::Rect(kPlaceTextX, 30, width - kPlaceTextX - kPlaceTextRight, 18));
    near->setFont(graphics::Font::systemFont(13));
    near->setAutoresizingMask(ui::flexibleWidth);
    strip->addSubview(near);
    locality = near;
    root->addSubview(strip);

    // These starting frames are replaced by the centres that layOutOverMap computes.
    auto bar =
        std::make_shared<components::FloatingButtonBar>(graphics::Rect(width - 55, 240, 45, 90));
    bar->setAutoresizingMask(ui::flexibleLeftMargin);
    root->addSubview(bar);
    hoverbar = bar;
    auto spinner = std::make_shared<ui::ActivityIndicator>();
    spinner->setFrame(graphics::Rect(width - 47, 310, 30, 30));
    spinner->setHidesWhenStopped(true);
    root->addSubview(spinner);
    activityIndicator = spinner;

    auto pages = std::make_shared<ui::View>(graphics::Rect(0, 0, width, kDetailHeight));
    pages->setBackgroundColor(catalogColor("navBarTint"));
    // Held by the root until the pull panel takes it when the view has loaded.
    root->addSubview(pages);
    detailView = pages;
    // This runs before setView(root). The container is only weakly held here and is kept alive by
    // the root, so embed() finds it non-null and the host's prepare() gives the pages `event`.
    embedDetailPages();

    auto titleView = std::make_shared<ui::ImageView>(graphics::Rect(0, 0, 140, 30));
    titleView->setContentMode(ui::ContentMode::scaleAspectFit);
    navigationItem().titleView = titleView;
    title_localized = titleView;

    // The storyboard's left item: back to the list.
    std::weak_ptr<EventDetailController> weak =
        std::static_pointer_cast<EventDetailController>(weak_from_this().lock());
    backItem_ = std::make_shared<ui::BarButtonItem>(localized("back"));
    backItem_->setAction([weak](ui::BarButtonItem& item) {
        if (auto screen = weak.lock()) {
            screen->back(item.shared_from_this());
        }
    });
    navigationItem().leftBarButtonItems = {backItem_};
    // The system back button is hidden so that only this item pops the screen.
    navigationItem().hidesBackButton = true;
    setView(root);
}

void EventDetailController::embedDetailPages() {
    DetailPageViewController::embed(*this, DetailPageViewController::kPhoneScene,
                                    detailView.lock());
}

void EventDetailController::prepare(ui::StoryboardSegue& segue, const std::any&) {
    DetailPageViewController::prepareEmbed(segue, event);
}

void EventDetailController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto weak = std::weak_ptr<EventDetailController>(self());
    auto map = mapView.lock();
    if (map) {
        map->setDelegate(std::weak_ptr<map::MapViewDelegate>(self()));
    }

    // Bar appearance.
    if (ui::Application::shared().isSystemVersionAtLeast(15)) {
        ui::NavigationBarAppearance appearance;
        appearance.configureWithOpaqueBackground();
        appearance.backgroundColor = catalogColor("navBarTint");
        appearance.titleTextAttributes.foregroundColor = catalogColor("navTint");
        navigationItem().standardAppearance = appearance;
        navigationItem().scrollEdgeAppearance = appearance;
    }

    // Place labels, for the eye and for VoiceOver.
    auto place = distretto.lock();
    auto near = locality.lock();
    if (place) {
        // The place label's spoken language follows the event's agency.
        place->setAccessibilityLanguage(EventCell::placeLanguageCode(event->agency));
        place->setTextColor(catalogColor("themedLabel"));
        place->setAccessibilityLabel(EventCell::formatPlaceName(event->distretto));
    }
    if (near) {
        // The locality is spoken in Italian for an "ingv" event that has a geocode, in English for
        // other geocoded events, and with no set language when there is no geocode. Only the
        // "ingv" case gets a formatted spoken label.
        const bool ingv = event->agency == "ingv";
        if (event->geocode) {
            near->setAccessibilityLanguage(std::string(ingv ? "it" : "en"));
        } else {
            near->setAccessibilityLanguage(std::nullopt);
        }
        near->setTextColor(catalogColor("darkLabel"));
        near->setAccessibilityLabel(
            ingv && event->geocode ? EventCell::formatPlaceName(*event->geocode) : std::nullopt);
    }

    // Floating bar buttons.
    popBtn->setFrame(graphics::Rect(0, 0, 45, 45));
    popBtn->setImage(graphics::Image::named("noun-people-71659"));
    popBtn->setImage(graphics::Image::named("noun-people-71659-inverted"),
                     ui::controlStateSelected);
    popBtn->addTarget(
        weak,
        [weak](ui::Control& sender) {
            if (auto screen = weak.lock()) {
                screen->togglePopLayer(sender.shared_from_this());
            }
        },
        ui::controlEventTouchUpInside);
    // The button starts out matching popLayerEnabled.
    popBtn->setSelected(popLayerEnabled);
    popBtn->setAccessibilityLabel(localized("enable population density layer"));

    stoBtn->setAccessibilityLabel(localized("show past events nearby"));
    stoBtn->addTarget(
        weak,
        [weak](ui::Control& sender) {
            if (auto screen = weak.lock()) {
                screen->storico(sender.shared_from_this());
            }
        },
        ui::controlEventTouchUpInside);
    stoBtn->setFrame(graphics::Rect(0, 0, 45, 45));
    if (auto memories = graphics::Image::named("noun_memories_1267575")) {
        stoBtn->setImage(*memories);
        // The selected image keeps its tint because it is drawn in original rendering mode.
        if (auto selected = tinted(*memories, catalogColor("buttonSelectedTint"))) {
            stoBtn->setImage(
                selected->withRenderingMode(graphics::ImageRenderingMode::alwaysOriginal),
                ui::controlStateSelected);
        }
    }

    if (auto bar = hoverbar.lock()) {
        bar->setTintColor(catalogColor("lightLabelSecondary"));
        bar->setAlpha(0.85);
        bar->setItems({std::make_shared<ui::BarButtonItem>(popBtn),
                       std::make_shared<ui::BarButtonItem>(stoBtn)});
        // The bar is drawn at three quarters of its size; layOutOverMap scales its height by the
        // same 0.75.
        bar->setTransform(graphics::AffineTransform::scale(0.75, 0.75));
    }
    if (auto spinner = activityIndicator.lock()) {
        spinner->setColor(catalogColor("lightLabelSecondary"));
    }

    // This must run before officialPageItem is used below, because it creates that item.
    setUpNavigationItems();

    // Title picture for the languages whose title is drawn.
    const auto languages = core::PlatformSettings::current().preferredLanguages;
    if (!languages.empty()) {
        // Only the first two letters of the first preferred language count, so "fr-CA" is treated
        // as "fr". Any other language keeps an empty title image.
        const std::string language = languages.front().substr(0, 2);
        const char* titleImage = language == "fr"   ? "riridodori-title-fr-ios11"
                                 : language == "el" ? "riridodori-title-el-ios11"
                                 : language == "zh" ? "riridodori-title-zh-ios11"
                                                    : nullptr;
        if (titleImage != nullptr) {
            if (auto title = title_localized.lock()) {
                title->setImage(graphics::Image::named(titleImage));
            }
        }
    }

    if (near) {
        near->setText("");
    }
    // The official-page button works only when the event has a link.
    officialPageItem->setEnabled(event->link.has_value());

    // No panel exists yet, so this first zoom uses no insets. Its rect is kept in zoomedRect_ for
    // layout to replay.
    zoomToEvent(*event);

    // The geocoder must exist before lookUpLocality, and the destructor uses it to silence a late
    // answer.
    gcrev = std::make_shared<MyCLGeocoder>();
    // A missing or empty geocode starts a reverse lookup; otherwise the stored text is shown at
    // once.
    if (!event->geocode || event->geocode->empty()) {
        lookUpLocality();
    } else {
        localityText = event->geocode->str();
        if (near) {
            near->setText(localityText);
        }
    }

    if (map) {
        map->setRotateEnabled(false);
    }
    addEventAnnotations();
    if (place) {
        place->setText(event->distretto);
    }

    // The pull panel, its whole height the handle.
    const double width = graphics::Screen::main().bounds.width();
    pullDownView = std::make_shared<StyledPullPanel>(graphics::Rect(0, 0, width, kPanelHeight));
    pullDownView->setDelegate(std::weak_ptr<components::PullPanelDelegate>(self()));
    if (auto pages = detailView.lock()) {
        // The pages leave the root for the panel, at its top-left corner and at full screen width.
        pages->removeFromSuperview();
        pullDownView->addSubview(pages);
        graphics::Rect frame = pages->frame();
        frame.origin = {0, 0};
        frame.size.width = width;
        pages->setFrame(frame);
        pages->setAutoresizingMask(ui::flexibleWidth);
    }
    pullDownView->setAlpha(0.95);
    pullDownView->setOpenedCenter({width / 2, kPanelOpenY});
    pullDownView->setClosedCenter({width / 2, kPanelClosedY});
    // The panel starts closed, with the centre at -69 points.
    pullDownView->setCenter({width / 2, kPanelClosedY});
    pullDownView->animate = true;
    auto handle = pullDownView->handleView();
    handle->setBackgroundColor(graphics::Color::clear());
    // The whole panel: the pages in front of it keep their horizontal drags and taps, and
    // the panel follows the vertical drags they leave.
    handle->setFrame(graphics::Rect(0, 0, width, kPanelHeight));
    handle->setAutoresizingMask(ui::flexibleWidth);
    // Its width and place are set at each layout.
    view()->addSubview(pullDownView);

    if (event->geocode_cc) {
        if (auto flagView = flag.lock()) {
            flagView->setImage(
                graphics::Image::named(core::asciiLowercased(event->geocode_cc->str() + ".png")));
            flagView->layer().borderColor = catalogColor("lightLabelSecondary");
            flagView->layer().borderWidth = 0.5;
        }
    }

    // Both observers react to the app becoming active: the first reopens the panel after the
    // delay, and the second restarts the epicentre pulse.
    observers_.push_back(nc.addObserver(core::kApplicationDidBecomeActiveNotification,
                                        [weak](const core::Notification&) {
                                            if (auto screen = weak.lock()) {
                                                screen->pullItDown({});
                                            }
                                        }));
    observers_.push_back(nc.addObserver(core::kApplicationDidBecomeActiveNotification,
                                        [weak](const core::Notification&) {
                                            if (auto screen = weak.lock()) {
                                                screen->reAnimate({});
                                            }
                                        }));

    // When pull-down is disabled, the panel is opened at once with no animation.
    if (disablePullDown) {
        pullDownView->setOpened(true, false);
    }
}

void EventDetailController::setUpNavigationItems() {
    auto weak = std::weak_ptr<EventDetailController>(self());
    // Replaces the button made in the constructor with a styled one.
    shareBtn = navigationButton("noun_1058861");
    shareBtn->addTarget(
        weak,
        [weak](ui::Control& sender) {
            if (auto screen = weak.lock()) {
                screen->share(sender.shared_from_this());
            }
        },
        ui::controlEventTouchUpInside);
    shareItem = std::make_shared<ui::BarButtonItem>(shareBtn);
    shareItem->setAccessibilityLabel(localized("share event details"));
    shareBtn->setAccessibilityHint(localized("share event with other apps"));

    auto official = navigationButton("noun_642740");
    official->addTarget(
        weak,
        [weak](ui::Control& sender) {
            if (auto screen = weak.lock()) {
                screen->openExternalLinkAction(sender.shared_from_this());
            }
        },
        ui::controlEventTouchUpInside);
    officialPageItem = std::make_shared<ui::BarButtonItem>(official);
    officialPageItem->setAccessibilityLabel(localized("webpage for event"));
    official->setAccessibilityHint(localized("open event source official webpage"));
    // The first right item is the outermost.
    navigationItem().rightBarButtonItems = {shareItem, officialPageItem};

    // The felt-area button is added beside the back item only when the event has launchMap set.
    if (event->launchMap) {
        auto felt = navigationButton("noun_1429619");
        felt->addTarget(
            weak,
            [weak](ui::Control& sender) {
                if (auto screen = weak.lock()) {
                    screen->launchMap(sender.shared_from_this());
                }
            },
            ui::controlEventTouchUpInside);
        launchBarBtn = std::make_shared<ui::BarButtonItem>(felt);
        launchBarBtn->setAccessibilityLabel(localized("map of felt area"));
        felt->setAccessibilityHint(localized("map of felt area"));
        navigationItem().leftBarButtonItems = {backItem_, launchBarBtn};
    }
}

void EventDetailController::lookUpLocality() {
    auto weak = std::weak_ptr<EventDetailController>(self());
    // The answer goes through a weak pointer, so a closed screen is skipped.
    MyCLGeocoder::lookUpPlacemark(gcrev, event->coordinate, [weak](auto placemark, auto error) {
        if (auto screen = weak.lock()) {
            screen->applyPlacemark(placemark, error);
        }
    });
}

void EventDetailController::applyPlacemark(
    const std::optional<platform::location::Placemark>& placemark,
    const std::optional<core::Error>& error) {
    // When showLocality reports nothing shown, the zoom stays as it is.
    if (!MyCLGeocoder::showLocality(placemark, error, localityText, currentPlacemark, locality)) {
        return;
    }
    // After a placemark is shown, every later zoom uses the wide rule.
    needsWide = true;
    if (auto map = mapView.lock()) {
        showMapRect(placemarkSquare(map::mapPointForCoordinate(event->coordinate)), true);
    }
}

bool EventDetailController::inCloseZoomArea(platform::location::Coordinate coordinate) {
    // A rectangular latitude and longitude box: for example, latitude 40 and longitude 10 fall
    // inside it, so such an event gets the close zoom.
    return coordinate.latitude >= 34.66 && coordinate.latitude <= 49.45 &&
           coordinate.longitude >= 1.1 && coordinate.longitude <= 21.62;
}

bool EventDetailController::wideRuleHolds() const {
    // This is the same rule that zoomToEvent applies inline.
    return needsWide || !inCloseZoomArea(event->coordinate);
}

map::MapRect EventDetailController::closeSquare(map::MapPoint point) {
    // A 650,000-unit square centred on the point across, with the point three quarters of the way
    // down (487,500 / 650,000).
    return {{point.x - 325000, point.y - 487500}, {650000, 650000}};
}

map::MapRect EventDetailController::wideSquare(map::MapPoint point) {
    // A 5,000,000-unit square centred across, with the point 65% of the way down (3,250,000 /
    // 5,000,000).
    return {{point.x - 2500000, point.y - 3250000}, {5000000, 5000000}};
}

map::MapRect EventDetailController::placemarkSquare(map::MapPoint point) {
    // The same size as the wide square, but with the point 80% of the way down (4,000,000 /
    // 5,000,000).
    return {{point.x - 2500000, point.y - 4000000}, {5000000, 5000000}};
}

map::MapRect EventDetailController::historySquare(map::MapPoint point) {
    // A 1,300,000-unit square with the point likewise 80% of the way down (1,040,000 / 1,300,000).
    return {{point.x - 650000, point.y - 1040000}, {1300000, 1300000}};
}

void EventDetailController::zoomToEvent(const INGVEvent& shown) {
    auto map = mapView.lock();
    if (!map) {
        return;
    }
    const map::MapPoint point = map::mapPointForCoordinate(shown.coordinate);
    const bool wide = needsWide || !inCloseZoomArea(shown.coordinate);
    showMapRect(wide ? wideSquare(point) : closeSquare(point), true);
}

void EventDetailController::showMapRect(const map::MapRect& rect, bool animated) {
    // The rect is kept even when the map is gone, so a later layout can show it again.
    zoomedRect_ = rect;
    auto map = mapView.lock();
    if (!map) {
        return;
    }
    // When the panel stands beside the map, the insets keep the rect clear of the panel and of the
    // strip.
    if (panelAside_ && pullDownView) {
        map->setVisibleMapRect(rect, panelCover(), animated);
    } else {
        map->setVisibleMapRect(rect, animated);
    }
}

graphics::EdgeInsets EventDetailController::panelCover() const {
    if (!panelAside_ || !pullDownView) {
        return {};
    }
    // The place strip covers the map's foot, where the zoom rules put the event low.
    return {0, pullDownView->frame().maxX(), kPlaceStripHeight, 0};
}

void EventDetailController::addEvents(const std::vector<std::shared_ptr<const INGVEvent>>& shown) {
    auto map = mapView.lock();
    if (!map) {
        return;
    }
    std::vector<std::shared_ptr<const INGVEvent>> added;
    added.reserve(shown.size());
    // Only records that are non-null and not yet in shownRecords_ are annotated; each one is
    // stored with the count at the time it was added.
    shownRecords_.reserve(shownRecords_.size() + shown.size());
    for (const auto& record : shown) {
        // A record is placed once, as the map keeps one annotation per object; an index, as
        // a list of 50,000 checked against itself one by one took half a second.
        if (record && shownRecords_.insert(record.get(), shownRecords_.size())) {
            added.push_back(record);
        }
    }
    // The detail's annotations live and go with it.
    map->addAnnotations(recordAnnotations<const INGVEvent>(added));
}

void EventDetailController::addEventAnnotations() {
    // The event itself goes first, so it is indexed before its neighbours.
    addEvents({event});
    if (events) {
        addEvents(*events);
    }
    // The bar stays hidden until a committed preview's receive() shows it.
    if (!historyAllowed) {
        if (auto bar = hoverbar.lock()) {
            bar->setHidden(true);
        }
    }
}

void EventDetailController::reAnimatePulse() {
    if (!pulsingAnnotation) {
        return;
    }
    // The cached halo is detached and cleared before haloLayer() is called, and what it returns is
    // then added to the annotation's root layer.
    if (pulsingAnnotation->_haloLayer) {
        pulsingAnnotation->_haloLayer->removeFromSuperlayer();
    }
    pulsingAnnotation->_haloLayer.reset();
    pulsingAnnotation->rootLayer()->addSublayer(pulsingAnnotation->haloLayer());
}

std::shared_ptr<map::AnnotationView> EventDetailController::viewForAnnotation(
    map::MapView& map, const std::shared_ptr<map::Annotation>& annotation) {
    // The annotation views come from the shared epicentre helper, which is also given
    // pulsingAnnotation.
    return epicentreAnnotationView(map, annotation, event, pulsingAnnotation);
}

std::shared_ptr<map::OverlayRenderer> EventDetailController::rendererForOverlay(
    map::MapView&, const std::shared_ptr<map::Overlay>& overlay) {
    // A tile overlay gets a tile renderer, with the population overlay's own alpha; a heat map
    // gets its renderer. Any other overlay is drawn as a polyline.
    if (auto tiles = std::dynamic_pointer_cast<map::TileOverlay>(overlay)) {
        auto renderer = std::make_shared<map::TileOverlayRenderer>(overlay);
        if (auto population = std::dynamic_pointer_cast<WMSTileOverlay>(overlay)) {
            renderer->setAlpha(population->alpha());
        }
        return renderer;
    }
    if (auto felt = std::dynamic_pointer_cast<components::HeatMap>(overlay)) {
        return std::make_shared<components::HeatMapRenderer>(felt);
    }
    return std::make_shared<map::PolylineRenderer>(overlay);
}

void EventDetailController::pullPanelDidChangeState(components::PullPanel&, bool opened) {
    if (!pullDownView) {
        return;
    }
    // The panel's styling follows its open or closed state.
    if (opened) {
        pullDownView->setUp();
    } else {
        pullDownView->setDown();
    }
}

void EventDetailController::togglePopulationLayer() {
    // Without eqs there is no population overlay, so the toggle does nothing and the flag stays
    // unchanged.
    if (!eqs) {
        return;
    }
    auto map = mapView.lock();
    if (!map) {
        return;
    }
    if (popLayerEnabled) {
        map->removeOverlay(eqs->populationOverlay());
        popBtn->setSelected(false);
    } else {
        map->addOverlay(eqs->populationOverlay(), map::OverlayLevel::aboveRoads);
        // The map is set again to its own visible rect, with animation, right after the overlay is
        // added.
        map->setVisibleMapRect(map->visibleMapRect(), true);
        popBtn->setSelected(true);
        showToastMessageOnMain(localized("population density layer enabled"));
    }
    // The flag flips only after a map was found.
    popLayerEnabled = !popLayerEnabled;
}

void EventDetailController::togglePopLayer(const std::any&) {
    togglePopulationLayer();
}

void EventDetailController::openExternalLinkAction(const std::any&) {
    if (event->link) {
        openExternalLink(*event->link);
    }
}

void EventDetailController::launchMap(const std::any& sender) {
    std::shared_ptr<ui::View> anchor;
    // The anchor is taken from a sender holding either a View or a Control pointer; any other
    // sender leaves it null.
    if (const auto* control = std::any_cast<std::shared_ptr<ui::View>>(&sender)) {
        anchor = *control;
    } else if (const auto* button = std::any_cast<std::shared_ptr<ui::Control>>(&sender)) {
        anchor = *button;
    }
    toggleFeltMap(anchor);
}

void EventDetailController::back(const std::any&) {
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void EventDetailController::pullItDown(const std::any&) {
    auto weak = std::weak_ptr<EventDetailController>(self());
    // The opening waits 0.2 seconds on the main queue and is skipped if the screen has gone.
    core::MainQueue::shared().asyncAfter(kPullDelay, [weak] {
        if (auto screen = weak.lock()) {
            screen->openDetailData(screen->pullDownView);
        }
    });
}

void EventDetailController::reAnimate(const std::any&) {
    reAnimatePulse();
}

void EventDetailController::openDetailData(const std::any& object) {
    const auto* panel = std::any_cast<std::shared_ptr<StyledPullPanel>>(&object);
    // Only an any holding this screen's own non-null panel opens it; anything else is ignored.
    if (panel != nullptr && *panel && *panel == pullDownView) {
        pullDownView->setOpened(true, true);
    }
}

void EventDetailController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, true);
    }
    // Each appearance schedules the panel to open again.
    pullItDown({});
    ViewController::viewWillAppear(animated);
}

void EventDetailController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    layOutOverMap();
}

void EventDetailController::layOutOverMap() {
    if (!pullDownView) {
        return;
    }
    const graphics::Rect bounds = view()->bounds();
    const graphics::EdgeInsets safe = view()->safeAreaInsets();
    // The window's bounds are used when there is a window, and the main screen's bounds otherwise.
    const auto window = view()->window();
    const graphics::Rect screen = window ? window->bounds() : graphics::Screen::main().bounds;
    // A phone on its side: the panel keeps an upright phone's width on the leading side, so
    // that the map beside it stays in sight while it is open. Otherwise it spans the screen's
    // own width, which a preview narrows.
    const bool aside = bounds.width() > bounds.height() &&
                       traitCollection().verticalSizeClass == graphics::SizeClass::compact;
    const double left = aside ? safe.left : 0;
    // The panel's width is the screen's shorter side, capped by the width inside the safe area. On
    // an 844 × 390 landscape phone with 47-point side insets, that is min(390, 750) = 390 starting
    // at x 47, so the middle is 242.
    const double width = aside ? std::min(std::min(screen.width(), screen.height()),
                                          bounds.width() - safe.left - safe.right)
                               : bounds.width();
    graphics::Rect frame = pullDownView->frame();
    frame.origin.x = left;
    frame.size.width = width;
    pullDownView->setFrame(frame);
    const double middle = left + width / 2;
    pullDownView->setOpenedCenter({middle, kPanelOpenY});
    pullDownView->setClosedCenter({middle, kPanelClosedY});

    // The buttons over the map stay above the place strip and clear of the device's edges.
    const double stripTop = bounds.height() - kPlaceStripHeight;
    if (auto bar = hoverbar.lock()) {
        // With a 90-point bar this half height is 33.75. On a 390-point-high view the strip's top
        // is 326, so the lowest allowed centre is 252.25 and it beats 285. On an upright 844-point
        // view it is 706.25, and 285 stands.
        const double half = bar->bounds().height() * 0.75 / 2;
        const double lowest = stripTop - half - kHoverbarRoomBelow;
        bar->setCenter({bounds.width() - safe.right - kHoverbarRightInset,
                        std::min(kHoverbarCentreY, lowest)});
        if (auto spinner = activityIndicator.lock()) {
            spinner->setCenter({bar->center().x, bar->center().y + kSpinnerBelowHoverbar});
        }
    }
    for (const auto& text : {distretto.lock(), locality.lock()}) {
        if (text) {
            graphics::Rect textFrame = text->frame();
            textFrame.origin.x = kPlaceTextX + safe.left;
            // The width never drops below zero on a narrow view.
            textFrame.size.width =
                std::max(0.0, bounds.width() - textFrame.origin.x - kPlaceTextRight - safe.right);
            text->setFrame(textFrame);
        }
    }
    if (auto flagView = flag.lock()) {
        graphics::Rect flagFrame = flagView->frame();
        flagFrame.origin.x = kFlagX + safe.left;
        flagView->setFrame(flagFrame);
    }

    // The map is refitted only when the panel moves between beside the map and over it, and
    // without animation.
    if (aside != panelAside_) {
        panelAside_ = aside;
        // The event goes where the panel leaves the map free.
        if (zoomedRect_) {
            showMapRect(*zoomedRect_, false);
        }
    }
}

void EventDetailController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The first appearance only records itself; each later one restarts the pulse.
    if (!once) {
        once = true;
        return;
    }
    reAnimatePulse();
}

}  // namespace riri
