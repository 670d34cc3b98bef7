/*
 * Exercises OverlayLayers against a real map view, a temporary resource folder and a fresh
 * defaults store. Each test writes GeoJSON text into the folder and asks the layers object to load
 * or remove a file by name. It then drains the background queue and the main queue before checking
 * what reached the map. SetUp points RIRIDODORI_HOME at the folder and resets the shared defaults
 * before reading them, so no test sees another's stored state. The helpers count overlays by title
 * and point annotations by tag, which is how the tests tell one file's output from another's.
 */
#include "maps/overlays/overlay_layers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/wms_tile_overlay.hpp"
#include "maps/overlays/my_generic_annotation.hpp"
#include "platform/core/log.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace map = platform::map;
namespace fs = std::filesystem;

// One power-plant feature whose Status is the %s placeholder that plants() fills in; wiki_url is
// kept because the plant record's decoder requires it, as the records test checks.
const std::string kPlant =
    R"({"type":"Feature","geometry":{"type":"Point","coordinates":[2,1]},"properties":{"Id":1,)"
    R"("Name":"P","Latitude":1,"Longitude":2,"Country":"C","CountryCode":"CC","Status":"%s",)"
    R"("Source":"S","wiki_url":""}})";

// Builds a FeatureCollection of count identical plants with the given status: plants("Shutdown",
// 2) yields two features joined by one comma, and a count of 0 yields an empty features array.
std::string plants(const std::string& status, int count) {
    std::string text = R"({"type":"FeatureCollection","features":[)";
    for (int i = 0; i < count; ++i) {
        auto one = kPlant;
        // find locates only the first %s, which is enough because the template holds exactly one.
        one.replace(one.find("%s"), 2, status);
        // A comma goes before every feature but the first, which keeps the JSON array valid.
        text += (i > 0 ? "," : "") + one;
    }
    return text + "]}";
}

// Same shape as plants(): count copies of one volcano feature, with the same comma rule.
std::string volcanoes(int count) {
    std::string text = R"({"type":"FeatureCollection","features":[)";
    for (int i = 0; i < count; ++i) {
        text += std::string(i > 0 ? "," : "") +
                R"({"type":"Feature","geometry":{"type":"Point","coordinates":[14,40]},)"
                R"("properties":{"Volcano_Number":1,"Volcano_Name":"V","Latitude":40,)"
                R"("Longitude":14,"Geologic_Epoch":"Holocene"}})";
    }
    return text + "]}";
}

// Two features, a plain Polygon and a MultiPolygon. The shapes test expects three overlays titled
// orogens from them: the multi-polygon feature's own overlay, then the collected polygons, then
// the collected polylines, which stay empty here.
const std::string kOrogens =
    R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":)"
    R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}},{"type":"Feature",)"
    R"("properties":{},"geometry":{"type":"MultiPolygon","coordinates":[[[[5,5],[6,5],[6,6],)"
    R"([5,5]]]]}}]})";

// A bare Feature rather than a FeatureCollection, holding one MultiLineString with a LABEL
// property.
const std::string kPlateInterface =
    R"({"type":"Feature","properties":{"LABEL":"Transform Boundary"},"geometry":)"
    R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]]]}})";

class OverlayLayersTest : public testing::MainQueueTest {
  protected:
    // Order matters here: the home variable is set and the shared defaults are reset before
    // UserDefaults::standard() is read, so the store this test gets is created after the variable
    // points at the new folder.
    void SetUp() override {
        MainQueueTest::SetUp();
        std::string pattern = fs::temp_directory_path() / "riri-overlays-XXXXXX";
        // mkdtemp rewrites the XXXXXX suffix in place, so pattern holds the created path
        // afterward; a null result ends SetUp before anything uses the folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        ::setenv("RIRIDODORI_HOME", folder_.c_str(), 1);
        core::UserDefaults::resetSharedInstancesForTesting();
        defaults_ = core::UserDefaults::standard();
        mapView_ = std::make_shared<map::MapView>(platform::graphics::Rect(0, 0, 390, 844));
        // A loopback address, so tile requests never leave the machine; the alpha set next is the
        // value the population test expects from its renderer.
        population_ = std::make_shared<WMSTileOverlay>("http://127.0.0.1:1/wms?", true);
        population_->setAlpha(0.5);
        layers_ = OverlayLayers::make(mapView_, population_, defaults_);
        // Loads read from the temporary folder rather than the build's resource location; the last
        // test sets this back to nullopt.
        layers_->setResourceFolder(folder_);
    }
    void TearDown() override {
        // Draining first lets any background load finish before the layers object it reports to is
        // destroyed; the folder is removed last, once nothing can read it.
        core::ConcurrentQueue::global().drain();
        layers_.reset();
        MainQueueTest::TearDown();
        core::UserDefaults::resetSharedInstancesForTesting();
        ::unsetenv("RIRIDODORI_HOME");
        fs::remove_all(folder_);
    }

