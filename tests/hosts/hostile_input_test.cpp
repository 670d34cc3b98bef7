// The hosts against hostile inputs and plug-ins: deep and endless files, replies that are
// too deep, too large or of another shape. Each ends with a message and an exit status,
// never with a crash or without end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/hosts/host_runner.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace riri {
namespace {

using testing::HostRun;
using testing::runHost;

constexpr int kExitExtensionFailed = 2;
constexpr int kExitUsage = 64;

class HostileInputTest : public ::testing::Test {
  protected:
    void TearDown() override { testing::endKeptPluginProcesses(home_.path()); }
    HostRun run(const std::string& host, const std::vector<std::string>& arguments,
                const std::string& plugins = RIRI_PLUGIN_DIR, const std::string& reply = "") {
        return runHost(host, arguments,
                       {{"RIRIDODORI_HOME", home_.path()},
                        {"RIRIDODORI_PLUGINS", plugins},
                        {"RIRIDODORI_RESOURCES", RIRI_RESOURCES},
                        {"RIRI_HOSTILE_REPLY", reply}},
                       home_.path() + "/stderr.txt");
    }
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = home_.path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    static std::string deepJson() { return std::string(100000, '[') + std::string(100000, ']'); }

    platform::core::testing::TemporaryFolder home_;
};

TEST_F(HostileInputTest, DeepOrEndlessInputFilesAreRefused) {
    const std::string deep = file("deep.json", deepJson());
    auto result = run("riri-intents-host", {"--intent-file", deep, "--no-snippet"});
    EXPECT_EQ(result.status, kExitUsage) << result.errors;
    EXPECT_NE(result.errors.find("nested deeper than 512 levels"), std::string::npos)
        << result.errors;

    // An endless device is read up to the cap only.
    result = run("riri-intents-host", {"--intent-file", "/dev/zero"});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_NE(result.errors.find("cannot read /dev/zero: larger than the limit of 1048576 bytes"),
              std::string::npos)
        << result.errors;
    result = run("riri-notification-host", {"--out", home_.path() + "/out", "/dev/zero"});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_NE(result.errors.find("larger than the limit"), std::string::npos) << result.errors;

    // A deep payload reaches the view as text, which shows nothing for it.
    result = run("riri-notification-host", {"--out", home_.path() + "/out", deep});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("event: none"), std::string::npos) << result.output;
}

TEST_F(HostileInputTest, HostileRepliesEndTheCallAsAFailedExtension) {
    const std::string intent =
        R"({"class": "RecentEventsInNationQuery", "parameters": {"territoryCode": "IT"}})";
    // One-off calls, and the widget host's, which go to a child that it keeps for a run.
    const std::vector<std::string> intentsRun{"riri-intents-host", "--intent", intent,
                                              "--no-snippet"};
    const std::vector<std::string> widgetRun{"riri-widget-host", "--out", home_.path() + "/out"};
    struct Case {
        const std::vector<std::string>& command;
        const char* reply;
        const char* message;
    };
    const Case cases[] = {
        {intentsRun, "array", "Quendor (resolve) replied with JSON that is not an object"},
        {intentsRun, "deep", "Quendor (resolve) replied with text that is not JSON: nested deeper"},
        {intentsRun, "huge", "Quendor (resolve) sent a reply larger than the limit of 16777216"},
        {widgetRun, "array", "Lumenfold (describe) replied with JSON that is not an object"},
        {widgetRun, "deep", "Lumenfold (describe) replied with text that is not JSON: nested"},
        {widgetRun, "huge", "Lumenfold (describe) sent a reply larger than the limit of 16777216"},
    };
    for (const auto& [command, reply, message] : cases) {
        SCOPED_TRACE(command.front() + " " + reply);
        auto result = run(command.front(), {command.begin() + 1, command.end()},
                          RIRI_HOSTILE_PLUGIN_DIR, reply);
        EXPECT_EQ(result.status, kExitExtensionFailed) << result.errors;
        EXPECT_NE(result.errors.find(message), std::string::npos) << result.errors;
    }
    EXPECT_TRUE(testing::keptPluginProcesses(home_.path()).empty())
        << "a widget whose answers the home screen cannot use is not kept for the next render";

    // Members of unexpected kinds read as empty, or fail the extension; none ends the host
    // as a usage error.
    auto result = run("riri-intents-host", {"--intent", intent, "--no-snippet"},
                      RIRI_HOSTILE_PLUGIN_DIR, "shapes");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("confirm: 0"), std::string::npos) << result.output;
    result = run("riri-intents-host", {"--country-options"}, RIRI_HOSTILE_PLUGIN_DIR, "shapes");
    EXPECT_EQ(result.status, 0) << result.errors;
    result = run("riri-notification-host",
                 {"--out", home_.path() + "/out", file("one.json", R"({"e_id": "1"})")},
                 RIRI_HOSTILE_PLUGIN_DIR, "shapes");
    EXPECT_EQ(result.status, kExitExtensionFailed) << result.errors;
    EXPECT_NE(result.errors.find("replied in another shape"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace riri
