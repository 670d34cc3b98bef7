/*
 * Runs the riri-widget-host program as a child process against a local backend simulator and a
 * private temporary home, and checks what it prints, the pictures and JSON trees it writes into
 * the out folder, the requests the simulator recorded, and files it leaves in the home. SetUp
 * starts the simulator on a free port before each test, and TearDown ends any widget processes the
 * host kept before stopping it. Several tests depend on state one run leaves in the home for the
 * next: a configured country, a reload schedule, a kept widget process, and a cached plug-in
 * description.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/user_defaults.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "tests/hosts/host_runner.hpp"
#include "tests/platform/core/scoped_environment.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri {
namespace {

using testing::HostRun;
using testing::runHost;

/// The widget host against the backend stand-in, in a private home.
class WidgetHostTest : public ::testing::Test {
  protected:
    // Port 0 lets the simulator pick a free port; backend_.port() then tells it to the host's
    // environment.
    void SetUp() override { ASSERT_TRUE(backend_.start(0)); }
    void TearDown() override {
        // Kept widget processes are ended first, so that none of them outlives the test while
        // still using its home.
        testing::endKeptPluginProcesses(home_.path());
        backend_.stop();
    }

    HostRun run(const std::vector<std::string>& arguments) {
        const auto environment = testing::standInEnvironment(home_.path(), backend_.port());
        // The host's standard error goes to a file in the home and comes back in HostRun's errors.
        return runHost("riri-widget-host", arguments, environment, home_.path() + "/stderr.txt");
    }
    std::string out() const { return home_.path() + "/out"; }
    // A missing file reads as an empty string.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    sim::BackendSimulator backend_;
    platform::core::testing::TemporaryFolder home_;
};

TEST_F(WidgetHostTest, AChosenCountryIsKeptAndBothFamiliesAreDrawnFromItsFeed) {
    auto configured = run({"--configure", "US"});
    ASSERT_EQ(configured.status, 0) << configured.errors;
    // The configured country is echoed as its code and name, separated by a tab.
    EXPECT_EQ(configured.output, "configured: US\tUnited States\n");

    auto shown = run({"--out", out()});
    ASSERT_EQ(shown.status, 0) << shown.errors;
    for (const std::string family : {"medium", "large"}) {
        // More than 1000 bytes tells a drawn picture from an empty or nearly empty file.
        EXPECT_GT(std::filesystem::file_size(out() + "/" + family + ".png"), 1000u) << family;
        const auto tree = nlohmann::json::parse(read(out() + "/" + family + ".json"));
        EXPECT_EQ(tree["type"], "widgetURL") << family;
    }
    EXPECT_NE(shown.output.find("large: reload policy atEnd"), std::string::npos) << shown.output;
    // The large entry's satellite picture is kept decoded for the next run's child.
    const std::string decoded = home_.path() + "/cache/decoded-images";
    EXPECT_TRUE(std::filesystem::exists(decoded) && !std::filesystem::is_empty(decoded));
    EXPECT_NE(shown.output.find("link org.orvandi.Riridodori://country/US"), std::string::npos);
    bool askedFeed = false;
    // Each request the simulator served is recorded; the feed only has to appear among them.
    for (const auto& request : backend_.requests()) {
        askedFeed = askedFeed || request.path == "/US/widget.json";
    }
    EXPECT_TRUE(askedFeed);

    // The timeline asked to reload at its end, but not before the minimum interval.
    auto again = run({"--out", out(), "--reload"});
    ASSERT_EQ(again.status, 0) << again.errors;
    // The first run scheduled a reload at the timeline's end, but with the default minimum
    // interval the second run finds the medium widget not due.
    EXPECT_NE(again.output.find("medium: not due"), std::string::npos) << again.output;
    // A minimum interval of 0 makes the reload due, and the run prints the path of the redrawn
    // picture.
    auto forced = run({"--out", out(), "--reload", "--min-interval", "0"});
    EXPECT_NE(forced.output.find("medium: " + out() + "/medium.png"), std::string::npos)
        << forced.output;
}

TEST_F(WidgetHostTest, WithoutAFolderNamedTheApplicationsResourcesServeTheWidget) {
    // The application's folder holds the satellite picture decoded by the build: the large
    // entry maps it, and nothing is decoded into the caches.
    auto environment = testing::standInEnvironment(home_.path(), backend_.port());
    // An empty RIRIDODORI_RESOURCES makes the host fall back on the application's own folder.
    environment["RIRIDODORI_RESOURCES"] = "";
    const auto shown = testing::runHost("riri-widget-host",
                                        {"--out", out(), "--family", "large", "--keep-alive", "0"},
                                        environment, home_.path() + "/stderr.txt");
    ASSERT_EQ(shown.status, 0) << shown.errors;
    EXPECT_GT(std::filesystem::file_size(out() + "/large.png"), 1000u);
    EXPECT_FALSE(std::filesystem::exists(home_.path() + "/cache/decoded-images"));
}

TEST_F(WidgetHostTest, TheWidgetsProcessWaitsForTheNextRender) {
    ASSERT_EQ(run({"--out", out(), "--family", "medium"}).status, 0);
    // One medium run leaves exactly one widget process waiting in this home.
    const auto kept = testing::keptPluginProcesses(home_.path());
    ASSERT_EQ(kept.size(), 1u) << "the widget's process, waiting";

    // The next render is drawn by it, from the same feed as a fresh process would.
    auto again = run({"--out", out(), "--family", "large"});
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_GT(std::filesystem::file_size(out() + "/large.png"), 1000u);
    // The large render was drawn by the same waiting process: the list is unchanged, with none
    // added or ended.
    EXPECT_EQ(testing::keptPluginProcesses(home_.path()), kept);

    // Unless the host says otherwise.
    testing::endKeptPluginProcesses(home_.path());
    // With keep-alive 0 the run leaves no process behind.
    ASSERT_EQ(run({"--out", out(), "--family", "medium", "--keep-alive", "0"}).status, 0);
    EXPECT_TRUE(testing::keptPluginProcesses(home_.path()).empty());
}

TEST_F(WidgetHostTest, ATapHandsTheLinkOfTheLastEntryToTheApplication) {
    ASSERT_EQ(run({"--configure", "US"}).status, 0);
    ASSERT_EQ(run({"--out", out(), "--family", "medium"}).status, 0);
    auto tapped = run({"--tap", "medium"});
    ASSERT_EQ(tapped.status, 0) << tapped.errors;
    // rfind at position 0 checks a prefix: the link is for an event, whose identifier comes from
    // the feed.
    EXPECT_EQ(tapped.output.rfind("tap: org.orvandi.Riridodori://event/", 0), 0u) << tapped.output;

    // The channel looks for its messages under RIRIDODORI_HOME, so this process is pointed at the
    // host's home; exactly one link was handed over by the tap.
    platform::core::testing::ScopedEnvironment environment;
    environment.set("RIRIDODORI_HOME", home_.path());
    const platform::notify::LocalPushChannel channel;
    std::vector<std::string> links;
    channel.takeMessages({{}, [&](const std::string& url) { links.push_back(url); }, {}});
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].rfind("org.orvandi.Riridodori://event/", 0), 0u);
}

TEST_F(WidgetHostTest, TheWidgetReadsTheDeviceIdThatTheApplicationLeftInTheAppGroup) {
    // Gives the User-Agent header of the first recorded feed request, or an empty string if there
    // was none.
    auto userAgent = [&] {
        for (const auto& request : backend_.requests()) {
            for (const auto& [name, value] : request.headers) {
                if (request.path == "/US/widget.json" && name == "User-Agent") {
                    return value;
                }
            }
        }
        return std::string();
    };
    ASSERT_EQ(run({"--out", out(), "--family", "medium"}).status, 0);
    EXPECT_EQ(userAgent().rfind("Lumenfold/", 0), 0u) << userAgent();
    // Before the application has stored a device id, the agent ends in UNKNOWN.
    EXPECT_TRUE(userAgent().ends_with("/I/UNKNOWN")) << userAgent();

    {
        // The device id is written to the app-group suite in the host's home, and it must reach
        // the disk before the next run reads it.
        platform::core::testing::ScopedEnvironment environment;
        environment.set("RIRIDODORI_HOME", home_.path());
        auto suite = platform::core::UserDefaults::suite("group.org.orvandi.Riridodori");
        ASSERT_TRUE(suite);
        suite->set("State.Udid", std::string("DEV-42"));
        ASSERT_TRUE(suite->synchronize());
    }
    // Old requests are cleared so that userAgent sees only the next run's feed request.
    backend_.clearRequests();
    ASSERT_EQ(run({"--out", out(), "--family", "medium"}).status, 0);
    EXPECT_TRUE(userAgent().ends_with("/I/DEV-42")) << userAgent();
}

TEST_F(WidgetHostTest, AnUnknownCountryOrFamilyIsRefused) {
    auto unknown = run({"--configure", "XY"});
    // Exit status 64 marks a refused argument: an unknown country, an unknown family name, or a
    // family the widget does not offer.
    EXPECT_EQ(unknown.status, 64);
    EXPECT_NE(unknown.errors.find("offers no country \"XY\""), std::string::npos) << unknown.errors;
    auto family = run({"--family", "huge"});
    EXPECT_EQ(family.status, 64);
    auto small = run({"--out", out(), "--family", "small"});
    EXPECT_EQ(small.status, 64);
    EXPECT_NE(small.errors.find("does not offer systemSmall"), std::string::npos) << small.errors;
}

TEST_F(WidgetHostTest, TheWidgetsDescriptionIsKeptUntilThePlugInChanges) {
    // The plug-ins in a folder of the test's own, so that the widget's file can change.
    const std::string plugins = home_.path() + "/plugins";
    // The plug-ins are copied so that the widget's modification time can be changed without
    // touching the build's files.
    std::filesystem::create_directories(plugins);
    for (const std::string name : {"Lumenfold.so", "NationQuery.so"}) {
        std::filesystem::copy_file(std::string(RIRI_PLUGIN_DIR) + "/" + name, plugins + "/" + name);
    }
    auto shown = [&](const std::string& family) {
        return run({"--plugins", plugins, "--out", out(), "--family", family});
    };
    ASSERT_EQ(shown("medium").status, 0);
    const std::string kept = home_.path() + "/cache/HomeScreen/Lumenfold-description.json";
    auto cached = nlohmann::json::parse(read(kept));
    EXPECT_EQ(cached["description"]["supportedFamilies"],
              nlohmann::json::array({"systemMedium", "systemLarge"}));

    // What is kept is believed while the plug-in stays the same: here a description without
    // the large family, as an older plug-in's.
    cached["description"]["supportedFamilies"] = {"systemMedium"};
    std::ofstream(kept) << cached.dump();
    auto refused = shown("large");
    EXPECT_EQ(refused.status, 64);
    EXPECT_NE(refused.errors.find("does not offer systemLarge"), std::string::npos)
        << refused.errors;

    // Another version of the plug-in is asked again.
    const std::string widget = plugins + "/Lumenfold.so";
    // Moving the file's modification time on by two seconds counts as a new plug-in, so the host
    // asks it again and draws the large family.
    std::filesystem::last_write_time(
        widget, std::filesystem::last_write_time(widget) + std::chrono::seconds(2));
    auto asked = shown("large");
    EXPECT_EQ(asked.status, 0) << asked.errors;

    // So is a kept file that cannot be taken in.
    std::ofstream(kept) << std::string(100000, '[') + std::string(100000, ']');
    auto unreadable = shown("large");
    EXPECT_EQ(unreadable.status, 0) << unreadable.errors;
    EXPECT_EQ(nlohmann::json::parse(read(kept))["description"]["supportedFamilies"].size(), 2u);
}

TEST_F(WidgetHostTest, PreviewsAndPlaceholdersNeedNoBackend) {
    // With the backend stopped, the preview still draws from its own data, while a normal render
    // succeeds with an error in its printed entry.
    backend_.stop();
    auto preview = run({"--out", out(), "--mode", "preview", "--family", "large"});
    ASSERT_EQ(preview.status, 0) << preview.errors;
    EXPECT_NE(preview.output.find("\"total\":15"), std::string::npos) << preview.output;
    auto failing = run({"--out", out(), "--family", "large"});
    ASSERT_EQ(failing.status, 0) << failing.errors;
    EXPECT_NE(failing.output.find("\"error\":\""), std::string::npos) << failing.output;
}

}  // namespace
}  // namespace riri
