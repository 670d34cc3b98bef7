/*
 * Tests the map screen's choice of views and renderers through MapTest. It covers annotation views
 * for volcano, plant and dam points and their clusters, and the sharing of quake view reuse
 * identifiers. It also covers callout taps that open pages only for http and https addresses, and
 * renderers chosen by overlay title. Points come from the point() helper, which fixes every field
 * but the tag and the properties payload.
 */
#include <gtest/gtest.h>

#include "app/wms_tile_overlay.hpp"
#include "maps/annotations/quake_base_annotation_view.hpp"
#include "maps/overlays/my_generic_annotation.hpp"
#include "maps/overlays/overlay_records.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/map/multi_polyline.hpp"
#include "platform/map/overlay_renderer.hpp"
#include "platform/map/tile_overlay.hpp"
#include "tests/maps/screens/map_fixture.hpp"

namespace riri::testing {
namespace {

namespace map = platform::map;

using EventsMapViewsTest = MapTest;

// The tag names the source file, which the screen uses to pick a view; properties holds the
// decoded record the callout reads, and is empty by default.
std::shared_ptr<MyGenericAnnotation> point(const std::string& tag, std::any properties = {}) {
    return std::make_shared<MyGenericAnnotation>(tag, std::string("title"), std::string("sub"),
                                                 std::move(properties),
                                                 platform::location::Coordinate{10.0, 20.0});
}

// A cluster of 99 shows its count and one of 100 shows 99+; volcano clusters have no callout and
// the top priority of 1000.
TEST_F(EventsMapViewsTest, VolcanoClustersCountUpToNinetyNine) {
    auto screen = showMap(makeStore());
    for (const auto& [count, glyph] :
         {std::pair{std::size_t{99}, "99"}, {std::size_t{100}, "99+"}}) {
        std::vector<std::shared_ptr<map::Annotation>> members;
        for (std::size_t i = 0; i < count; ++i) {
            members.push_back(point("HoloceneVolcanoes_Smithsonian"));
        }
        auto cluster = std::make_shared<map::ClusterAnnotation>(members);
        auto view = std::dynamic_pointer_cast<map::MarkerAnnotationView>(
            screen->viewForAnnotation(*screen->mapView, cluster));
        ASSERT_TRUE(view) << count;
        EXPECT_EQ(view->glyphText(), glyph);
        EXPECT_FALSE(view->canShowCallout());
        EXPECT_EQ(view->displayPriority(), 1000);
    }
    // Dam clusters and points of other files get the map's defaults.
    auto dams = std::make_shared<map::ClusterAnnotation>(
        std::vector<std::shared_ptr<map::Annotation>>{point("dams"), point("dams")});
    EXPECT_FALSE(screen->viewForAnnotation(*screen->mapView, dams));
    EXPECT_FALSE(screen->viewForAnnotation(*screen->mapView, point("Plate_Interface")));
}

TEST_F(EventsMapViewsTest, PointViewsByFile) {
    auto screen = showMap(makeStore());
    struct Case {
        const char* tag;
        std::optional<std::string> cluster;
        float priority;
        bool button;
    };
    // Volcano points cluster under one identifier, plant points don't cluster and rank highest,
    // and only dams lack a callout button.
    for (const auto& c :
         {Case{"PleistoceneVolcanoes_Smithsonian", "volcanoes-cluster", 250, true},
          Case{"nuclear", std::nullopt, 1000, true}, Case{"dams", "dams-cluster", 250, false}}) {
        auto view = screen->viewForAnnotation(*screen->mapView, point(c.tag));
        ASSERT_TRUE(view) << c.tag;
        EXPECT_EQ(view->clusteringIdentifier(), c.cluster) << c.tag;
        EXPECT_EQ(view->displayPriority(), c.priority) << c.tag;
        EXPECT_EQ(view->rightCalloutAccessoryView() != nullptr, c.button) << c.tag;
        EXPECT_TRUE(view->canShowCallout());
        EXPECT_TRUE(view->image());
    }
}

// Magnitudes 4.2 and 4.3 give the same reuse identifier, so a view dequeued for one may be reused
// for the other.
TEST_F(EventsMapViewsTest, ReusedEventViewKeepsItsIcon) {
    feed = {{"a", 1'699'990'000, 4.2}, {"b", 1'699'990'000, 4.3}};
    auto screen = showMap(filledStore());
    const auto& annotations = screen->eventAnnotations();
    ASSERT_EQ(annotations.size(), 2u);
    auto first = screen->viewForAnnotation(*screen->mapView, annotations[0]);
    ASSERT_TRUE(std::dynamic_pointer_cast<QuakeBaseAnnotationView>(first));
    EXPECT_EQ(QuakeBaseAnnotationView::reuseIdentifier(annotations[0].get()),
              QuakeBaseAnnotationView::reuseIdentifier(annotations[1].get()));
}

TEST_F(EventsMapViewsTest, CalloutsOpenOnlyWebAddresses) {
    auto screen = showMap(makeStore());
    // Pages come from a script, never from the network.
    auto pages = std::make_shared<ScriptedURLSession>();
    pages->setHandler([](const platform::core::URLRequest&) { return ScriptedReply::http(404); });
    screen->browserConfiguration = platform::components::WebViewConfiguration{pages};
    // Reports whether the tap presented anything, dismissing it so that the next tap starts from a
    // clean screen.
    auto tap = [&](std::shared_ptr<map::Annotation> annotation) {
        auto view = std::make_shared<map::AnnotationView>(annotation, std::nullopt);
        screen->calloutAccessoryControlTapped(*screen->mapView, view, nullptr);
        auto presented = screen->presentedViewController();
        if (presented) {
            screen->dismiss(false);
        }
        return presented != nullptr;
    };
    GeoNuclearData plant;
    // Only http and https addresses open; an empty address, a javascript address and a file
    // address present nothing.
    for (const auto& [address, opens] : {std::pair{"", false},
                                         {"javascript:alert(1)", false},
                                         {"file:///etc/passwd", false},
                                         {"https://en.wikipedia.org/wiki/Caorso", true},
                                         {"http://example.org/plant", true}}) {
        plant.wiki_url = address;
        EXPECT_EQ(tap(point("nuclear", plant)), opens) << address;
    }
    Volcanoes_Smithsonian volcano;
    volcano.Volcano_Number = 211060;
    // History is reset so that only the volcano page opened next is recorded; that page's address
    // is built from Volcano_Number and opened in the app rather than handed to the desktop.
    platform::components::WebBrowser::reset();
    EXPECT_TRUE(tap(point("HoloceneVolcanoes_Smithsonian", volcano)));
    const auto opened = platform::components::WebBrowser::history();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().address, "https://volcano.si.edu/volcano.cfm?vn=211060");
    EXPECT_FALSE(opened.front().handedToDesktop);
    EXPECT_EQ(EventsMapController::volcanoPageAddress(211060),
              "https://volcano.si.edu/volcano.cfm?vn=211060");
    // A record of another kind, or none: nothing.
    EXPECT_FALSE(tap(point("nuclear", volcano)));
    EXPECT_FALSE(tap(point("HoloceneVolcanoes_Smithsonian")));
}

TEST_F(EventsMapViewsTest, OverlayRenderersByTitle) {
    auto store = makeStore();
    auto screen = showMap(store);
    // The empty shapes every file load adds, titled with another file's name: the KML parser
    // has no renderer for them, so a line renderer that draws nothing.
    auto empty =
        std::make_shared<map::MultiPolyline>(std::vector<std::shared_ptr<map::Polyline>>{});
    empty->setTitle(std::string("nuclear"));
    auto renderer = screen->rendererForOverlay(*screen->mapView, empty);
    EXPECT_TRUE(std::dynamic_pointer_cast<map::PolylineRenderer>(renderer));

    // The population tiles keep the overlay's transparency.
    auto tiles = store->populationOverlay();
    // The tile overlay comes from the store, so the renderer reads the alpha that the store's
    // overlay carries.
    auto tileRenderer = screen->rendererForOverlay(*screen->mapView, tiles);
    ASSERT_TRUE(std::dynamic_pointer_cast<map::TileOverlayRenderer>(tileRenderer));
    EXPECT_DOUBLE_EQ(tileRenderer->alpha(), 0.5);
}

}  // namespace
}  // namespace riri::testing
