// Journeys over the map: going to a typed place, selecting a marker and opening its event.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "lists/detail/event_detail_controller.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/map/annotation_view.hpp"
#include "platform/map/callout_view.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/search_bar.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

namespace map = platform::map;
using testing::JourneyTest;

class MapJourney : public JourneyTest {
  protected:
    void SetUp() override {
        // The base fixture has to finish its own setup before tap and onShow have an application
        // to act on.
        JourneyTest::SetUp();
        tap("Map");
        wait(1);
        const auto maps = onShow<map::MapView>();
        // If the tab shows no map or more than one, this assertion ends SetUp and the test body
        // does not run, so every test may use mapView.
        ASSERT_EQ(maps.size(), 1u);
        mapView = maps.front();
    }

    // This is the single map on show after the Map tab is tapped, and all tests here share it.
    std::shared_ptr<map::MapView> mapView;
};

TEST_F(MapJourney, AnAddressTypedInGoToPlaceMovesTheMapThere) {
    tap("search for a place");
    type("Rome");
    // waitUntil polls until the suggestion is on show, so the tap does not land on a list that is
    // still filling.
    ASSERT_TRUE(waitUntil([&] { return canSee("Rome"); }, "Rome among the suggestions"));
    tap("Rome");
    wait(1);
    const auto centre = mapView->centerCoordinate();
    // A tolerance of 1.0 accepts any centre within a degree of Rome on each axis: a centre at
    // 42.3, 12.1 passes, but 43.0 fails.
    EXPECT_NEAR(centre.latitude, 41.9, 1.0);
    EXPECT_NEAR(centre.longitude, 12.5, 1.0);
}

TEST_F(MapJourney, AWordLongerThanTheSearchFieldStopsAtItsLength) {
    tap("search for a place");
    std::shared_ptr<platform::ui::SearchBar> bar;
    for (const auto& shown : onShow<platform::ui::SearchBar>()) {
        // The bar being edited is the one that became first responder after the tap; if several
        // report it, the last one wins.
        if (shown->isFirstResponder()) {
            bar = shown;
        }
    }
    ASSERT_TRUE(bar) << "the field being edited";
    const std::size_t longest = platform::ui::SearchBar::kLongestTypedText;
    auto typedText = [&] { return bar->text().value_or(""); };

    // A hundred thousand letters without a space: the field takes what it holds.
    type(std::string(100000, 'w'));
    // The 100000 letters are cut to exactly kLongestTypedText characters rather than rejected
    // whole.
    EXPECT_EQ(typedText(), std::string(longest, 'w'));
    type("x");
    // Once the field is full, a further letter is dropped; it does not replace the last one.
    EXPECT_EQ(typedText(), std::string(longest, 'w')) << "a full field takes no more";

    // Room for one more character, however many bytes it takes: "è" is two.
    key("Backspace");
    type("\u00e8\u00e8");
    // Backspace frees one place, and of the two "è" only the first fits. The limit counts
    // characters, not bytes, so the text is longest characters long and longest + 1 bytes.
    EXPECT_EQ(typedText(), std::string(longest - 1, 'w') + "\u00e8");
    shot("long-word");
}

TEST_F(MapJourney, ATapOnAMarkerSelectsItAndATapOnEmptyMapDeselects) {
    std::shared_ptr<map::AnnotationView> marker;
    for (const auto& view : mapView->annotationViews()) {
        const auto centre = view->frame().center();
        const auto hit = window()->hitTest(mapView->convertToWindow(centre));
        // A marker qualifies only if it is shown, its centre lies inside the map and a hit test
        // there reaches the map or one of its subviews, so no floating control swallows the click.
        if (!view->isHidden() && mapView->bounds().contains(centre) && hit &&
            (hit == mapView || hit->isDescendant(*mapView))) {
            marker = view;
            break;
        }
    }
    ASSERT_TRUE(marker) << "a marker on show";
    const auto at = mapView->convertToWindow(marker->frame().center());
    click(at.x, at.y);
    ASSERT_EQ(mapView->selectedAnnotations().size(), 1u);
    // Exactly one annotation is selected, and it is the clicked marker's own.
    EXPECT_EQ(mapView->selectedAnnotations().front(), marker->annotation());

    // A point of the map with no marker near it.
    std::optional<platform::graphics::Point> empty;
    const auto bounds = mapView->bounds();
    // The scan walks a 23-point grid, keeping 60 points from the top and bottom and 20 from the
    // sides. The !empty in both loop conditions stops it at the first clear point.
    for (double y = bounds.minY() + 60; y < bounds.maxY() - 60 && !empty; y += 23) {
        for (double x = bounds.minX() + 20; x < bounds.maxX() - 20 && !empty; x += 23) {
            bool clear = true;
            for (const auto& view : mapView->annotationViews()) {
                auto area = view->frame();
                // A point is clear only outside a box twice each marker's size around its middle.
                // A 30 by 40 marker centred at (100, 200) blocks x from 70 to 130 and y from 160
                // to 240.
                clear = clear && !(std::abs(area.midX() - x) < area.width() &&
                                   std::abs(area.midY() - y) < area.height());
            }
            const auto inWindow = mapView->convertToWindow({x, y});
            const auto hit = window()->hitTest(inWindow);
            if (clear && hit && (hit == mapView || hit->isDescendant(*mapView))) {
                // The point is kept in window coordinates because click takes window points.
                empty = inWindow;
            }
        }
    }
    ASSERT_TRUE(empty);
    click(empty->x, empty->y);
    EXPECT_TRUE(mapView->selectedAnnotations().empty());
}

