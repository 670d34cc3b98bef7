/*
 * Drives the event detail controller through the shared detail fixture. Each test shows or pushes
 * a screen for a fixture quake, then reads back its map, labels, navigation items and panel. The
 * zoom tests compare the map's visible rectangle with the squares the controller exposes as static
 * helpers, so a change to a helper moves both sides of the comparison. Timed behaviour, such as
 * the panel slide and the cached geocode answer, is stepped with advance and runUntilIdle.
 */
#include <gtest/gtest.h>

#include "app/wms_tile_overlay.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/quake_base_annotation_view.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/map/map_geometry.hpp"
#include "tests/lists/detail/detail_fixture.hpp"

namespace riri {
namespace {

namespace map = platform::map;
namespace ui = platform::ui;

class EventDetailScreenTest : public testing::DetailTest {};

/// The map's visible centre and width, which the zoom rules fix (the height follows the
/// view's shape).
void expectShows(const map::MapView& shownMap, const map::MapRect& square, const char* what) {
    // Each value may differ by one map point, and `what` goes into every failure message so that a
    // looped case names itself.
    const map::MapRect visible = shownMap.visibleMapRect();
    EXPECT_NEAR(visible.center().x, square.center().x, 1) << what;
    EXPECT_NEAR(visible.center().y, square.center().y, 1) << what;
    EXPECT_NEAR(visible.size.width, square.size.width, 1) << what;
}

TEST_F(EventDetailScreenTest, TheZoomRuleFollowsTheCloseZoomArea) {
    struct Case {
        double latitude;
        double longitude;
        bool wide;
    };
    // The cases straddle the close area's edges: at longitude 21.62, latitude 34.66 is inside and
    // 34.65 is outside, so the southern edge lies between them. At latitude 42.8, 13.1 is inside
    // and 21.63 is outside. A southern-hemisphere point falls on the wide rule.
    for (const Case& c :
         {Case{34.66, 21.62, false}, Case{49.45, 1.1, false}, Case{42.8, 13.1, false},
          Case{34.65, 21.62, true}, Case{42.8, 21.63, true}, Case{-33.4, -70.6, true}}) {
        auto event = quake();
        event->coordinate = {c.latitude, c.longitude};
        auto screen = show(event);
        const auto point = map::mapPointForCoordinate(event->coordinate);
        const auto square = c.wide ? EventDetailController::wideSquare(point)
                                   : EventDetailController::closeSquare(point);
        expectShows(testing::live(screen->mapView), square,
                    (std::to_string(c.latitude) + "," + std::to_string(c.longitude)).c_str());
        // wideRuleHolds must agree with whichever square the map was zoomed to.
        EXPECT_EQ(screen->wideRuleHolds(), c.wide);
    }
    // Worked numbers for the square helpers: for a point at y = 1e8, the close square's top edge
    // lies 487,500 map points above it and the wide square's lies 3,250,000 above it.
    const map::MapPoint origin{1e8, 1e8};
    EXPECT_EQ(EventDetailController::closeSquare(origin).origin.y, 1e8 - 487500);
    EXPECT_EQ(EventDetailController::wideSquare(origin).origin.y, 1e8 - 3250000);
}

TEST_F(EventDetailScreenTest, AFoundLocalityWidensTheViewAndAFailureLeavesItEmpty) {
    auto event = quake();
    // With no geocode on the event, the screen asks the geocoder. The stored placemark has an
    // empty locality, so the label must fall back to the placemark's name.
    event->geocode = std::nullopt;
    platform::location::Placemark found;
    found.locality = "";
    found.name = "Castelluccio";
    MyCLGeocoder::storePlacemark(found, event->coordinate);
    auto screen = show(event);
    EXPECT_EQ(testing::live(screen->locality).text(), "") << "the cached answer comes a turn later";
    // Once the queue drains, the cached placemark has arrived. The label, localityText and
    // needsWide all change, and the map moves to the placemark square.
    runUntilIdle();
    EXPECT_EQ(testing::live(screen->locality).text(), "Castelluccio");
    EXPECT_EQ(screen->localityText, "Castelluccio");
    EXPECT_TRUE(screen->needsWide);
    ASSERT_TRUE(screen->currentPlacemark);
    const auto point = map::mapPointForCoordinate(event->coordinate);
    expectShows(testing::live(screen->mapView), EventDetailController::placemarkSquare(point),
                "placemark");
    EXPECT_TRUE(screen->wideRuleHolds()) << "inside the close area, but a place was found";

    // A failed lookup with no placemark clears the label and drops the current placemark, even
    // though one was shown before.
    screen->applyPlacemark(std::nullopt, platform::core::Error{"kCLErrorDomain", 2, "offline", {}});
    EXPECT_EQ(testing::live(screen->locality).text(), "");
    EXPECT_FALSE(screen->currentPlacemark);
}

TEST_F(EventDetailScreenTest, NavigationItemsFollowTheEventsLinks) {
    // An event with neither a link nor a launch map gets a disabled official-page item, the share
    // item first on the right, a single left item and no launch button. With both set, the launch
    // button is appended last on the left and has its own spoken label.
    auto plain = quake();
    auto screen = show(plain);
    EXPECT_FALSE(screen->officialPageItem->isEnabled());
    EXPECT_EQ(screen->navigationItem().rightBarButtonItems.front(), screen->shareItem);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItems.size(), 1u);
    EXPECT_FALSE(screen->launchBarBtn);

