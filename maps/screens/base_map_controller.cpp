/*
 * The shared map screen. It builds the map view, a floating bar of five buttons and an activity
 * indicator in code, wires their actions and the layer menu, and drives loading of the earthquake
 * store `eqs` with its search criteria. Results from callbacks come back through onMain, which
 * holds the screen weakly, so steps queued for a released screen are skipped. viewDidLoad seeds
 * the layer defaults before the buttons and map type read them. It also delays applying the stored
 * layers by one main-queue turn, so a subclass can assign the store first. A chosen place either
 * sets the zoom or drops one temporary pin, which dismissing the popover removes.
 */
#include "maps/screens/base_map_controller.hpp"

#include <cmath>

#include "app/toast_on_main.hpp"
#include "model/constants.hpp"
#include "model/ui/image_operations.hpp"
#include "platform/components/local_search.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "search/place_autocomplete_vc.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;

namespace {

/// Points beyond each visible corner that the map-area search still covers.
constexpr double kCornerMargin = 10.0;
// The bar's height in loadView is 5 × (45 + 4) + 4 = 249 points: room for five buttons with
// 4-point gaps.
constexpr double kBarButtonSide = 45.0;
constexpr double kSearchButtonSide = 25.0;
/// The catalogue's limit when the store keeps no request.
constexpr std::uint64_t kDefaultLimit = 4000;
// The span used when a chosen place has no region. The location button uses kLocationSpanDegrees
// instead.
constexpr double kPlaceSpanDegrees = 5.0;
constexpr double kLocationSpanDegrees = 1.0;

// Used for the selected search button, both for its tinted picture and for its fallback title.
const graphics::Color kAccentOrange{1.0, 155.0 / 255.0, 0.0, 1.0};

std::shared_ptr<ui::Button> makeBarButton() {
    return std::make_shared<ui::Button>(ui::ButtonType::custom);
}

/// The button's picture; without the artwork among the resources, a short title instead.
void setPicture(ui::Button& button, const char* imageName, const char* fallbackTitle,
                unsigned state = ui::controlStateNormal) {
    // The fallback title is set only for the normal state. For any other state, missing artwork
    // just passes the empty image to setImage.
    auto image = graphics::Image::named(imageName);
    if (!image && state == ui::controlStateNormal) {
        button.setTitle(std::string(fallbackTitle));
        button.setTitleColor(graphics::Color::label());
        // The dimmed disabled colour keeps locBtn looking disabled, until a fix arrives, even when
        // it shows a title.
        button.setTitleColor(graphics::Color::secondaryLabel(), ui::controlStateDisabled);
    }
    button.setImage(std::move(image), state);
}

}  // namespace

// The five bar buttons exist from construction, so setUpButtons and setUpHoverbar can use them
// unchecked. The map view and bar are made later, in loadView.
BaseMapController::BaseMapController()
    : defaults(core::UserDefaults::standard()),
      locBtn(makeBarButton()),
      satBtn(makeBarButton()),
      layerBtn(makeBarButton()),
      gotoPlaceBtn(makeBarButton()),
      infoBtn(makeBarButton()) {}

BaseMapController::~BaseMapController() = default;

std::shared_ptr<RiridodoriSingleton> BaseMapController::storeToShow() const {
    // A store given to this screen takes precedence; otherwise the shared world store.
    return givenStore_ ? givenStore_ : RiridodoriSingleton::worldStore();
}

std::shared_ptr<BaseMapController> BaseMapController::self() {
    // shared_from_this belongs to a base class, so the cast is needed. It throws std::bad_weak_ptr
    // unless the screen is owned by a shared_ptr.
    return std::static_pointer_cast<BaseMapController>(shared_from_this());
}

