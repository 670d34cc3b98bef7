// The application's executable, run headless against the backend stand-in.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hosts/riridodori/running_instance.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "tests/hosts/host_runner.hpp"
#include "tools/backend-sim/backend_simulator.hpp"
#include "tools/backend-sim/catalogue_source.hpp"

namespace {

namespace fs = std::filesystem;

using riri::testing::HostRun;

HostRun runApplication(const std::map<std::string, std::string>& environment,
                       const std::vector<std::string>& arguments) {
    return riri::testing::runProgram(RIRI_APP_EXECUTABLE, arguments, environment);
}

/// Number of distinct colours among a sample of pixels: 1 for a blank image.
int distinctColours(const fs::path& png) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return 0;
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < height; y += 7) {
        for (int x = 0; x < width; x += 7) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
            colours.insert(pixel);
        }
    }
    cairo_surface_destroy(surface);
    return static_cast<int>(colours.size());
}

/// Every class and label text of a screen's JSON dump, depth first.
void collectViews(const nlohmann::json& view, std::vector<std::string>& classes,
                  std::set<std::string>& texts) {
    if (auto name = view.find("class"); name != view.end() && name->is_string()) {
        classes.push_back(name->get<std::string>());
    }
    if (auto text = view.find("text"); text != view.end() && text->is_string()) {
        texts.insert(text->get<std::string>());
    }
    if (auto subviews = view.find("subviews"); subviews != view.end() && subviews->is_array()) {
        for (const auto& subview : *subviews) {
            collectViews(subview, classes, texts);
        }
    }
}

/// A screen's JSON dump; a discarded value when the file is missing or unreadable.
nlohmann::json readDump(const fs::path& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file, nullptr, false);
}

/// Every view of a class in a dump, depth first.
void collectOfClass(const nlohmann::json& view, const std::string& name,
                    std::vector<nlohmann::json>& found) {
    if (view.value("class", "") == name) {
        found.push_back(view);
    }
    if (auto subviews = view.find("subviews"); subviews != view.end() && subviews->is_array()) {
        for (const auto& subview : *subviews) {
            collectOfClass(subview, name, found);
        }
    }
}

/// Whether a view of the dump is the root view of a controller of this class.
bool showsController(const nlohmann::json& view, const std::string& name) {
    if (view.value("viewController", "") == name) {
        return true;
    }
    const auto subviews = view.find("subviews");
    return subviews != view.end() && subviews->is_array() &&
           std::any_of(subviews->begin(), subviews->end(),
                       [&](const auto& subview) { return showsController(subview, name); });
}

