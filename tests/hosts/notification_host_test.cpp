/*
 * Runs riri-notification-host on payload files written into a temporary home and checks its
 * printed summary, its stderr messages, and the picture and view dump it writes. One test checks
 * that a payload delivered in-process through the local push channel is picked up with
 * --delivered. Another counts nearly black pixels in the top of the rendered map to show that
 * place names appear even when no resources folder is given.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/graphics/image.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "tests/hosts/host_runner.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace riri {
namespace {

using testing::runHost;

TEST(NotificationHost, DeliversPayloadsToTheContentViewAndWritesIt) {
    platform::core::testing::TemporaryFolder home;
    const std::string first = home.path() + "/first.json";
    const std::string broken = home.path() + "/broken.json";
    // A full payload: the host prints its e_id as the event and draws one annotation for it.
    std::ofstream(first) << nlohmann::json{
        {"aps", {{"alert", "M 4.2"}}},
        {"e_id", "38700101"},
        {"agency", "ingv"},
        {"p", "Norcia (PG)"},
        {"lat", 42.771},
        {"lon", 13.072},
        {"ma", 4.2},
        {"ot_epoch",
         1765560000}}.dump();
    // The magnitude is a string, so the host warns that there is no magnitude number. It still
    // counts the file as delivered and exits 0.
    std::ofstream(broken) << R"({"e_id": "2", "agency": "ingv", "ma": "4.2"})";
    const std::map<std::string, std::string> environment{{"RIRIDODORI_HOME", home.path()},
                                                         {"RIRIDODORI_PLUGINS", RIRI_PLUGIN_DIR},
                                                         {"RIRIDODORI_RESOURCES", RIRI_RESOURCES}};
    const std::string out = home.path() + "/out";
    auto run = runHost("riri-notification-host", {"--out", out, first, broken}, environment,
                       home.path() + "/stderr.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    // delivered counts both files, but the event and annotation lines come from the first payload.
    EXPECT_NE(run.output.find("delivered: 2\nevent: 38700101\nannotations: 1\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.errors.find("carries no magnitude number"), std::string::npos) << run.errors;
    ASSERT_TRUE(std::filesystem::exists(out + "/notification.png"));
    EXPECT_GT(std::filesystem::file_size(out + "/notification.png"), 0u);
    std::ifstream dump(out + "/notification.json");
    std::stringstream text;
    text << dump.rdbuf();
    EXPECT_NE(text.str().find("SVPulsingAnnotationView"), std::string::npos);

    {
        platform::core::testing::ScopedEnvironment here;
        here.set("RIRIDODORI_HOME", home.path());
        // The delivery happens in-process under the same home, so the next run's --delivered finds
        // it.
        ASSERT_TRUE(platform::notify::LocalPushChannel().deliver(
            R"({"e_id":"pushed","agency":"emsc","p":"Crete","lat":35.2,"lon":25.1,"ma":5.1,)"
            R"("ot_epoch":1765560000})"));
    }
    auto pushed = runHost("riri-notification-host", {"--out", out, "--delivered"}, environment,
                          home.path() + "/stderr.txt");
    ASSERT_EQ(pushed.status, 0) << pushed.errors;
    EXPECT_NE(pushed.output.find("event: pushed"), std::string::npos) << pushed.output;

    // The malformed payload alone yields no event, yet the run still exits 0.
    auto nothing = runHost("riri-notification-host", {"--out", out, broken}, environment,
                           home.path() + "/stderr.txt");
    ASSERT_EQ(nothing.status, 0);
    EXPECT_NE(nothing.output.find("event: none"), std::string::npos);
}

/// Pixels of the top `share` of a picture that are nearly black: the base map's place names
/// and dots (the marker is red, the land and sea light, the source label grey).
std::size_t darkPixelsAbove(const platform::graphics::Image& picture, double share) {
    cairo_surface_t* surface = picture.surface();
    // Cairo may still hold pending drawing. Flushing makes the raw bytes current before they are
    // read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    // The row count is truncated to a whole number. For example, share 0.5 on a 600-pixel-high
    // picture reads rows 0 to 299.
    const auto rows = static_cast<std::size_t>(static_cast<int>(share * picture.pixelHeight()));
    const auto width = static_cast<std::size_t>(picture.pixelWidth());
    std::size_t dark = 0;
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // Rows are addressed by stride, which can exceed width × 4. memcpy reads the 32-bit
            // word without an unaligned access, and in cairo's 32-bit formats bits 16, 8 and 0
            // hold red, green and blue.
            std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
            const auto channel = [pixel](unsigned shift) { return (pixel >> shift) & 0xFFU; };
            // A pixel counts only when all three channels are below 90. For example, 0x00505050
            // counts, while the red 0x00C03030 does not.
            dark += channel(16) < 90 && channel(8) < 90 && channel(0) < 90 ? 1U : 0U;
        }
    }
    return dark;
}

TEST(NotificationHost, WithoutAFolderNamedTheMapIsTheApplicationsBaseMap) {
    // By the Strait of Messina the map shows both coasts and the towns on them: the names
    // come from the application's resources only, which the build completes.
    platform::core::testing::TemporaryFolder home;
    const std::string payload = home.path() + "/messina.json";
    std::ofstream(payload) << R"({"e_id": "m1", "agency": "ingv", "p": "Stretto di Messina",)"
                              R"( "lat": 38.25, "lon": 15.62, "ma": 3.9, "ot_epoch": 1765560000})";
    const std::string out = home.path() + "/out";
    // RIRIDODORI_RESOURCES is set to empty, so only the application's base map can supply the
    // names.
    const auto run = runHost("riri-notification-host", {"--out", out, payload},
                             {{"RIRIDODORI_HOME", home.path()},
                              {"RIRIDODORI_PLUGINS", RIRI_PLUGIN_DIR},
                              {"RIRIDODORI_RESOURCES", ""}},
                             home.path() + "/stderr.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    // Reads the picture back from the PNG the host wrote. The check below stops the test if it
    // could not be loaded.
    const auto picture = platform::graphics::Image::fromFile(out + "/notification.png");
    ASSERT_TRUE(picture);
    // The map's upper 200 of the view's 290 points, above the source label.
    EXPECT_GT(darkPixelsAbove(*picture, 200.0 / 290), 300u) << "the names of Messina and Reggio";
}

}  // namespace
}  // namespace riri