void BaseMapController::onMain(std::function<void(BaseMapController&)> step) {
    std::weak_ptr<BaseMapController> weak = self();
    // The weak capture means a screen released before the turn runs simply skips the step.
    core::MainQueue::shared().async([weak, step = std::move(step)] {
        if (auto screen = weak.lock()) {
            step(*screen);
        }
    });
}

void BaseMapController::loadView() {
    // A fixed phone-sized frame; the autoresizing masks then fit the views to the real size.
    const graphics::Rect screen{0, 0, 390, 844};
    auto root = std::make_shared<ui::View>(screen);
    mapView = std::make_shared<map::MapView>(screen);
    mapView->setAutoresizingMask(ui::flexibleWidth | ui::flexibleHeight);
    root->addSubview(mapView);
    hoverbar = std::make_shared<platform::components::FloatingButtonBar>(
        graphics::Rect{screen.width() - 61, 300, 53, 5 * (kBarButtonSide + 4) + 4});
    hoverbar->setAutoresizingMask(ui::flexibleLeftMargin | ui::flexibleTopMargin |
                                  ui::flexibleBottomMargin);
    root->addSubview(hoverbar);
    activityIndicator = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::large);
    // A 40×40 indicator centred on the screen, kept central by all four flexible margins.
    activityIndicator->setFrame({screen.midX() - 20, screen.midY() - 20, 40, 40});
    activityIndicator->setAutoresizingMask(ui::flexibleLeftMargin | ui::flexibleRightMargin |
                                           ui::flexibleTopMargin | ui::flexibleBottomMargin);
    root->addSubview(activityIndicator);
    // Made here rather than in the constructor, which is why setUpButtons checks it for null.
    searchFilterBtn = std::make_shared<ui::Button>(ui::ButtonType::custom);
    setView(root);
}

void BaseMapController::viewDidLoad() {
    ViewController::viewDidLoad();
    mapView->setDelegate(std::static_pointer_cast<map::MapViewDelegate>(self()));
    // Must run before setUpButtons and applyMapType, which read the aerial key.
    seedDefaults();
    setUpButtons();
    setUpHoverbar();
    // The layer steps need the store, which the subclass assigns after this set-up.
    onMain([](BaseMapController& screen) { screen.applyStoredLayers(); });
    // The map type is applied at once, unlike the layers, because it needs only the defaults.
    applyMapType(defaults->boolean(map_keys::aerial));
    std::weak_ptr<BaseMapController> weak = self();
    // The observer token is kept in observers_. The weak capture stops the notification centre
    // from keeping the screen alive.
    observers_.push_back(core::NotificationCenter::defaultCenter().addObserver(
        GPSFIX_NOTIFICATION, [weak](const core::Notification& notification) {
            if (auto screen = weak.lock()) {
                screen->gpsFixNotification(notification);
            }
        }));
    // The three point files get plain annotation views; volcano clusters get marker views.
    auto plain = [](std::shared_ptr<map::Annotation> annotation, const std::string& identifier) {
        return std::make_shared<map::AnnotationView>(std::move(annotation), identifier);
    };
    mapView->registerAnnotationViewClass("volcanoes", plain);
    mapView->registerAnnotationViewClass("nuclear", plain);
    mapView->registerAnnotationViewClass("dams", plain);
    mapView->registerAnnotationViewClass(
        "cluster_for_volcanoes",
        [](std::shared_ptr<map::Annotation> annotation, const std::string& identifier) {
            return std::make_shared<map::MarkerAnnotationView>(std::move(annotation), identifier);
        });
}

void BaseMapController::seedDefaults() {
    // First-run values: the tectonic layer is on and everything else is off.
    for (const auto& [key, value] : {std::pair{map_keys::tectonic, true},
                                     {map_keys::orogens, false},
                                     {map_keys::aerial, false},
                                     {map_keys::population, false},
                                     {map_keys::zeromag, false}}) {
        // Only keys never stored are seeded. A false the user chose, for example tectonic off,
        // stays false.
        if (!defaults->object(key)) {
            defaults->set(key, value);
        }
    }
}

