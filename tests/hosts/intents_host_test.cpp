/*
 * Runs riri-intents-host as a separate process against the backend simulator, in a temporary home,
 * and checks three things: what it prints, the files it leaves, and the requests the simulator
 * received. The fixture starts the simulator before each test, and every run builds its
 * environment from the simulator's port. Extra variables for a single run are laid over that
 * environment. Status 0 means a handled intent, including a failed one. Status 2 means the
 * extension failed, and 64 means a usage error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/intents/recent_events_in_nation_query.hpp"
#include "model/intents/recent_events_near_city_intent.hpp"
#include "platform/intents/interaction_donations.hpp"
#include "tests/hosts/host_runner.hpp"
#include "tests/platform/core/scoped_environment.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri {
namespace {

using testing::HostRun;
using testing::runHost;

/// The intents host against the backend stand-in, in a private home.
class IntentsHostTest : public ::testing::Test {
  protected:
    // The simulator is started with port 0 and its real port is read back in environment(), so
    // start has to succeed before any run.
    void SetUp() override { ASSERT_TRUE(backend_.start(0)); }
    void TearDown() override { backend_.stop(); }

    // Points both the product and the CDN host at the simulator. The home is this test's temporary
    // folder, so donations, container files and kept state never leak between tests.
    std::map<std::string, std::string> environment() const {
        return testing::standInEnvironment(home_.path(), backend_.port());
    }
    HostRun run(const std::vector<std::string>& arguments,
                std::map<std::string, std::string> extra = {}) {
        // Extra entries overwrite same-named ones through operator[]. That is how one test moves
        // RIRIDODORI_HOME and how the locale cases replace LANG.
        auto env = environment();
        for (auto& [name, value] : extra) {
            env[name] = value;
        }
        // The shell redirect truncates stderr.txt on each run, so result.errors holds only this
        // run's messages.
        return runHost("riri-intents-host", arguments, env, home_.path() + "/stderr.txt");
    }
    // Built with nlohmann so that any quote or backslash in a name is escaped. dump() gives
    // compact one-line JSON that fits as a single argument.
    static std::string countryIntent(const std::string& code, const std::string& name) {
        return nlohmann::json{
            {"class", "RecentEventsInNationQuery"},
            {"parameters", {{"territoryCode", code}, {"countryLocalizedName", name}}}}
            .dump();
    }
    // The country data file the host is expected to write inside the home. The tests check whether
    // it exists and when it was last written.
    std::string containerFile() const {
        return home_.path() + "/data/AppGroups/group.org.orvandi.Riridodori/countrydata.json";
    }

    sim::BackendSimulator backend_;
    platform::core::testing::TemporaryFolder home_;
};

TEST_F(IntentsHostTest, OneIntentWritesTheFileThatTheSnippetReadsInAnotherProcess) {
    const std::string out = home_.path() + "/out";
    // The territory code and the localized name disagree on purpose. The expected handle line
    // carries the given name, with an article added, not the name of the code's country.
    auto result = run({"--intent", countryIntent("IT", "United States"), "--out", out});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("confirm: 1 ready"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("handle: 4 success countryLocalizedName=\"the United States\""),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("snippet: 320x"), std::string::npos) << result.output;
    EXPECT_TRUE(std::filesystem::exists(containerFile()));
    ASSERT_TRUE(std::filesystem::exists(out + "/snippet.png"));
    EXPECT_GT(std::filesystem::file_size(out + "/snippet.png"), 0u);
    std::ifstream dump(out + "/snippet.json");
    std::stringstream text;
    text << dump.rdbuf();
    EXPECT_NE(text.str().find("SiriEventCell"), std::string::npos);
    EXPECT_NE(text.str().find("Source: INGV"), std::string::npos);

    const auto sent = backend_.requests();
    ASSERT_FALSE(sent.empty());
    // rfind with position 0 only matches at the start, so comparing the result with 0 checks that
    // the last request's path has this prefix.
    EXPECT_EQ(sent.back().path.rfind("/quakeapi/v3/eventsByTerritory/2.0/", 0), 0u)
        << sent.back().path;
    // at() throws if the request had no limit parameter, which fails the test rather than
    // comparing with an empty value.
    EXPECT_EQ(sent.back().parameters.at("limit"), "150");
    EXPECT_TRUE(sent.back().header("User-Agent").starts_with("Quendor/"));

    // A failing second request keeps the file, and the snippet shows nothing.
    backend_.scriptFault("/quakeapi/v3/eventsByTerritory/*", sim::Fault::withStatus(500));
    // Recorded before the failing run. The later equality shows that a failed request leaves the
    // earlier file untouched.
    const auto before = std::filesystem::last_write_time(containerFile());
    auto failed = run({"--intent", countryIntent("IT", "Italy"), "--out", out});
    ASSERT_EQ(failed.status, 0) << failed.errors;
    EXPECT_NE(failed.output.find("handle: 5 failure\n"), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("snippet: nothing shown"), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(containerFile()), before);
}

TEST_F(IntentsHostTest, HostileTerritoryAndTheCityIntent) {
    // A territory code with path segments is answered as a failure. The empty request list shows
    // it never reached the simulator.
    auto hostile = run({"--intent", countryIntent("../u/setFilter/2", "Italy"), "--no-snippet"});
    ASSERT_EQ(hostile.status, 0) << hostile.errors;
    EXPECT_NE(hostile.output.find("handle: 5 failure"), std::string::npos);
    EXPECT_TRUE(backend_.requests().empty());

    const auto city = nlohmann::json{{"class", "RecentEventsNearCityIntent"},
                                     {"parameters", {{"cityLocalizedName", "Norcia"}}}};
    auto answered = run({"--intent", city.dump()});
    ASSERT_EQ(answered.status, 0) << answered.errors;
    EXPECT_NE(answered.output.find("handle: 4 success cityLocalizedName=\"Norcia\""),
              std::string::npos)
        << answered.output;
}

TEST_F(IntentsHostTest, AnUnreachableBackendAnswersFailure) {
    // Stopped before the run, so the host cannot connect. With no earlier success in this fresh
    // home, no container file exists either.
    backend_.stop();
    auto result = run({"--intent", countryIntent("IT", "Italy")});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("handle: 5 failure\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("snippet: nothing shown"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(containerFile()));
}

TEST_F(IntentsHostTest, AMissingContainerEndsOnlyTheExtensionsProcess) {
    // A regular file stands where a folder is needed, so nothing under blocker + "/home" can be
    // created. Confirm still succeeds, but the handling process stops on signal 6 and the host
    // exits with 2.
    const std::string blocker = home_.path() + "/a-file";
    std::ofstream(blocker) << "not a folder";
    auto result =
        run({"--intent", countryIntent("IT", "Italy")}, {{"RIRIDODORI_HOME", blocker + "/home"}});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("confirm: 1 ready"), std::string::npos);
    EXPECT_NE(result.errors.find("Quendor (handle) stopped by signal 6: could not get shared "
                                 "app group containerURL"),
              std::string::npos)
        << result.errors;
}

TEST_F(IntentsHostTest, RunsTheShortcutsThatTheApplicationDonated) {
    {
        // The donations are made in this process under the test's home. The scope ends before the
        // host runs, so the variable is restored first.
        platform::core::testing::ScopedEnvironment here;
        here.set("RIRIDODORI_HOME", home_.path());
        RecentEventsInNationQuery japan;
        japan.setTerritoryCode("JP");
        japan.setCountryLocalizedName("Japan");
        ASSERT_TRUE(platform::intents::InteractionDonations::donate(japan));
        RecentEventsNearCityIntent city;
        city.setCityLocalizedName("Norcia");
        ASSERT_TRUE(platform::intents::InteractionDonations::donate(city));
    }
    auto listed = run({"--list-donations"});
    // The city was donated last and is listed as 1, so numbering starts at the newest. Bare
    // --donated runs it, "2" runs Japan, and "3" is past the two donations, giving 64.
    EXPECT_NE(listed.output.find("1\t{\"class\":\"RecentEventsNearCityIntent\""), std::string::npos)
        << listed.output;
    auto newest = run({"--donated"});
    EXPECT_NE(newest.output.find("handle: 4 success cityLocalizedName=\"Norcia\""),
              std::string::npos)
        << newest.output << newest.errors;
    auto second = run({"--donated", "2", "--no-snippet"});
    EXPECT_NE(second.output.find("countryLocalizedName=\"Japan\""), std::string::npos)
        << second.output << second.errors;
    EXPECT_EQ(run({"--donated", "3"}).status, 64);
}

TEST_F(IntentsHostTest, BadRequestsAreRefusedWithAReason) {
    // Valid JSON of an unknown class is an extension failure (2). Text that does not parse is a
    // usage error (64).
    auto unknown = run({"--intent", R"({"class":"OrderPizza"})"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.errors.find("unknown intent class"), std::string::npos) << unknown.errors;
    auto notJson = run({"--intent", "{"});
    EXPECT_EQ(notJson.status, 64);
}

TEST_F(IntentsHostTest, CountryOptionsInSeveralLocales) {
    struct Case {
        const char* lang;
        const char* region;
        const char* line;         // one line the list holds
        const char* defaultLine;  // the default country
    };
    // Each case pairs a language with a region. The region alone decides the default line, for
    // example FR gives France.
    const std::vector<Case> cases{
        {"de_DE.UTF-8", "DE", "DE\tDeutschland\n", "DE\tDeutschland\n"},
        {"fr_FR.UTF-8", "FR", "DE\tAllemagne\n", "FR\tFrance\n"},
        {"ja_JP.UTF-8", "JP", "JP\t日本\n", "JP\t日本\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const std::map<std::string, std::string> locale{{"LANG", c.lang},
                                                        {"RIRIDODORI_REGION", c.region}};
        auto options = run({"--country-options"}, locale);
        ASSERT_EQ(options.status, 0) << options.errors;
        EXPECT_NE(options.output.find(c.line), std::string::npos);
        std::istringstream lines(options.output);
        std::string line, previous;
        int count = 0;
        while (std::getline(lines, line)) {
            // Takes the name after the first tab. With no tab, npos + 1 wraps to 0 and the whole
            // line is used.
            const auto name = line.substr(line.find('\t') + 1);
            // previous starts empty, so the first name always passes. Each later name must not
            // sort below the one before it.
            EXPECT_LE(previous, name);  // byte order of UTF-8 is code-point order
            previous = name;
            ++count;
        }
        // A floor on the list's length, so a nearly empty list in some locale fails even when it
        // is sorted.
        EXPECT_GT(count, 200);
        auto fallback = run({"--default-country"}, locale);
        EXPECT_EQ(fallback.output, c.defaultLine);
    }
    // A country object resolves to success, its identifier and its display string. With no
    // argument the host asks for a value.
    auto resolved = run({"--resolve-country", R"({"identifier":"IT","displayString":"Italy"})"});
    EXPECT_EQ(resolved.output, "success\tIT\tItaly\n");
    auto unresolved = run({"--resolve-country"});
    EXPECT_EQ(unresolved.output, "needsValue\n");
}

}  // namespace
}  // namespace riri