    auto linked = quake("e2");
    linked->link = "https://example.org/event/e2";
    linked->launchMap = "1";
    screen = show(linked);
    EXPECT_TRUE(screen->officialPageItem->isEnabled());
    ASSERT_TRUE(screen->launchBarBtn);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItems.back(), screen->launchBarBtn);
    EXPECT_EQ(screen->launchBarBtn->accessibilityLabel(), "map of felt area");
}

TEST_F(EventDetailScreenTest, PlaceLabelsCarryTheirLanguagesAndSpokenTexts) {
    struct Case {
        const char* agency;
        bool hasGeocode;
        std::optional<std::string> localityLanguage;
        std::optional<std::string> placeLanguage;
    };
    // The agency decides the spoken languages. In the first two cases both labels speak the
    // agency's language. In the third, which has no geocode, the locality gets no language while
    // the place speaks English. The place label's spoken text is rewritten from the "town
    // (province), distance direction" form into a sentence, and the locality gets a spoken label
    // only in the first case.
    for (const Case& c : {Case{"ingv", true, "it", "it"}, Case{"emsc", true, "en", "en"},
                          Case{"usgs", false, std::nullopt, "en"}}) {
        auto event = quake();
        event->agency = c.agency;
        event->distretto = "Norcia (PG), 5 km NW";
        event->geocode = "Visso (MC), 3 km S";
        // Clearing the geocode after setting it gives the case with no locality text.
        if (!c.hasGeocode) {
            event->geocode = std::nullopt;
        }
        auto screen = show(event);
        EXPECT_EQ(testing::live(screen->locality).accessibilityLanguage(), c.localityLanguage)
            << c.agency;
        EXPECT_EQ(testing::live(screen->distretto).accessibilityLanguage(), c.placeLanguage)
            << c.agency;
        EXPECT_EQ(testing::live(screen->distretto).text(), "Norcia (PG), 5 km NW")
            << "not upper-cased";
        EXPECT_EQ(testing::live(screen->distretto).accessibilityLabel(),
                  "5 km ad nordovest di Norcia")
            << c.agency;
        EXPECT_EQ(testing::live(screen->locality).accessibilityLabel().has_value(),
                  std::string(c.agency) == "ingv" && c.hasGeocode)
            << c.agency;
    }
}

TEST_F(EventDetailScreenTest, TheEpicentrePulsesAndOtherEventsHaveNoCalloutButton) {
    auto shown = quake();
    auto other = quake("e2");
    other->coordinate = {42.7, 13.0};
    // The shown event is listed in `events` as well, yet the map must end up with two annotations
    // rather than three.
    auto screen = EventDetailController::create();
    screen->event = shown;
    screen->events = std::make_shared<const RiridodoriSingleton::EventList>(
        RiridodoriSingleton::EventList{shown, other});
    screen->historyAllowed = true;
    push(screen);
    auto& shownMap = testing::live(screen->mapView);
    EXPECT_EQ(shownMap.annotationCount(), 2u) << "the shown event is placed once";
    // Annotation views exist only after updateAnnotationViews. Then exactly one is the pulsing
    // epicentre view, every other view is a base quake view, and none has a right callout
    // accessory.
    shownMap.updateAnnotationViews();
    ASSERT_TRUE(screen->pulsingAnnotation);
    int pulsing = 0;
    for (const auto& view : shownMap.annotationViews()) {
        EXPECT_FALSE(view->rightCalloutAccessoryView());
        if (std::dynamic_pointer_cast<SVPulsingAnnotationView>(view)) {
            ++pulsing;
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<QuakeBaseAnnotationView>(view));
        }
    }
    EXPECT_EQ(pulsing, 1);

    // reAnimatePulse replaces the halo layer and detaches the old one from its superlayer.
    auto halo = screen->pulsingAnnotation->_haloLayer;
    screen->reAnimatePulse();
    EXPECT_NE(screen->pulsingAnnotation->_haloLayer, halo) << "a fresh halo";
    EXPECT_FALSE(halo->superlayer());
}

TEST_F(EventDetailScreenTest, EachRecordIsPlacedOnceInTheOrderItFirstCame) {
    auto shown = quake();
    auto other = quake("e2");
    auto same = quake("e2");  // another record of the same event: a record of its own
    auto screen = EventDetailController::create();
    screen->event = shown;
    // Trace of the expected order: the shown event comes first, then `events` in order (other;
    // shown already placed; the null skipped; other again dropped). The history list then adds
    // later and same, and drops the repeats. Records are matched by pointer, so `same` is placed
    // even though it carries the id of `other`.
    screen->events = std::make_shared<const RiridodoriSingleton::EventList>(
        RiridodoriSingleton::EventList{other, shown, nullptr, other});
    push(screen);
    auto later = quake("e3");
    screen->showHistoryEvents({later, other, shown, same, later});
    std::vector<std::shared_ptr<const INGVEvent>> placed;
    for (const auto& annotation : testing::live(screen->mapView).annotations()) {
        placed.push_back(eventOf(annotation.get()));
    }
    EXPECT_EQ(placed, (std::vector<std::shared_ptr<const INGVEvent>>{shown, other, later, same}));
}