void BaseMapController::setUpButtons() {
    std::weak_ptr<BaseMapController> weak = self();
    // Turns a member into a control handler. The screen is held weakly, and the sender is passed
    // wrapped in a std::any as a pointer.
    auto action = [weak](void (BaseMapController::*member)(const std::any&)) {
        return [weak, member](ui::Control& sender) {
            if (auto screen = weak.lock()) {
                ((*screen).*member)(std::any(&sender));
            }
        };
    };
    if (searchFilterBtn) {
        if (auto picture = graphics::Image::named("noun_Search_581237")) {
            searchFilterBtn->setImage(*picture);
            // The highlighted picture is tinted 25% white; the selected one is drawn in orange
            // with its original rendering mode.
            searchFilterBtn->setImage(tinted(*picture, graphics::Color{1, 1, 1, 0.25}),
                                      ui::controlStateHighlighted);
            searchFilterBtn->setImage(
                tinted(picture->withRenderingMode(graphics::ImageRenderingMode::alwaysOriginal),
                       kAccentOrange),
                ui::controlStateSelected);
        } else {
            searchFilterBtn->setTitle(std::string("Search"));
            searchFilterBtn->setTitleColor(graphics::Color::white());
            searchFilterBtn->setTitleColor(kAccentOrange, ui::controlStateSelected);
        }
        // Named as the lists name theirs, so that it can be found without seeing the picture.
        searchFilterBtn->setAccessibilityLabel(core::localized("search"));
        searchFilterBtn->setAccessibilityHint(core::localized("search the earthquake catalog"));
        searchFilterBtn->addTarget(weak, action(&BaseMapController::searchEvents),
                                   ui::controlEventTouchUpInside);
        searchFilterBtn->setFrame({0, 0, kSearchButtonSide, kSearchButtonSide});
        searchFilterBtn->setTintColor(graphics::Color::named("navTint"));
    }
    const graphics::Rect side{0, 0, kBarButtonSide, kBarButtonSide};
    // Starts disabled. viewWillAppear and each GPS fix notification enable it once a location
    // exists.
    locBtn->setEnabled(false);
    locBtn->setAccessibilityLabel(core::localized("move map to your location"));
    setPicture(*locBtn, "noun_direction_698613", "Loc");
    locBtn->addTarget(weak, action(&BaseMapController::locBtnTouched),
                      ui::controlEventTouchUpInside);
    locBtn->setFrame(side);
    gotoPlaceBtn->setFrame(side);
    setPicture(*gotoPlaceBtn, "noun-search-4923510", "Go");
    gotoPlaceBtn->addTarget(weak, action(&BaseMapController::gotoPlaceBtnTouched),
                            ui::controlEventTouchUpInside);
    gotoPlaceBtn->setAccessibilityLabel(core::localized("search for a place"));
    infoBtn->setFrame(side);
    setPicture(*infoBtn, "noun_Information_4157323", "i");
    infoBtn->addTarget(weak, action(&BaseMapController::infoBtnTouched),
                       ui::controlEventTouchUpInside);
    infoBtn->setAccessibilityLabel(core::localized("Legend"));
    satBtn->setFrame(side);
    setPicture(*satBtn, "noun_Satellite_1529524", "Sat");
    satBtn->setImage(graphics::Image::named("noun_Satellite_1529524_inverted"),
                     ui::controlStateSelected);
    satBtn->addTarget(weak, action(&BaseMapController::satBtnTouched),
                      ui::controlEventTouchUpInside);
    // The button reflects the stored aerial switch; applyMapType keeps it in step afterwards.
    satBtn->setSelected(defaults->boolean(map_keys::aerial));
    layerBtn->setFrame(side);
    setPicture(*layerBtn, "noun-layers-2518730", "Lyr");
    layerBtn->setImage(graphics::Image::named("noun-layers-2518730-inverted"),
                       ui::controlStateSelected);
    layerBtn->setSelected(false);
    layerBtn->setAccessibilityLabel(core::localized("map layers"));
    // A tap opens the layers menu directly, so this button has no target action.
    layerBtn->setMenu(layersMenu());
    layerBtn->setShowsMenuAsPrimaryAction(true);
}

