#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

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
    std::ofstream(broken) << R"({"e_id": "2", "agency": "ingv", "ma": "4.2"})";
    const std::map<std::string, std::string> environment{{"RIRIDODORI_HOME", home.path()},
                                                         {"RIRIDODORI_PLUGINS", RIRI_PLUGIN_DIR},
                                                         {"RIRIDODORI_RESOURCES", RIRI_RESOURCES}};
    const std::string out = home.path() + "/out";
    auto run = runHost("riri-notification-host", {"--out", out, first, broken}, environment,
                       home.path() + "/stderr.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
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
        ASSERT_TRUE(platform::notify::LocalPushChannel().deliver(
            R"({"e_id":"pushed","agency":"emsc","p":"Crete","lat":35.2,"lon":25.1,"ma":5.1,)"
            R"("ot_epoch":1765560000})"));
    }
    auto pushed = runHost("riri-notification-host", {"--out", out, "--delivered"}, environment,
                          home.path() + "/stderr.txt");
    ASSERT_EQ(pushed.status, 0) << pushed.errors;
    EXPECT_NE(pushed.output.find("event: pushed"), std::string::npos) << pushed.output;

    auto nothing = runHost("riri-notification-host", {"--out", out, broken}, environment,
                           home.path() + "/stderr.txt");
    ASSERT_EQ(nothing.status, 0);
    EXPECT_NE(nothing.output.find("event: none"), std::string::npos);
}

}  // namespace
}  // namespace riri