/// The content offset (y) of the first table of a dump; none without a table.
std::optional<double> tableOffset(const nlohmann::json& view) {
    if (view.value("class", "") == "TableView") {
        const auto offset = view.find("contentOffset");
        return offset != view.end() && offset->is_array() ? offset->at(1).get<double>() : 0.0;
    }
    if (auto subviews = view.find("subviews"); subviews != view.end() && subviews->is_array()) {
        for (const auto& subview : *subviews) {
            if (auto found = tableOffset(subview)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

std::string upperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

class RiridodoriHeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "riri-host-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::string error;
        auto catalogue = riri::sim::loadCatalogueFolder(RIRI_SHARED_DATA, &error);
        if (catalogue) {
            catalogue->shiftNewestTo(simulator_.now() - 120);
            simulator_.setCatalogue(std::move(*catalogue));
        }
        ASSERT_TRUE(simulator_.start(0, "127.0.0.1", &error)) << error;
    }

    void TearDown() override {
        simulator_.stop();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::map<std::string, std::string> environment() const {
        const std::string backend = "127.0.0.1:" + std::to_string(simulator_.port());
        return {{"RIRIDODORI_HOME", (folder_ / "home").string()},
                {"RIRIDODORI_CDN_HOST", backend},
                {"RIRIDODORI_PRODUCT_HOST", backend},
                {"RIRIDODORI_POSITION", "41.9,12.5,30"}};
    }

    /// A first launch schedules the permission primer 2.5 s after it on the real clock; on a
    /// busy machine it would cover a later shot. Launching once first leaves it behind.
    void launchOnce() const {
        ASSERT_EQ(
            runApplication(environment(), {"--headless", "--out", (folder_ / "once").string()})
                .status,
            0);
    }

    riri::sim::BackendSimulator simulator_;
    fs::path folder_;
};

TEST_F(RiridodoriHeadlessTest, ScriptNamesTheCatalogueAndWritesScreens) {
    const auto out = folder_ / "out";
    launchOnce();  // the primer would otherwise take the tap on the tab bar
    auto run = runApplication(environment(), {"--headless", "--out", out.string(), "--steps",
                                              "shot first; tab Map; wait 0.1; shot map"});
    ASSERT_EQ(run.status, 0) << run.output;

    const auto catalogue = simulator_.catalogue();
    ASSERT_FALSE(catalogue.empty());
    EXPECT_NE(run.output.find("world store: "), std::string::npos) << run.output;
    int named = 0;
    for (const auto& event : catalogue.events()) {
        named += run.output.find("event " + event.id + " ") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(named, 0) << run.output.substr(0, 2000);

    for (const char* name : {"first", "map"}) {
        EXPECT_TRUE(fs::exists(out / (std::string(name) + ".json"))) << name;
        EXPECT_GT(distinctColours(out / (std::string(name) + ".png")), 1) << name;
    }
}

TEST_F(RiridodoriHeadlessTest, TheFirstTabListsTheStandInsEventsByDay) {
    const auto out = folder_ / "out";
    launchOnce();
    auto run = runApplication(
        environment(), {"--headless", "--out", out.string(), "--steps", "wait 1; shot first"});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto dump = readDump(out / "first.json");
    ASSERT_FALSE(dump.is_discarded()) << run.output;
    std::vector<std::string> classes;
    std::set<std::string> texts;
    collectViews(dump, classes, texts);

    EXPECT_GT(std::count(classes.begin(), classes.end(), "EventCell"), 5);
    EXPECT_TRUE(texts.count("TODAY'S EVENTS")) << "no day section";
    // The rows are the catalogue's newest events: their places (upper-cased) and magnitudes.
    int shown = 0;
    const auto catalogue = simulator_.catalogue();
    for (const auto& event : catalogue.events()) {
        const auto place = event.compact.find("p");
        if (place == event.compact.end() || !place->is_string()) {
            continue;
        }
        char magnitude[16];
        std::snprintf(magnitude, sizeof magnitude, "%.1f", event.magnitude);
        shown += texts.count(upperAscii(place->get<std::string>())) && texts.count(magnitude);
    }
    EXPECT_GT(shown, 5) << run.output.substr(0, 2000);
    EXPECT_GT(distinctColours(out / "first.png"), 1);
}

TEST_F(RiridodoriHeadlessTest, TheTsunamiTabListsTheStandInsBulletinsAndOpensOne) {
    const auto out = folder_ / "out";
    launchOnce();
    // The tab's list downloads the bulletins as it appears; the next step waits for them, with
    // no wait of its own. The first row sits under the status bar, the navigation bar and the
    // first section header.
    auto run = runApplication(environment(), {"--headless", "--out", out.string(), "--steps",
                                              "tab Tsunami; shot tsunami; click 200 150; "
                                              "wait 1; shot bulletin"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto screen = [&](const char* name) {
        std::ifstream file(out / (std::string(name) + ".json"));
        std::vector<std::string> classes;
        std::set<std::string> texts;
        const auto dump = nlohmann::json::parse(file, nullptr, false);
        if (!dump.is_discarded()) {
            collectViews(dump, classes, texts);
        }
        return std::make_pair(classes, texts);
    };
    const auto [listClasses, listTexts] = screen("tsunami");
    EXPECT_GE(std::count(listClasses.begin(), listClasses.end(), "TsunamiCell"), 3)
        << run.output.substr(0, 2000);
    EXPECT_TRUE(listTexts.count("WARNING")) << "no category section";
    const auto [detailClasses, detailTexts] = screen("bulletin");
    EXPECT_EQ(std::count(detailClasses.begin(), detailClasses.end(), "MapView"), 1);
    EXPECT_EQ(std::count(detailClasses.begin(), detailClasses.end(), "TextView"), 1);
    EXPECT_GT(distinctColours(out / "bulletin.png"), 1);
}

TEST_F(RiridodoriHeadlessTest, TheTabletShowsTheMapDetailOverTheCataloguesEvents) {
    const auto out = folder_ / "out";
    launchOnce();
    // The toolbar's Info item opens its popover when tapped by name; a click outside closes it.
    auto run = runApplication(environment(),
                              {"--headless", "--idiom", "pad", "--out", out.string(), "--steps",
                               "wait 1; shot pad; tap about this app; wait 0.5; "
                               "shot info; click 100 300; wait 0.5; shot closed"});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto dump = readDump(out / "pad.json");
    ASSERT_FALSE(dump.is_discarded()) << run.output;
    std::vector<std::string> classes;
    std::set<std::string> texts;
    collectViews(dump, classes, texts);
    auto count = [&](const char* name) { return std::count(classes.begin(), classes.end(), name); };
    EXPECT_EQ(count("MapView"), 1);
    // The magnitude control stands once in the toolbar, beside the master's own controls.
    std::vector<nlohmann::json> controls;
    collectOfClass(dump, "SegmentedControl", controls);
    EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                            [](const auto& control) {
                                return control.value("segments", nlohmann::json()) ==
                                       nlohmann::json::array({"0", "4", "5"});
                            }),
              1);
    // The catalogue's events as the detail's markers.
    EXPECT_GT(count("QuakeiPadAnnotationView"), 5) << run.output.substr(0, 2000);
    EXPECT_GT(distinctColours(out / "pad.png"), 1);

    EXPECT_TRUE(showsController(readDump(out / "info.json"), "iPadInfoViewController"))
        << run.output.substr(0, 2000);
    // A click on the master list, outside the popover, closes it.
    EXPECT_FALSE(showsController(readDump(out / "closed.json"), "iPadInfoViewController"));
}

TEST_F(RiridodoriHeadlessTest, RegistrationCarriesTheDeviceIdInUserAgentAndBody) {
    // The first launch leaves the permissions to the primer; the second asks for them, and the
    // answer leads to the device registration.
    // The wait leaves room for the permission answer and the registration on a busy machine.
    const std::string out = (folder_ / "out").string();
    launchOnce();
    auto run = runApplication(environment(), {"--headless", "--steps", "wait 5", "--out", out});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto registrations = simulator_.requestsTo("/quakeapi/v3/u/register");
    ASSERT_FALSE(registrations.empty()) << run.output;
    const std::string agent = registrations.front().header("User-Agent");
    const auto marker = agent.rfind("/I/");
    ASSERT_NE(marker, std::string::npos) << agent;
    const std::string deviceId = agent.substr(marker + 3);
    EXPECT_NE(deviceId, "UNKNOWN");
    EXPECT_EQ(deviceId.size(), 36U) << deviceId;
    EXPECT_NE(registrations.front().body.find(deviceId), std::string::npos)
        << registrations.front().body;
}

TEST_F(RiridodoriHeadlessTest, WithoutScriptWritesTheRootScreen) {
    const auto out = folder_ / "out";
    auto run = runApplication(environment(), {"--headless", "--out", out.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("newest event: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("refreshed at "), std::string::npos) << run.output;
    EXPECT_GT(distinctColours(out / "root.png"), 1);
}

TEST_F(RiridodoriHeadlessTest, ALaunchDownloadsTheWorldFeedOnce) {
    // The run waits for the refresh that the list starts as it loads; one of its own beside
    // it would fetch the feed a second time. The wait leaves room for a late second request.
    const auto out = folder_ / "out";
    auto run = runApplication(
        environment(), {"--headless", "--out", out.string(), "--steps", "wait 1; shot root"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("newest event: "), std::string::npos) << run.output;
    EXPECT_EQ(simulator_.requestsTo("/world.json").size(), 1u) << run.output.substr(0, 2000);
}

TEST_F(RiridodoriHeadlessTest, ALaunchAsksAFailingFeedOnce) {
    // The list and the screens that come on show with it each ask for their events; a failure
    // moments ago is not asked again.
    simulator_.scriptFault("/world.json", riri::sim::Fault::withStatus(500), 5);
    const auto out = folder_ / "out";
    auto run = runApplication(
        environment(), {"--headless", "--out", out.string(), "--steps", "wait 1; shot root"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(simulator_.requestsTo("/world.json").size(), 1u) << run.output.substr(0, 2000);
}

TEST_F(RiridodoriHeadlessTest, BadStepIsRefusedBeforeLaunch) {
    auto run = runApplication(environment(), {"--headless", "--steps", "shot ../escape"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(simulator_.requests().size(), 0U);
}

TEST_F(RiridodoriHeadlessTest, TypedBytesThatAreNotTextFailTheStepAndTheRunGoesOn) {
    const auto out = folder_ / "out";
    launchOnce();
    // A guard: a run that hung would otherwise hang the test.
    auto run = riri::testing::runProgram(
        "timeout",
        {"60", RIRI_APP_EXECUTABLE, "--headless", "--out", out.string(), "--steps",
         "tab Map; wait 1; tap search for a place; type \xff\xfe"
         "ab; shot typed"},
        environment());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("type: the text is not UTF-8"), std::string::npos) << run.output;
    const auto dump = readDump(out / "typed.json");
    ASSERT_FALSE(dump.is_discarded()) << "the shot after it is written whole";
    std::vector<nlohmann::json> bars;
    collectOfClass(dump, "SearchBar", bars);
    ASSERT_FALSE(bars.empty());
    for (const auto& bar : bars) {
        EXPECT_EQ(bar.value("text", ""), "") << "nothing of the bytes reached the field";
    }
}

TEST_F(RiridodoriHeadlessTest, DragAndWheelScrollTheList) {
    const auto out = folder_ / "out";
    launchOnce();
    auto run = runApplication(environment(),
                              {"--headless", "--out", out.string(), "--steps",
                               "wait 1; drag 195 600 195 250; shot dragged; wheel 195 400 3; "
                               "shot wheeled; wheel 195 400 -100; shot back"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<double> offsets;
    for (const char* shot : {"dragged", "wheeled", "back"}) {
        std::ifstream file(out / (std::string(shot) + ".json"));
        const auto dump = nlohmann::json::parse(file, nullptr, false);
        ASSERT_FALSE(dump.is_discarded()) << shot;
        const auto offset = tableOffset(dump);
        ASSERT_TRUE(offset) << shot;
        offsets.push_back(*offset);
    }
    EXPECT_EQ(offsets[0], 350) << "the content follows the finger";
    EXPECT_EQ(offsets[1], 350 + 3 * 40) << "three notches towards the user scroll down";
    EXPECT_EQ(offsets[2], 0) << "never above the top";
}

TEST_F(RiridodoriHeadlessTest, PushTestComesBackThroughThePushChannel) {
    // What the stand-in's "--inbox" does: its pushes go into the channel.
    const std::string inbox = (folder_ / "home" / "data" / "inbox").string();
    simulator_.setPushSender([inbox](const std::string& payload) {
        platform::notify::LocalPushChannel(inbox).deliver(payload);
    });
    const auto out = folder_ / "out";
    // The first launch brings up the permission primer after a while; the second has none.
    ASSERT_EQ(runApplication(environment(), {"--headless", "--out", out.string()}).status, 0);
    auto run = runApplication(environment(),
                              {"--headless", "--out", out.string(), "--steps",
                               "tab Settings; wait 0.3; tap Advanced Settings; wait 0.3; "
                               "tap Push notifications test; wait 0.2; tap Proceed; wait 2"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(simulator_.requestsTo("/quakeapi/v3/u/testNotification").size(), 1u);
    for (const char* kind : {"normal", "time-sensitive", "critical alert"}) {
        EXPECT_NE(run.output.find("notification Riridodori: Test notification (" +
                                  std::string(kind) + ")"),
                  std::string::npos)
            << kind << " in "
            << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    }
}

TEST_F(RiridodoriHeadlessTest, AQuickActionGoesToTheRunningApplicationOrLaunchesIt) {
    launchOnce();  // also makes the home and its inbox
    simulator_.clearRequests();
    const std::string inboxFolder = (folder_ / "home" / "data" / "inbox").string();
    platform::notify::LocalPushChannel inbox(inboxFolder);
    ASSERT_TRUE(inbox.prepare());
    const auto out = folder_ / "out";
    {
        // This test runs the application on the inbox, as far as a desktop action can tell.
        riri::host::RunningInstance running(inboxFolder);
        ASSERT_EQ(running.claim(), riri::host::RunningInstance::Claim::ours);
        const auto handed =
            runApplication(environment(), {"--quick-action", "org.orvandi.Riridodori.OpenMap"});
        EXPECT_EQ(handed.status, 0) << handed.output;
        EXPECT_TRUE(simulator_.requests().empty()) << "no second application started";
        std::vector<std::string> types;
        platform::notify::LocalPushChannel::Handlers handlers;
        handlers.quickAction = [&](const std::string& type) { types.push_back(type); };
        inbox.takeMessages(handlers);
        EXPECT_EQ(types, std::vector<std::string>{"org.orvandi.Riridodori.OpenMap"});

        // A headless run is a run of its own: it launches for the action, onto the map.
        const auto launched =
            runApplication(environment(), {"--headless", "--quick-action", "OpenMap", "--out",
                                           out.string(), "--steps", "wait 0.5; shot launched"});
        ASSERT_EQ(launched.status, 0) << launched.output;
        EXPECT_TRUE(showsController(readDump(out / "launched.json"), "EventsMapController"));
    }
    const auto unknown = runApplication(environment(), {"--quick-action", "OpenSettings"});
    EXPECT_EQ(unknown.status, 2) << "refused before anything starts";
}

}  // namespace