TEST_F(EventDetailScreenTest, ThePanelSlidesOpenAfterEachAppearance) {
    // Both settings are tried. With disablePullDown the panel starts open at centre y 95,
    // otherwise it starts closed at -69. Either way it is open 0.2 s after appearing, the tag-2
    // picture shows and the tag-1 picture hides. A tap closes the panel, and the became-active
    // notification opens it again.
    for (const bool disablePullDown : {false, true}) {
        auto screen = show(quake(), true, disablePullDown);
        auto panel = screen->pullDownView;
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->isOpened(), disablePullDown);
        EXPECT_EQ(panel->center().y, disablePullDown ? 95 : -69);
        EXPECT_EQ(panel->handleView()->frame().height(), 190);
        advance(0.2);
        EXPECT_TRUE(panel->isOpened());
        advance(0.2);
        EXPECT_FALSE(panel->viewWithTag(2)->isHidden()) << "the pull-up picture";
        EXPECT_TRUE(panel->viewWithTag(1)->isHidden());

        panel->tapRecognizer()->recognize();
        advance(0.2);
        EXPECT_FALSE(panel->isOpened());
        EXPECT_FALSE(panel->viewWithTag(1)->isHidden()) << "the pull-down picture";

        // Back from the background: the panel opens again.
        screen->nc.post(platform::core::kApplicationDidBecomeActiveNotification);
        advance(0.4);
        EXPECT_TRUE(panel->isOpened());
    }
}

TEST_F(EventDetailScreenTest, WithoutHistoryTheBarIsHiddenUntilThePreviewIsCommitted) {
    // Shown with its second argument false, the screen hides the hover bar. openEventDetail, the
    // route the lists take, builds a real controller from a request with history allowed; that
    // controller's bar is visible and its map holds the one event.
    auto screen = show(quake(), false, true);
    EXPECT_TRUE(testing::live(screen->hoverbar).isHidden());

    EventDetailRequest request;
    request.event = quake();
    request.eqs = RiridodoriSingleton::create("world.json", false, "any");
    request.historyAllowed = true;
    request.showsButtons = true;
    request.events = std::make_shared<const RiridodoriSingleton::EventList>(
        RiridodoriSingleton::EventList{request.event});
    auto committed = std::dynamic_pointer_cast<EventDetailController>(openEventDetail(request));
    ASSERT_TRUE(committed) << "the lists open the real screen";
    EXPECT_FALSE(testing::live(committed->hoverbar).isHidden());
    EXPECT_EQ(testing::live(committed->mapView).annotationCount(), 1u);
}

TEST_F(EventDetailScreenTest, ThePopulationLayerTogglesWithOneToastPerSwitchOn) {
    auto screen = show(quake());
    auto& shownMap = testing::live(screen->mapView);
    // Each tap flips popLayerEnabled and the button's selection. Switching on adds the store's
    // population overlay, drawn at half opacity; switching off removes it. Only switching on shows
    // a toast, so one on/off pair leaves exactly one.
    EXPECT_TRUE(screen->popBtn->tap());
    EXPECT_TRUE(screen->popLayerEnabled);
    EXPECT_TRUE(screen->popBtn->isSelected());
    ASSERT_EQ(shownMap.overlays().size(), 1u);
    EXPECT_EQ(shownMap.overlays().front().get(),
              static_cast<map::Overlay*>(screen->eqs->populationOverlay().get()));
    auto renderer = shownMap.rendererForOverlay(shownMap.overlays().front());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->alpha(), 0.5);
    EXPECT_TRUE(screen->popBtn->tap());
    EXPECT_FALSE(screen->popLayerEnabled);
    EXPECT_FALSE(screen->popBtn->isSelected());
    EXPECT_TRUE(shownMap.overlays().empty());
    // Draining the queue first lets any toast queued by the taps reach the history before it is
    // counted.
    runUntilIdle();
    int toasts = 0;
    for (const auto& record : platform::components::Toast::history()) {
        toasts += record.message == "population density layer enabled" ? 1 : 0;
    }
    EXPECT_EQ(toasts, 1);

    // With the store released, toggling adds no overlay.
    screen->eqs.reset();
    screen->togglePopulationLayer();
    EXPECT_TRUE(shownMap.overlays().empty()) << "no store, no layer";
}

TEST_F(EventDetailScreenTest, TheFlagHasAThinBorderAndBackPops) {
    auto screen = show(quake());
    // The flag's border is half a point wide, and the first left item is the back item, which pops
    // to the fixture's root controller.
    EXPECT_EQ(testing::live(screen->flag).layer().borderWidth, 0.5);
    screen->navigationItem().leftBarButtonItems.front()->tap();
    EXPECT_EQ(navigation_->topViewController(), root_);
}

}  // namespace
}  // namespace riri