void BaseMapController::setUpHoverbar() {
    if (!hoverbar) {
        return;
    }
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    // The bar shows the buttons in this order, top to bottom: info, location, satellite, place
    // search, layers.
    for (const auto& button : {infoBtn, locBtn, satBtn, gotoPlaceBtn, layerBtn}) {
        items.push_back(std::make_shared<ui::BarButtonItem>(button));
    }
    hoverbar->setItems(std::move(items));
    hoverbar->setTintColor(graphics::Color::named("lightLabelSecondary"));
    hoverbar->setAlpha(0.75);
    // Shrinks the whole bar to 90%, and it is drawn at 75% opacity.
    hoverbar->setTransform(graphics::AffineTransform::scale(0.9, 0.9));
}

void BaseMapController::applyMapType(bool aerial) {
    mapView->setMapType(aerial ? map::MapType::hybridFlyover : map::MapType::standard);
    satBtn->setSelected(aerial);
}

void BaseMapController::viewWillAppear(bool animated) {
    updateSearchFilterButton();
    // Enabled only when a location is already known.
    locBtn->setEnabled(position.location().has_value());
    ViewController::viewWillAppear(animated);
}

// Loading ---------------------------------------------------------------------------------

void BaseMapController::loadEvents(bool force) {
    if (!eqs) {
        return;
    }
    // While a fetch runs or has just failed, no second one starts. The completion is handed over
    // for when it ends.
    if (eqs->isRefreshing() || eqs->failedMomentsAgo(force)) {
        // The fetch under way is never doubled: a search chosen meanwhile is asked for by the
        // store once it ends, and told here.
        eqs->refreshOnceFetchEnds(this, refreshCompletion());
        return;
    }
    // The app's icon badge number goes to canReuseList together with `force`.
    const long badge = ui::Application::shared().applicationIconBadgeNumber();
    if (eqs->canReuseList(force, badge)) {
        // The list held is reused: nothing is fetched and the indicator stops.
        onMain([](BaseMapController& screen) { screen.activityIndicator->stopAnimating(); });
        return;
    }
    onMain([](BaseMapController& screen) { screen.activityIndicator->startAnimating(); });
    eqs->refresh(refreshCompletion());
}

RiridodoriSingleton::Completion BaseMapController::refreshCompletion() {
    std::weak_ptr<BaseMapController> weak = self();
    // The result reaches refreshCompleted on a later main-queue turn, skipped if the screen is
    // gone. An error is also passed to showError from within the completion itself.
    return [weak](std::optional<ServiceError> error) {
        core::MainQueue::shared().async([weak, error] {
            if (auto screen = weak.lock()) {
                screen->refreshCompleted(error);
            }
        });
        if (error) {
            if (auto screen = weak.lock()) {
                screen->showError(*error);
            }
        }
    };
}

void BaseMapController::refreshCompleted(const std::optional<ServiceError>& error) {
    activityIndicator->stopAnimating();
    // Only a reply that arrived whole can have been cut at the limit; after a failure the
    // list held is the previous one and says nothing about this request.
    if (error || !eqs) {
        return;
    }
    const auto events = eqs->events();
    if (!events) {
        return;
    }
    const auto config = eqs->config();
    // Example: with no stored config the limit is 4000. Exactly 4000 events shows the truncation
    // toast; 3999 does not.
    const std::uint64_t limit = config ? config->maxResults : kDefaultLimit;
    if (events->size() == limit) {
        showToastMessageOnMain(
            core::formatText(core::localized("results truncated to %u most recent"),
                             {static_cast<std::int64_t>(events->size())}));
    }
}

