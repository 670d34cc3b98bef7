/*
 * Tests runRawQuery with the extension options, which hands back reply bytes without reading them.
 * A territory configuration becomes a POST to eventsByTerritory/2.0/<start>,<end>/<code> carrying
 * limit and the common pairs. The udid is read from the app group's defaults, or else sent as
 * UNKNOWN. A 200 reply comes back as raw bytes whatever it holds, and other outcomes come back as
 * an error with no value. Feed configurations are fetched with GET. Configurations with no
 * territory, or with an agency, are refused before any request.
 */
#include <gtest/gtest.h>

#include "backend/riridodori_service.hpp"
#include "model/constants.hpp"
#include "platform/core/user_defaults.hpp"
#include "tests/backend/backend_fixture.hpp"

namespace riri {
namespace {

using platform::core::Date;
using platform::core::DateInterval;
using testing::BackendProbe;
using testing::BackendTest;
using testing::ScriptedReply;

/// The query of the extensions that take replies unread (the Siri extension's build).
class RawQueryTest : public BackendTest {
  protected:
    // maxResults 150 is what the body's "limit" must show.
    RiridodoriConfiguration territory(const std::string& code, std::optional<DateInterval> dates) {
        auto configuration = RiridodoriConfiguration::fromBaseURL(std::string(kAPIRoot));
        configuration.search_byTerritoryCode = code;
        configuration.search_byDate = dates;
        configuration.maxResults = 150;
        return configuration;
    }
    std::string bodyText(const BackendProbe& probe) {
        const auto response = probe.value();
        if (!response || !response->genericRawResponse) {
            return "<none>";
        }
        return std::string(response->genericRawResponse->begin(),
                           response->genericRawResponse->end());
    }
};

TEST_F(RawQueryTest, TerritoryRequestPathAndBody) {
    struct Case {
        const char* code;
        std::optional<DateInterval> dates;
        std::string path;
    };
    // The start of 1700000000.75 is cut to 1700000000, and the end of 1700129600.75 to 1700129600.
    const Date start{1700000000.75};
    // The fixture's clock is truncated the same way, to match the end used when no dates are
    // given; the start is then the fixed 1356994800.
    const std::string now =
        std::to_string(static_cast<std::uint64_t>(clock().now().secondsSince1970));
    const std::vector<Case> cases{
        // The fraction of a second is cut off, never rounded up.
        {"IT", DateInterval{start, start.addingSeconds(129600)},
         "eventsByTerritory/2.0/1700000000,1700129600/IT"},
        {"@EU", DateInterval{start, start.addingSeconds(10)},
         "eventsByTerritory/2.0/1700000000,1700000010/@EU"},
        {"US-CA", std::nullopt, "eventsByTerritory/2.0/1356994800," + now + "/US-CA"},
        // Text from a shortcut stays one path segment.
        {"../u/setFilter", DateInterval{start, start},
         "eventsByTerritory/2.0/1700000000,1700000000/..%2Fu%2FsetFilter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // One reply per case, because every case sends one request; requests().back() is the
        // request of this case.
        enqueue(ScriptedReply::json(R"({"error":{"code":0},"result":[]})"));
        BackendProbe probe;
        serviceFor(territory(c.code, c.dates), WebServiceOptions::extension())
            ->runRawQuery(probe.completion());
        ASSERT_TRUE(probe.wait());
        const auto request = requests().back();
        // The territory code is escaped into a single segment: "../u/setFilter" becomes
        // "..%2Fu%2FsetFilter".
        EXPECT_EQ(request.url.absoluteString(), std::string(kAPIRoot) + c.path);
        EXPECT_EQ(request.httpMethod, "POST");
        const auto body = bodyOf(request);
        EXPECT_EQ(body.at("limit"), "150");
        EXPECT_EQ(body.at("app"), "riridodori");
        EXPECT_EQ(body.at("os"), "I");
        EXPECT_EQ(body.count("ver"), 1u);
    }
}

TEST_F(RawQueryTest, DeviceIdComesFromTheAppGroupOrIsUnknown) {
    enqueue(ScriptedReply::json("{}"));
    BackendProbe probe;
    serviceFor(territory("IT", std::nullopt), WebServiceOptions::extension())
        ->runRawQuery(probe.completion());
    ASSERT_TRUE(probe.wait());
    // With no udid stored in the app group, UNKNOWN is sent in both the body and the end of the
    // User-Agent.
    EXPECT_EQ(bodyOf(onlyRequest()).at("udid"), "UNKNOWN");
    EXPECT_TRUE(onlyRequest().value("User-Agent")->ends_with("/I/UNKNOWN"));

    // Written after the first query, so that query still saw no udid; the next service picks up
    // ABC-1.
    platform::core::UserDefaults::suite("group.org.orvandi.Riridodori")
        ->set("State.Udid", std::string("ABC-1"));
    enqueue(ScriptedReply::json("{}"));
    BackendProbe second;
    serviceFor(territory("IT", std::nullopt), WebServiceOptions::extension())
        ->runRawQuery(second.completion());
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(bodyOf(requests().back()).at("udid"), "ABC-1");
}

TEST_F(RawQueryTest, RepliesAreHandedBackUnread) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<std::string> body;  // none: an error
    };
    // An empty or non-JSON 200 reply is still handed back as it is. Statuses 404 and 500, a
    // failure, a non-HTTP response and no response at all all end with an error and no value.
    const std::vector<Case> cases{
        {"200 with a body", ScriptedReply::json(R"({"error":{"code":-5}})"),
         R"({"error":{"code":-5}})"},
        {"200 empty", ScriptedReply::http(200, ""), ""},
        {"200 not JSON", ScriptedReply::http(200, "<html>"), "<html>"},
        {"404", ScriptedReply::http(404, "missing"), std::nullopt},
        {"500", ScriptedReply::http(500, "{}"), std::nullopt},
        {"offline", ScriptedReply::failure(-1009), std::nullopt},
        {"not HTTP", ScriptedReply::notHTTP("x"), std::nullopt},
        {"nothing", ScriptedReply::nothing(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enqueue(c.reply);
        BackendProbe probe;
        serviceFor(territory("IT", std::nullopt), WebServiceOptions::extension())
            ->runRawQuery(probe.completion());
        ASSERT_TRUE(probe.wait());
        if (c.body) {
            ASSERT_TRUE(probe.value());
            EXPECT_FALSE(probe.error());
            EXPECT_EQ(bodyText(probe), *c.body);
            // Raw replies are not parsed: error stays 0 even when the body holds code -5, and
            // events stays empty.
            EXPECT_EQ(probe.value()->error, 0);
            EXPECT_FALSE(probe.value()->events);
        } else {
            EXPECT_FALSE(probe.value());
            EXPECT_TRUE(probe.error());
        }
    }
    enqueue(ScriptedReply::http(404));
    BackendProbe notFound;
    serviceFor(territory("IT", std::nullopt), WebServiceOptions::extension())
        ->runRawQuery(notFound.completion());
    ASSERT_TRUE(notFound.wait());
    // The 404 error is the plain status error and not a backend code.
    EXPECT_EQ(errorAs<WebServiceError>(notFound.error()), WebServiceError::status(404));
}

TEST_F(RawQueryTest, FeedFilesAndConfigurationsItDoesNotServe) {
    auto feed = RiridodoriConfiguration::fromBaseURL(std::string(kFeedRoot), "world.json");
    // extendedMode switches the file to world-ext.json, fetched with GET.
    feed.extendedMode = true;
    enqueue(ScriptedReply::json("[]"));
    BackendProbe probe;
    serviceFor(feed, WebServiceOptions::extension())->runRawQuery(probe.completion());
    ASSERT_TRUE(probe.wait());
    EXPECT_EQ(onlyRequest().url.absoluteString(), std::string(kFeedRoot) + "/world-ext.json");
    EXPECT_EQ(onlyRequest().httpMethod, "GET");
    EXPECT_EQ(bodyText(probe), "[]");

    auto nothing = RiridodoriConfiguration::fromBaseURL(std::string(kAPIRoot));
    auto agency = nothing;
    agency.search_byAgency = "ingv";
    // Both are refused with badRequestConfig, calling their completion once; the count of 1 below
    // shows only the feed request ever reached the handler.
    for (const auto& configuration : {nothing, agency}) {
        BackendProbe refused;
        serviceFor(configuration, WebServiceOptions::extension())
            ->runRawQuery(refused.completion());
        ASSERT_EQ(refused.calls(), 1);
        EXPECT_EQ(errorAs<RiridodoriServiceError>(refused.error()),
                  RiridodoriServiceError::badRequestConfig);
    }
    EXPECT_EQ(requests().size(), 1u);
}

}  // namespace
}  // namespace riri