    void write(const std::string& name, const std::string& text) {
        // The temporary ofstream flushes and closes at the end of the statement, so the file is
        // complete before any load starts.
        std::ofstream(folder_ + "/" + name + ".geojson") << text;
    }
    /// Lets every load finish and its result reach the map.
    void settle() {
        // Background work is drained first so that results it posts to the main queue already
        // exist when runUntilIdle runs that queue.
        core::ConcurrentQueue::global().drain();
        runUntilIdle();
    }
    // Results keep the map view's order, which the tests rely on when they index into them.
    std::vector<std::shared_ptr<map::Overlay>> overlaysTitled(const std::string& title) const {
        std::vector<std::shared_ptr<map::Overlay>> found;
        for (const auto& overlay : mapView_->overlays()) {
            if (overlay->title() == title) {
                found.push_back(overlay);
            }
        }
        return found;
    }
    std::size_t pointsTagged(const std::string& tag) const {
        std::size_t count = 0;
        for (const auto& annotation : mapView_->annotations()) {
            // Only MyGenericAnnotation carries a tag; event annotations and any other type count
            // as zero.
            const auto* point = dynamic_cast<const MyGenericAnnotation*>(annotation.get());
            count += point != nullptr && point->tag() == tag ? 1u : 0u;
        }
        return count;
    }

    std::string folder_;
    std::shared_ptr<core::UserDefaults> defaults_;
    std::shared_ptr<map::MapView> mapView_;
    std::shared_ptr<WMSTileOverlay> population_;
    std::shared_ptr<OverlayLayers> layers_;
};