// Search area and criteria --------------------------------------------------------------

void BaseMapController::zoomToSearchArea() {
    // Deferred one main-queue turn. Without a store nothing happens; a circle takes precedence
    // over a territory code.
    onMain([](BaseMapController& screen) {
        if (!screen.eqs) {
            return;
        }
        if (auto circle = screen.eqs->search_byCircularRegion()) {
            // The region is the circle's diameter plus 10%. Example: a 50 km radius gives a 110000
            // m square.
            const double meters = 2.0 * circle->radius * 1.1;
            screen.mapView->setRegion(
                map::coordinateRegionWithDistance(circle->center, meters, meters), false);
        } else if (auto code = screen.eqs->search_byTerritoryCode();
                   code && !code->starts_with("@")) {
            screen.zoomToPlace(*code);
        }
    });
}

void BaseMapController::zoomToPlace(const std::string& text) {
    platform::components::LocalSearch search;
    search.resultTypes = platform::components::LocalSearchResultType::address;
    std::weak_ptr<BaseMapController> weak = self();
    search.search(text, [weak](std::vector<platform::components::LocalSearchMapItem> items,
                               std::optional<core::Error>) {
        auto screen = weak.lock();
        if (!screen || items.empty()) {
            return;
        }
        if (const auto& region = items.front().placemark.region) {
            const double meters = 2.0 * region->radius;
            screen->mapView->setRegion(
                map::coordinateRegionWithDistance(region->center, meters, meters), false);
        }
    });
}

bool BaseMapController::updateSearchFilterButton() {
    // Any one criterion that is set marks the search as filtered.
    const bool active = eqs && (eqs->search_byDate() || eqs->search_byCircularRegion() ||
                                eqs->search_byTerritoryCode() || eqs->search_byAgency() ||
                                eqs->search_byMapBounds());
    // The answer is computed now and returned, while the button itself is updated on a later
    // main-queue turn.
    onMain([active](BaseMapController& screen) {
        if (screen.searchFilterBtn) {
            screen.searchFilterBtn->setSelected(active);
        }
    });
    return active;
}

void BaseMapController::applyDateRangeSearch() {
    if (!eqs) {
        return;
    }
    // A date-range search clears every other criterion and the search description.
    eqs->setSearch_byCircularRegion(std::nullopt);
    eqs->setSearch_byTerritoryCode(std::nullopt);
    eqs->setSearch_byAgency(std::nullopt);
    eqs->setSearch_byMapBounds(std::nullopt);
    eqs->setSearchDescription(std::nullopt);
    // Without a timeline interval the date criterion is cleared and the range ends now.
    if (!eventTimelineInterval) {
        eqs->setSearch_byDate(std::nullopt);
        dateTo = core::now();
    } else {
        eqs->setExtendedMode(true);
        dateTo = eventTimelineInterval->end;
        const auto calendar = core::Calendar::current();
        const core::Date first = calendar.startOfDay(eventTimelineInterval->start);
        // 23:59:59 of the last day: one second before the next day starts (days of 23 or
        // 25 hours included).
        const core::Date lastDay = calendar.startOfDay(eventTimelineInterval->end);
        // Starting from noon of the last day keeps the added day clear of the midnight edge, so
        // startOfDay lands on the next day's start. Subtracting one second then gives 23:59:59 of
        // the last day.
        const core::Date next =
            calendar.startOfDay(calendar.addingDays(lastDay.addingSeconds(12 * 3600.0), 1));
        eqs->setSearch_byDate(core::DateInterval{first, next.addingSeconds(-1.0)});
    }
    // force is true, so the list is always fetched again.
    loadEvents(true);
}

// Buttons ----------------------------------------------------------------------------------

void BaseMapController::enableLocationButton() {
    onMain([](BaseMapController& screen) { screen.locBtn->setEnabled(true); });
}

