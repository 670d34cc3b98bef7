/*
 * Tests the map's layers menu against small overlay files written to a folder under the test home.
 * The files are a GeoJSON line, two volcano collections, empty orogen and nuclear collections, and
 * a one-placemark KML used as the plate-boundaries source. showLayeredMap points the overlay
 * layers at that folder and then drains both the background and main queues, so each check runs
 * after the layer loads. The tests read the menu's actions and their states, toggle rows with
 * choose or a touch, and count the resulting overlays by title and volcano annotations by tag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "maps/overlays/my_generic_annotation.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/ui/menu_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/sheet_presentation_controller.hpp"
#include "tests/maps/screens/map_fixture.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;
namespace fs = std::filesystem;

const char* kBoundaries =
    R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
    R"("geometry":{"type":"LineString","coordinates":[[0,0],[10,10]]}}]})";
// The same single-point collection goes into both volcano files, so switching volcanoes on should
// add exactly two points, one per file.
const char* kVolcano =
    R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point",)"
    R"("coordinates":[14,40]},"properties":{"Volcano_Number":1,"Volcano_Name":"V",)"
    R"("Latitude":40,"Longitude":14,"Geologic_Epoch":"Holocene"}}]})";
// One placemark named ridge; its line is looked for by that title when plates come from KML.
const char* kKml =
    R"(<?xml version="1.0"?><kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark>)"
    R"(<name>ridge</name><LineString><coordinates>0,0 5,5</coordinates></LineString>)"
    R"(</Placemark></Document></kml>)";

class LayersMenuTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        folder = home_ / "overlays";
        fs::create_directories(folder);
        write("boundaries.geojson", kBoundaries);
        // The orogen and nuclear files are empty collections, so only the other files produce
        // overlays or points.
        write("orogens.geojson", R"({"type":"FeatureCollection","features":[]})");
        write("HoloceneVolcanoes_Smithsonian.geojson", kVolcano);
        write("PleistoceneVolcanoes_Smithsonian.geojson", kVolcano);
        write("nuclear.geojson", R"({"type":"FeatureCollection","features":[]})");
        write("plates.kml", kKml);
        // Points the plate-boundaries lookup at the fixture KML. TearDown sets the lookup back to
        // none.
        RiridodoriSingleton::setPlateBoundariesPathForTesting(
            std::optional<std::string>((folder / "plates.kml").string()));
    }
    void TearDown() override {
        MapTest::TearDown();
        // Runs after the base teardown has released the map, then also calls the store's
        // shared-resource reset.
        RiridodoriSingleton::setPlateBoundariesPathForTesting(std::nullopt);
        RiridodoriSingleton::resetSharedResourcesForTesting();
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
    }

    /// The map with its layers read from the fixture folder, settled with the layer loads.
    std::shared_ptr<EventsMapController> showLayeredMap() {
        map_ = EventsMapController::create(makeStore());
        map_->loadViewIfNeeded();
        // Unlike showMap, the view is loaded before the window is shown, so the resource folder is
        // set on the overlay layers before the map appears.
        map_->overlayLayers()->setResourceFolder(folder.string());
        window_ = showWindow(platform::ui::NavigationController::create(map_));
        drainLayers();
        return map_;
    }

    void drainLayers() {
        // Each round drains background work and then the main queue. A load that finishes in the
        // background and posts back, or the reverse, settles within the three fixed rounds rather
        // than by waiting for quiet.
        for (int round = 0; round < 3; ++round) {
            core::ConcurrentQueue::global().drain();
            runUntilIdle();
        }
    }

    std::size_t overlaysTitled(const std::string& title) const {
        std::size_t count = 0;
        for (const auto& overlay : map_->mapView->overlays()) {
            // Only an exact title match counts.
            count += overlay->title() == title ? 1u : 0u;
        }
        return count;
    }

    std::size_t volcanoPoints() const {
        std::size_t count = 0;
        for (const auto& annotation : map_->mapView->annotations()) {
            // The cast skips annotations that are not MyGenericAnnotation. Among the rest, only
            // tags containing Volcanoes are counted.
            const auto* point = dynamic_cast<const MyGenericAnnotation*>(annotation.get());
            count +=
                point != nullptr && point->tag().find("Volcanoes") != std::string::npos ? 1u : 0u;
        }
        return count;
    }

    fs::path folder;
};

TEST_F(LayersMenuTest, FirstLaunchShowsPlatesOnlyAndLocksRotation) {
    auto screen = showLayeredMap();
    const auto menu = screen->layerBtn->menu();
    ASSERT_TRUE(menu);
    // There are five rows in a fixed order. At first launch only plate boundaries, index 1, is on,
    // and the map's rotation is disabled.
    ASSERT_EQ(menu->actions.size(), 5u);
    const char* titles[] = {"population density", "plate boundaries", "orogens", "volcanoes",
                            "nuclear plants"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(menu->actions[i].title, titles[i]);
        EXPECT_EQ(menu->actions[i].state == platform::ui::MenuElementState::on, i == 1) << i;
    }
    EXPECT_FALSE(screen->mapView->isRotateEnabled());
}

TEST_F(LayersMenuTest, TheButtonPopsTheMenuAndARowSwitchesItsLayer) {
    auto screen = showLayeredMap();
    ASSERT_TRUE(screen->layerBtn->tap());
    auto menu = std::dynamic_pointer_cast<platform::ui::MenuController>(
        window_->rootViewController()->presentedViewController());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->modalPresentationStyle(), platform::ui::ModalPresentationStyle::popover);
    EXPECT_EQ(menu->popoverPresentationController()->sourceView(), screen->layerBtn);
    const auto& rows = menu->list()->rowButtons();
    ASSERT_EQ(rows.size(), 5u);
    // Row 3 is volcanoes. The touch below is aimed at its centre in window coordinates, so it goes
    // through the window's hit-testing rather than a direct call.
    EXPECT_EQ(rows[3]->accessibilityLabel(), "volcanoes");
    // The row under the finger switches volcanoes on, and the menu is gone.
    EXPECT_TRUE(platform::ui::testing::touchButtonAt(
        *window_, platform::ui::testing::centreInWindow(*rows[3])));
    drainLayers();
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());
    EXPECT_EQ(volcanoPoints(), 2u);
    EXPECT_EQ(screen->layerBtn->menu()->actions[3].state, platform::ui::MenuElementState::on);
}

// Rotation follows population, plates and orogens: once all three are off, rotation comes back,
// while switching volcanoes leaves it as it is.
TEST_F(LayersMenuTest, SwitchesFollowTheRotationRule) {
    auto screen = showLayeredMap();
    // Plates off with population and orogens off: rotation again, and no message.
    ASSERT_TRUE(screen->layerBtn->menu()->choose(1));
    drainLayers();
    EXPECT_TRUE(screen->mapView->isRotateEnabled());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(screen->layerBtn->menu()->actions[1].state, platform::ui::MenuElementState::off);

    // Volcanoes on: both files, the message, rotation untouched.
    ASSERT_TRUE(screen->layerBtn->menu()->choose(3));
    drainLayers();
    EXPECT_EQ(volcanoPoints(), 2u);
    EXPECT_TRUE(shown("volcanoes layer enabled"));
    EXPECT_TRUE(screen->mapView->isRotateEnabled());
    // Choosing the same row again switches volcanoes off and removes both points.
    ASSERT_TRUE(screen->layerBtn->menu()->choose(3));
    drainLayers();
    EXPECT_EQ(volcanoPoints(), 0u);

    // Population on, then plates on and off: rotation stays off for the population.
    ASSERT_TRUE(screen->layerBtn->menu()->choose(0));
    drainLayers();
    EXPECT_FALSE(screen->mapView->isRotateEnabled());
    ASSERT_TRUE(screen->layerBtn->menu()->choose(1));
    // The second choose comes before any draining, so plates go on and off back to back, and
    // rotation must still be off because population is on.
    ASSERT_TRUE(screen->layerBtn->menu()->choose(1));
    drainLayers();
    EXPECT_FALSE(screen->mapView->isRotateEnabled());
}

TEST_F(LayersMenuTest, PlatesComeFromKmlFromOs164AndFromTheFileBefore) {
    // Version 16.4 reads plates from the KML, whose overlay is titled ridge. Version 16.3 reads
    // them from the boundaries GeoJSON. Each pass builds a new map after changing the version.
    for (const auto& [version, fromKml] : {std::pair{"16.4", true}, {"16.3", false}}) {
        // The init-capture copies the structured binding, which a plain lambda capture cannot name
        // before C++20.
        changeSettings([v = version](auto& settings) { settings.osVersion = v; });
        auto screen = showLayeredMap();
        EXPECT_EQ(overlaysTitled("ridge"), fromKml ? 1u : 0u) << version;
        EXPECT_EQ(overlaysTitled("boundaries") > 0, !fromKml) << version;
        ASSERT_TRUE(screen->layerBtn->menu()->choose(1));
        drainLayers();
        EXPECT_EQ(overlaysTitled("ridge"), 0u) << version;
        EXPECT_EQ(overlaysTitled("boundaries"), 0u) << version;
        // Every renderer is answered: the KML's own, the file's, or one that draws nothing.
        ASSERT_TRUE(screen->layerBtn->menu()->choose(1));
        drainLayers();
        for (const auto& overlay : screen->mapView->overlays()) {
            EXPECT_TRUE(screen->rendererForOverlay(*screen->mapView, overlay)) << version;
        }
    }
}

// Version 16.0 gets a sheet with two detents, the second a custom one of 530, and a visible
// grabber. Version 14.0 gets a popover arrowing right. Both are the LegendaSheetVC class.
TEST_F(LayersMenuTest, LegendSheetByVersion) {
    changeSettings([](auto& settings) { settings.osVersion = "16.0"; });
    auto screen = showLayeredMap();
    ASSERT_TRUE(screen->infoBtn->tap());
    auto sheet = screen->presentedViewController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->className(), "LegendaSheetVC");
    ASSERT_TRUE(sheet->sheetPresentationController());
    const auto& detents = sheet->sheetPresentationController()->detents;
    ASSERT_EQ(detents.size(), 2u);
    EXPECT_EQ(detents[1], platform::ui::SheetDetent::custom("custom", 530));
    EXPECT_TRUE(sheet->sheetPresentationController()->prefersGrabberVisible);
    // The sheet is dismissed without animation so that the second tap presents on the same map.
    screen->dismiss(false);

    changeSettings([](auto& settings) { settings.osVersion = "14.0"; });
    ASSERT_TRUE(screen->infoBtn->tap());
    auto popover = screen->presentedViewController();
    ASSERT_TRUE(popover);
    ASSERT_TRUE(popover->popoverPresentationController());
    EXPECT_EQ(popover->popoverPresentationController()->permittedArrowDirections(),
              platform::ui::popoverArrowRight);
    // The legend picture is not among the resources here: the legend drawn in code stands in.
    EXPECT_EQ(popover->className(), "LegendaSheetVC");
}

}  // namespace
}  // namespace riri::testing