TEST_F(MapJourney, TheDetailButtonOfACalloutInTheMiddleOfTheMapOpensTheEvent) {
    // An event in the middle third of the screen, right of centre: its wide callout reaches
    // across to where the floating buttons stand.
    const auto area = mapView->bounds();
    std::shared_ptr<map::AnnotationView> marker;
    for (const auto& view : mapView->annotationViews()) {
        const auto centre = view->frame().center();
        const auto hit = window()->hitTest(mapView->convertToWindow(centre));
        // eventOf keeps only event annotations. The centre must lie in the middle third of the
        // height and right of half the width less 40 points.
        if (eventOf(view->annotation().get()) && !view->isHidden() &&
            centre.y > area.height() / 3 && centre.y < area.height() * 2 / 3 &&
            centre.x > area.width() / 2 - 40 && hit &&
            (hit == mapView || hit->isDescendant(*mapView))) {
            marker = view;
            break;
        }
    }
    ASSERT_TRUE(marker) << "an event in the middle of the map";
    const auto event = eventOf(marker->annotation().get());
    // The aerial setting is read before the click so the last check can tell whether the tap
    // switched it.
    const bool aerial = platform::core::UserDefaults::standard()->boolean("State.map.aerial");
    clickOn(*marker);
    const auto callout = mapView->calloutView();
    // The callout must exist and be attached to a superview, not just created.
    ASSERT_TRUE(callout && callout->superview()) << "the callout shows";
    const auto& button = callout->rightAccessory();
    ASSERT_TRUE(button) << "the callout's detail button";
    shot("callout");

    // Where the button is drawn, nothing else takes the click.
    const auto at = button->convertToWindow(button->bounds().center());
    const auto hit = window()->hitTest(at);
    // The test passes if the hit lands on the button, inside it or on the map. Anything else, such
    // as a floating button drawn over it, fails and is named by its class.
    ASSERT_TRUE(hit && (hit == button || hit->isDescendant(*button) || hit == mapView ||
                        hit->isDescendant(*mapView)))
        << "the button is under " << (hit ? hit->className() : "nothing");
    click(at.x, at.y);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto detail =
                std::dynamic_pointer_cast<EventDetailController>(visibleController());
            // The detail counts only when it shows the same eventID as the chosen marker.
            return detail && detail->event && detail->event->eventID == event->eventID;
        },
        "the event's detail"));
    EXPECT_EQ(platform::core::UserDefaults::standard()->boolean("State.map.aerial"), aerial)
        << "the satellite map stays as it was";
}

TEST_F(MapJourney, TheLayersMenuSwitchesEachLayerOnAndOff) {
    const auto defaults = platform::core::UserDefaults::standard();
    const std::pair<const char*, const char*> layers[] = {
        {"population density", "State.map.population"},
        {"plate boundaries", "State.map.tectonic"},
        {"orogens", "State.map.orogens"},
        {"volcanoes", "State.map.volcanoes"},
        {"nuclear plants", "State.map.nuclearPlants"},
    };
    for (const auto& [title, key] : layers) {
        const bool before = defaults->boolean(key);
        // Each layer is switched twice, from its stored value to the opposite and back, so the
        // defaults end as they began.
        for (const bool expected : {!before, before}) {
            tap("map layers");
            ASSERT_TRUE(canSee(title)) << "the menu offers " << title;
            tap(title);
            wait(0.5);
            EXPECT_EQ(defaults->boolean(key), expected) << title;
            // The menu must close after each choice, or the next tap on "map layers" would not
            // reopen it.
            EXPECT_FALSE(canSee(title)) << "the menu went after " << title;
        }
    }
}

}  // namespace
}  // namespace riri
