// The widget's kept state against files it cannot take in: each is moved aside once, so the
// widget host starts cleanly again, instead of crashing or being refused at every start.

#include "platform/widgetkit/home_screen_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::widgetkit {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> asideFiles(const std::string& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST(HomeScreenState, FilesThatCannotBeTakenInAreMovedAsideOnce) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a configuration nested 100,000 levels",
         [](const std::string& path) {
             std::ofstream(path) << R"({"configuration": )" << std::string(100000, '[')
                                 << std::string(100000, ']') << "}";
         },
         "nested deeper than"},
        {"a sparse 1 GB file",
         [](const std::string& path) {
             std::ofstream(path) << "{}";
             fs::resize_file(path, 1ull << 30);
         },
         "larger than the limit"},
        {"not JSON", [](const std::string& path) { std::ofstream(path) << "{\"families\": "; },
         "parse error"},
        {"a list", [](const std::string& path) { std::ofstream(path) << "[]"; },
         "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::testing::TemporaryFolder folder;
        const std::string path = HomeScreenState::load("kind", folder.path()).path();
        c.make(path);

        core::ScopedLogCapture log;
        auto state = HomeScreenState::load("kind", folder.path());
        EXPECT_FALSE(state.configuration());
        EXPECT_TRUE(log.contains(c.reason, core::LogLevel::warning));
        const auto aside = asideFiles(folder.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.contains(aside[0].string(), core::LogLevel::warning));
        EXPECT_FALSE(fs::exists(path));

        // The next start finds no file, and the state is kept again.
        state.setConfiguration({{"class", "SelectNationQuery"}});
        ASSERT_TRUE(state.save());
        EXPECT_TRUE(HomeScreenState::load("kind", folder.path()).configuration());
        EXPECT_EQ(asideFiles(folder.path()).size(), 1u);
    }
}

TEST(HomeScreenState, AHostStillReadingTheStateNeverSeesALaterSaveInIt) {
    // Two widget hosts run at once: one still reads the state that the other saves again and
    // again. The reader must read the version it opened, whole, or it moves the state aside
    // and the configuration is lost.
    core::testing::TemporaryFolder folder;
    auto state = HomeScreenState::load("kind", folder.path());
    state.setConfiguration({{"class", "SelectNationQuery"}, {"parameters", {{"nation", "IT"}}}});
    ASSERT_TRUE(state.save());
    std::ifstream reader(state.path());
    for (const char* nation : {"a much longer name of a nation", "JP", "NZ"}) {
        state.setConfiguration(
            {{"class", "SelectNationQuery"}, {"parameters", {{"nation", nation}}}});
        ASSERT_TRUE(state.save());
    }
    const std::string held{std::istreambuf_iterator<char>(reader), {}};
    HomeScreenState read;
    ASSERT_TRUE(read.takeIn(held)) << held;
    EXPECT_EQ(read.configuration()->at("parameters").at("nation"), "IT");
    EXPECT_EQ(
        HomeScreenState::load("kind", folder.path()).configuration()->at("parameters").at("nation"),
        "NZ");
}

TEST(HomeScreenState, MembersOfOtherKindsAreSkippedNotFatal) {
    HomeScreenState state;
    EXPECT_TRUE(state.takeIn(R"({"configuration": 3, "families": {"systemSmall":
        {"lastReload": 5, "policy": [1], "url": 7}, "systemMedium": {"lastReload": 6,
        "policy": {"kind": 4, "date": "x"}}}})"));
    EXPECT_FALSE(state.configuration());
    ASSERT_TRUE(state.record(WidgetFamily::systemSmall));
    EXPECT_FALSE(state.record(WidgetFamily::systemSmall)->url);
    ASSERT_TRUE(state.record(WidgetFamily::systemMedium));
    EXPECT_FALSE(state.record(WidgetFamily::systemMedium)->policy.date);
    EXPECT_TRUE(state.takeIn(R"({"families": [1, 2]})"));
}

}  // namespace
}  // namespace platform::widgetkit