void BaseMapController::gpsFixNotification(const core::Notification&) {
    enableLocationButton();
}

void BaseMapController::locBtnTouched(const std::any&) {
    const auto location = position.location();
    // Coordinates of exactly 0,0 are treated as no fix, and the map does not move.
    if (!location ||
        (location->coordinate.latitude == 0.0 && location->coordinate.longitude == 0.0)) {
        return;
    }
    // Animated, to a 1 × 1 degree span around the location.
    mapView->setRegion({location->coordinate, {kLocationSpanDegrees, kLocationSpanDegrees}}, true);
}

void BaseMapController::satBtnTouched(const std::any&) {
    // Flips and stores the aerial switch, then applies it to the map and the button.
    const bool aerial = !defaults->boolean(map_keys::aerial);
    defaults->set(map_keys::aerial, aerial);
    applyMapType(aerial);
}

void BaseMapController::infoBtnTouched(const std::any&) {
    showLegend();
}

void BaseMapController::gotoPlaceBtnTouched(const std::any&) {
    presentPlaceAutocomplete(gotoPlaceBtn);
}

void BaseMapController::presentPlaceAutocomplete(const std::shared_ptr<ui::View>& anchor) {
    auto search = ui::openScene(PlaceAutocompleteVC::kScene);
    search->resultTypes = platform::components::LocalSearchResultType::address;
    search->setDelegate(
        std::static_pointer_cast<platform::components::PlaceAutocompleteDelegate>(self()));
    search->setPreferredContentSize({300, 400});
    search->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
    search->presentationController()->setDelegate(
        std::static_pointer_cast<ui::PresentationControllerDelegate>(self()));
    // The popover is anchored to the button only when both the popover and the anchor exist.
    if (auto popover = search->popoverPresentationController(); popover && anchor) {
        popover->setSourceView(anchor);
        popover->setSourceRect(anchor->bounds());
    }
    present(search, true);
}

void BaseMapController::placeAutocompleteDidSelect(
    platform::components::PlaceAutocompleteController&,
    const platform::components::LocalSearchPlacemark& placemark) {
    onMain([placemark](BaseMapController& screen) {
        // The pin's title is the place name and its subtitle the locality; either is empty when
        // unknown.
        auto pin = std::make_shared<map::PointAnnotation>(
            placemark.coordinate, placemark.name.value_or(""), placemark.locality.value_or(""));
        if (placemark.region) {
            const double meters = 2.0 * placemark.region->radius;
            screen.mapView->setRegion(
                map::coordinateRegionWithDistance(placemark.region->center, meters, meters), true);
            // With a region, the pin moves to the region's centre so it sits where the map zooms.
            pin->setCoordinate(placemark.region->center);
        } else {
            screen.mapView->setRegion(
                {placemark.coordinate, {kPlaceSpanDegrees, kPlaceSpanDegrees}}, true);
        }
        // The new pin is added before the old one goes, so at most one temporary pin stays on the
        // map.
        screen.mapView->addAnnotation(pin);
        if (screen.temporaryPin) {
            screen.mapView->removeAnnotation(screen.temporaryPin);
        }
        screen.temporaryPin = pin;
    });
}

void BaseMapController::presentationControllerDidDismiss(ui::PresentationController&) {
    // Dismissing the place search removes the temporary pin, if there is one.
    if (temporaryPin) {
        mapView->removeAnnotation(temporaryPin);
        temporaryPin.reset();
    }
}

void BaseMapController::regionDidChange(map::MapView& map, bool) {
    const auto size = map.bounds().size;
    // Example: a 390×844 view converts the points (−10, −10) and (400, 854) into the corners for
    // the map-area search.
    topLeft = map.convertPoint({-kCornerMargin, -kCornerMargin});
    bottomRight = map.convertPoint({size.width + kCornerMargin, size.height + kCornerMargin});
}

}  // namespace riri
