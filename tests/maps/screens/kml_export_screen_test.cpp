/*
 * Tests the map's KML export. Each case fills the scripted feed, shows the map and calls shareKml,
 * then checks the exported file, the document-interaction controller's history and state, and the
 * toasts and banners recorded. A recording opener is installed as the shared desktop opener for
 * each test and removed afterwards, so an open-with choice shows up in its opened list and its
 * availability can be switched off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/shell_helpers.hpp"
#include "platform/core/string_table.hpp"
#include "tests/maps/screens/map_fixture.hpp"
#include "tests/platform/ui/recording_opener.hpp"

namespace riri::testing {
namespace {

namespace components = platform::components;

class KmlExportScreenTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        // An opener that accepts the file and does nothing with it.
        platform::ui::DesktopOpener::setShared(opener);
        // Every test exports to this one file name, so the path is known before shareKml writes
        // it.
        path = *documentsFilePath("quake_events.kml");
    }
    void TearDown() override {
        platform::ui::DesktopOpener::setShared(nullptr);
        MapTest::TearDown();
    }

    // Reads the whole file into one string through the stream buffer, so a search for a place name
    // sees every line.
    static std::string contents(const std::string& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string path;
    std::shared_ptr<platform::ui::testing::RecordingOpener> opener =
        std::make_shared<platform::ui::testing::RecordingOpener>();
};

TEST_F(KmlExportScreenTest, FileLifeCycle) {
    feed = {{"first", 1'699'990'000}};
    auto store = filledStore();
    auto screen = showMap(store);
    screen->shareKml({});
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(contents(path).find("Place first"), std::string::npos);
    // Only a weak reference is kept, so holding it does not keep the first controller alive, and
    // its expiry after the second export can be checked.
    auto firstController = std::weak_ptr(screen->docController);
    ASSERT_EQ(components::DocumentInteractionController::history().size(), 1u);
    EXPECT_TRUE(screen->docController->isMenuOnShow());

    // The menu closed without a choice: the file stays.
    screen->docController->userDismissMenu();
    EXPECT_TRUE(std::filesystem::exists(path));

    // A second export replaces the content and the controller.
    clock().set(clock().now().addingSeconds(1));
    feed = {{"second", 1'699'990'100}};
    store->refresh({});
    settle();
    screen->shareKml({});
    EXPECT_NE(contents(path).find("Place second"), std::string::npos);
    EXPECT_EQ(contents(path).find("Place first"), std::string::npos);
    EXPECT_TRUE(firstController.expired());
    // Open-with succeeds because the recording opener is available, and the opener records the
    // exported path instead of opening anything.
    EXPECT_TRUE(screen->docController->userOpenWith());
    EXPECT_EQ(opener->opened, std::vector<std::string>{path}) << "the file, to the desktop";

    // The end of a preview removes the file; a second end finds none and stays silent.
    ASSERT_TRUE(screen->docController->presentPreview(true));
    screen->docController->userEndPreview();
    EXPECT_FALSE(std::filesystem::exists(path));
    // The delegate callback is called again by hand after the file is already gone. The main queue
    // must run before checking that no toast or banner follows.
    screen->documentInteractionControllerDidEndPreview(*screen->docController);
    runUntilIdle();
    EXPECT_TRUE(messages().empty());
}

TEST_F(KmlExportScreenTest, NothingToExportDoesNothing) {
    auto screen = showMap(filledStore());  // an empty feed
    screen->shareKml({});
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(screen->docController);
    runUntilIdle();
    EXPECT_TRUE(messages().empty());
}

TEST_F(KmlExportScreenTest, NoApplicationShowsTheBannerWithWhereTheFileIsKept) {
    // With no application to open the file, the export still writes it but makes no controller,
    // and the banner holds both the localized message and the path.
    opener->available = false;
    feed = {{"a", 1'699'990'000}};
    auto screen = showMap(filledStore());
    screen->shareKml({});
    runUntilIdle();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(components::DocumentInteractionController::history().empty());
    EXPECT_TRUE(shown(platform::core::localized("cantExportMsg")));
    EXPECT_TRUE(shown(path)) << "the banner says where the file is";
}

TEST_F(KmlExportScreenTest, UnwritableDocumentsStopsWithAnError) {
    // A folder where the file should be: the file cannot be replaced (whoever runs the test).
    std::filesystem::create_directories(path);
    feed = {{"a", 1'699'990'000}};
    auto screen = showMap(filledStore());
    screen->shareKml({});
    runUntilIdle();
    // The write failure stops before any controller is made, so none is recorded and the screen
    // holds none.
    EXPECT_FALSE(screen->docController);
    EXPECT_TRUE(components::DocumentInteractionController::history().empty());
    EXPECT_TRUE(shown(platform::core::localized("cantWriteExportMsg")));
}

}  // namespace
}  // namespace riri::testing