// Shutdown plants yield no point annotations, yet the file still adds its two collected overlays,
// polygon first, then polyline, and rendererFor gets an empty entry for it.
TEST_F(OverlayLayersTest, AFileWithoutShownPointsStillAddsTwoEmptyTitledOverlays) {
    write("nuclear", plants("Shutdown", 3));
    layers_->loadOverlayFile("nuclear");
    EXPECT_TRUE(mapView_->overlays().empty());  // the load runs in the background
    settle();
    const auto added = overlaysTitled("nuclear");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<map::MultiPolygon>(added[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<map::MultiPolyline>(added[1]));
    EXPECT_EQ(mapView_->annotationCount(), 0u);
    EXPECT_TRUE(layers_->rendererFor.at("nuclear").empty());
}

TEST_F(OverlayLayersTest, RemovingOneVolcanoFileLeavesTheOther) {
    write("HoloceneVolcanoes_Smithsonian", volcanoes(3));
    write("PleistoceneVolcanoes_Smithsonian", volcanoes(2));
    layers_->loadOverlayFile("HoloceneVolcanoes_Smithsonian");
    layers_->loadOverlayFile("PleistoceneVolcanoes_Smithsonian");
    settle();
    EXPECT_EQ(pointsTagged("HoloceneVolcanoes_Smithsonian"), 3u);
    layers_->removeOverlayFile("HoloceneVolcanoes_Smithsonian");
    EXPECT_EQ(pointsTagged("HoloceneVolcanoes_Smithsonian"), 3u);  // removal runs on a later turn
    runUntilIdle();
    // Removal goes by tag, so the other volcano file keeps its two points and its two overlays.
    EXPECT_EQ(pointsTagged("HoloceneVolcanoes_Smithsonian"), 0u);
    EXPECT_EQ(pointsTagged("PleistoceneVolcanoes_Smithsonian"), 2u);
    EXPECT_TRUE(overlaysTitled("HoloceneVolcanoes_Smithsonian").empty());
    EXPECT_EQ(overlaysTitled("PleistoceneVolcanoes_Smithsonian").size(), 2u);
}

TEST_F(OverlayLayersTest, ShapesAreDrawnFromTheTablesUntilRemoved) {
    write("orogens", kOrogens);
    write("Plate_Interface", kPlateInterface);
    layers_->loadOverlayFile("orogens");
    layers_->loadOverlayFile("Plate_Interface");
    settle();
    const auto orogens = overlaysTitled("orogens");
    ASSERT_EQ(orogens.size(), 3u);  // the multi-polygon feature, then the collected shapes
    const auto fill = platform::graphics::Color::systemBrown().withAlphaComponent(0.2);
    // Both polygon overlays get the file's shared style: brown at 0.2 alpha with a line width of
    // 2.
    for (const std::size_t index : {0u, 1u}) {
        const auto renderer =
            std::dynamic_pointer_cast<map::MultiPolygonRenderer>(layers_->renderer(orogens[index]));
        ASSERT_TRUE(renderer) << index;
        EXPECT_EQ(renderer->fillColor, fill);
        EXPECT_EQ(renderer->lineWidth, 2.0);
    }
    const auto lines =
        std::dynamic_pointer_cast<map::MultiPolylineRenderer>(layers_->renderer(orogens[2]));
    ASSERT_TRUE(lines);
    EXPECT_FALSE(lines->strokeColor);  // no entry: the renderer's own defaults

    const auto fault = overlaysTitled("Plate_Interface").at(0);
    const auto faultRenderer =
        std::dynamic_pointer_cast<map::MultiPolylineRenderer>(layers_->renderer(fault));
    ASSERT_TRUE(faultRenderer);
    EXPECT_EQ(faultRenderer->strokeColor, platform::graphics::Color::systemRed());
    EXPECT_EQ(faultRenderer->lineCap, map::LineCap::round);

    // After the removals run, the polygon style table drops orogens, while rendererFor keeps
    // Plate_Interface with an empty list.
    layers_->removeOverlayFile("orogens");
    layers_->removeOverlayFile("Plate_Interface");
    runUntilIdle();
    EXPECT_TRUE(mapView_->overlays().empty());
    EXPECT_FALSE(layers_->commonRenderFeaturesForAllPolygons.contains("orogens"));
    ASSERT_TRUE(layers_->rendererFor.contains("Plate_Interface"));  // the key stays, empty
    EXPECT_TRUE(layers_->rendererFor.at("Plate_Interface").empty());

    // Removing a file that was never loaded must not create entries in either table.
    layers_->removeOverlayFile("boundaries");  // never loaded
    runUntilIdle();
    EXPECT_FALSE(layers_->commonRenderFeaturesForAllPolylines.contains("boundaries"));
    EXPECT_FALSE(layers_->rendererFor.contains("boundaries"));
}

// A removal queued right after a load wins even though the load's background work finishes later.
// The late result is dropped and no rendererFor entry is made, and a fresh load afterward shows
// the points as usual.
TEST_F(OverlayLayersTest, ARemovalDuringALoadDropsTheLoadsResult) {
    write("nuclear", plants("Operational", 2));
    layers_->loadOverlayFile("nuclear");
    layers_->removeOverlayFile("nuclear");
    settle();
    EXPECT_EQ(mapView_->annotationCount(), 0u);
    EXPECT_TRUE(mapView_->overlays().empty());
    EXPECT_FALSE(layers_->rendererFor.contains("nuclear"));

    layers_->loadOverlayFile("nuclear");  // switched on again: shown
    settle();
    EXPECT_EQ(pointsTagged("nuclear"), 2u);
}

TEST_F(OverlayLayersTest, AFileThatIsMissingOrBrokenAddsNothingAndIsLogged) {
    write("orogens", kOrogens);
    layers_->loadOverlayFile("orogens");
    settle();
    const auto before = mapView_->overlays().size();

    // Capture starts after the good load, so only the three failures below are recorded: orogens
    // reloaded with Point-only geometry, boundaries never written, and plant properties under the
    // dams name.
    core::ScopedLogCapture log;
    write("orogens", R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                     R"("properties":{},"geometry":{"type":"Point","coordinates":[1,2]}}]})");
    layers_->loadOverlayFile("orogens");
    layers_->loadOverlayFile("boundaries");
    write("dams", plants("Operational", 1));
    layers_->loadOverlayFile("dams");
    settle();
    // The count is unchanged, so the failed reload neither adds to nor takes away the earlier
    // orogens shapes.
    EXPECT_EQ(mapView_->overlays().size(), before);
    EXPECT_TRUE(layers_->commonRenderFeaturesForAllPolygons.contains("orogens"));
    EXPECT_TRUE(log.contains("can't decode geometry in orogens", core::LogLevel::error));
    EXPECT_TRUE(log.contains("Failure to fetch the file.", core::LogLevel::error));
    EXPECT_TRUE(log.contains("MKPointAnnotation in dams can't decode properties"));
}

// Showing the tiles is deferred to the main queue; once run it disables rotation and adds one
// overlay at the aboveRoads level, whose renderer keeps the overlay's 0.5 alpha.
TEST_F(OverlayLayersTest, PopulationTilesLockRotationWhileShown) {
    layers_->showPopulationOverlay(true);
    EXPECT_TRUE(mapView_->overlays().empty());
    runUntilIdle();
    EXPECT_FALSE(mapView_->isRotateEnabled());
    ASSERT_EQ(mapView_->overlays(map::OverlayLevel::aboveRoads).size(), 1u);
    const auto renderer = layers_->renderer(population_);
    ASSERT_TRUE(std::dynamic_pointer_cast<map::TileOverlayRenderer>(renderer));
    EXPECT_EQ(renderer->alpha(), 0.5);

    // The tectonic setting alone keeps rotation locked after the tiles go; updateMapRotation
    // rereads it synchronously and re-enables rotation once it is false.
    defaults_->set("State.map.tectonic", true);
    layers_->showPopulationOverlay(false);
    runUntilIdle();
    EXPECT_TRUE(mapView_->overlays().empty());
    EXPECT_FALSE(mapView_->isRotateEnabled());  // the plate boundaries still lock it
    defaults_->set("State.map.tectonic", false);
    layers_->updateMapRotation();
    EXPECT_TRUE(mapView_->isRotateEnabled());
}

// Without a lookup, an untitled overlay gets a PolylineRenderer with no stroke. A lookup's own
// renderer wins when it returns one, and a file-titled overlay still gets a line renderer when the
// lookup returns null.
TEST_F(OverlayLayersTest, OverlaysOfNoFileGetTheOtherRendererOrOneThatDrawsNothing) {
    auto untitled =
        std::make_shared<map::MultiPolyline>(std::vector<std::shared_ptr<map::Polyline>>{});
    const auto empty =
        std::dynamic_pointer_cast<map::PolylineRenderer>(layers_->renderer(untitled));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->strokeColor);

    auto kml = std::make_shared<map::MultiPolyline>(std::vector<std::shared_ptr<map::Polyline>>{});
    kml->setTitle("ridge");
    auto mine = std::make_shared<map::MultiPolylineRenderer>(kml);
    const auto fromKml = [&](const std::shared_ptr<map::Overlay>& overlay) {
        return overlay == kml ? std::static_pointer_cast<map::OverlayRenderer>(mine) : nullptr;
    };
    EXPECT_EQ(layers_->renderer(kml, fromKml), mine);
    untitled->setTitle("nuclear");
    EXPECT_TRUE(
        std::dynamic_pointer_cast<map::PolylineRenderer>(layers_->renderer(untitled, fromKml)));
}

// Uses the build's resource location and skips when the nuclear file isn't found there; the exact
// counts below tie this test to those data files.
TEST_F(OverlayLayersTest, TheRealFilesLoadWhereTheBuildCopiedThem) {
    layers_->setResourceFolder(std::nullopt);
    if (!layers_->pathForOverlayFile("nuclear")) {
        GTEST_SKIP() << "no overlay data in this build";
    }
    core::ScopedLogCapture log;
    for (const auto* name : {"boundaries", "orogens", "nuclear", "HoloceneVolcanoes_Smithsonian",
                             "PleistoceneVolcanoes_Smithsonian"}) {
        layers_->loadOverlayFile(name);
    }
    settle();
    EXPECT_FALSE(log.contains("", core::LogLevel::warning));
    EXPECT_EQ(pointsTagged("nuclear"), 414u);
    EXPECT_EQ(pointsTagged("HoloceneVolcanoes_Smithsonian"), 1229u);
    EXPECT_EQ(pointsTagged("PleistoceneVolcanoes_Smithsonian"), 1428u);
    const auto boundaries = overlaysTitled("boundaries");
    ASSERT_EQ(boundaries.size(), 2u);
    // The second boundaries overlay is the collected polylines.
    EXPECT_EQ(std::dynamic_pointer_cast<map::MultiPolyline>(boundaries[1])->polylines().size(),
              241u);
    EXPECT_GT(overlaysTitled("orogens").size(), 2u);
}

}  // namespace
}  // namespace riri
