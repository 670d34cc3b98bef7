/*
 * Exercises the service that turns a Riridodori configuration into API searches, single-event
 * fetches, common-parameter POSTs and feed downloads. Each test enqueues scripted replies on the
 * backend fixture and drives the service through runQuery or a direct method with a BackendProbe
 * or JSONProbe completion. It then inspects the recorded requests, the probe's value, error and
 * calling thread, and any progress notifications or network-indicator flags. Calls that must fail
 * before any network work are checked for a synchronous completion on the test thread and for no
 * session being created. FeedDownloadTest adds a helper that runs a download to its very end, so
 * the order of session-queue and main-queue work can be asserted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "backend/network_activity.hpp"
#include "backend/riridodori_service.hpp"
#include "model/constants.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/user_defaults.hpp"
#include "tests/backend/backend_fixture.hpp"
#include "tests/support/notification_recorder.hpp"

namespace riri {
namespace {

using platform::core::Date;
using platform::core::DateInterval;
using platform::core::Error;
using platform::location::CircularRegion;
using platform::location::Coordinate;
using testing::BackendProbe;
using testing::BackendTest;
using testing::JSONProbe;
using testing::NotificationRecorder;
using testing::ScriptedReply;

// A reply envelope with code 0 and an empty result list, used wherever only the outgoing request
// matters.
constexpr const char* kEmptyEnvelope = R"({"error":{"code":0},"result":[]})";

// Fixture that adds configuration builders and a helper reducing one query to its request path, on
// top of BackendTest's reply queue, request log and manual clock.
class RiridodoriServiceTest : public BackendTest {
  protected:
    // An API configuration with no search criterion set; NothingToAskForFailsAtOnce shows that
    // running it unchanged fails with badRequestConfig.
    RiridodoriConfiguration apiConfiguration() const {
        return RiridodoriConfiguration::fromBaseURL(std::string(kAPIRoot));
    }
    // A feed configuration naming the file to download and, optionally, the notification that
    // receives progress values.
    RiridodoriConfiguration feedConfiguration(
        const std::string& file, std::optional<std::string> progress = std::nullopt) const {
        return RiridodoriConfiguration::fromBaseURL(std::string(kFeedRoot), file,
                                                    std::move(progress));
    }

    /// Runs the query of `configuration` against an empty reply; returns the request path
    /// below the API root (or the whole URL when it lies elsewhere).
    std::string queryPath(const RiridodoriConfiguration& configuration,
                          WebServiceOptions options = WebServiceOptions::application()) {
        // The enqueued reply answers the one request the query sends, so onlyRequest below has
        // exactly one entry to return.
        enqueue(ScriptedReply::json(kEmptyEnvelope));
        BackendProbe probe;
        serviceFor(configuration, std::move(options))->runQuery(probe.completion());
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with
        // a value; a timeout is reported and the path is still read.
        EXPECT_TRUE(probe.wait());
        const std::string url = onlyRequest().url.absoluteString();
        const std::string root = kAPIRoot;
        // rfind(root, 0) == 0 is a prefix test: "<root>event/1" gives "event/1", while a URL
        // outside the root is returned whole.
        return url.rfind(root, 0) == 0 ? url.substr(root.size()) : url;
    }

    /// The current time of the manual clock, in whole seconds.
    std::string nowSeconds() {
        // The cast truncates toward zero, so a clock reading 1600000000.9 yields "1600000000"; the
        // default search span ends at this value.
        return std::to_string(static_cast<std::uint64_t>(clock().now().secondsSince1970));
    }
};

// ---------------------------------------------------------------------------------------------
// Dispatch and paths

TEST_F(RiridodoriServiceTest, TheFirstCriterionPresentDecidesTheSearch) {
    // Searches without a date interval span from 1356994800, the same second that catalogStartDate
    // yields in NearbySearchForAnEventsHistory, to the clock's current second.
    const std::string span = "1356994800," + nowSeconds();
    struct Case {
        const char* name;
        std::function<void(RiridodoriConfiguration&)> set;
        std::string path;
    };
    // The cases show the precedence: a circular region beats a territory, which beats an agency.
    // Bounds take their span from the date interval, and a date interval beats a feed file and
    // becomes an eventsOlderThan search with start, end, limit and scope.
    const std::vector<Case> cases = {
        {"region wins over territory",
         [](auto& c) {
             // The radius is in metres, so 50000 goes out as 50; the centre follows as
             // latitude,longitude.
             c.search_byCircularRegion = CircularRegion{{41.9, 12.5}, 50000.0};
             c.search_byTerritoryCode = "IT";
         },
         "eventsByRadius/2.0/" + span + "/50/41.9,12.5"},
        {"territory wins over agency",
         [](auto& c) {
             c.search_byTerritoryCode = "IT";
             c.search_byAgency = "ingv";
         },
         "eventsByTerritory/2.0/" + span + "/IT"},
        {"agency", [](auto& c) { c.search_byAgency = "emsc"; },
         "eventsByAgency/2.0/" + span + "/emsc"},
        {"bounds with their own magnitude",
         [](auto& c) {
             // The third field, 4.5, replaces the default 2.0 magnitude; the corner coordinates go
             // out as two separate segments.
             c.search_byMapCoordinates = MapBoundsSearch{{46.1, 6.6}, {36.5, 18.5}, 4.5f};
             c.search_byDate = DateInterval{Date{1600000000.0}, Date{1600086400.0}};
         },
         "eventsByBounds/4.5/1600000000,1600086400/46.1,6.6/36.5,18.5"},
        {"a date interval wins over the feed file",
         [](auto& c) {
             c.datafile = "world.json";
             // Fractional seconds are dropped, so 1600000000.9 and 1600086400.2 print as
             // 1600000000 and 1600086400; 4000 is the default maxResults and the scope is any.
             c.search_byDate = DateInterval{Date{1600000000.9}, Date{1600086400.2}};
         },
         "eventsOlderThan/2.0/1600000000/1600086400/4000/any"},
        {"scope IT",
         [](auto& c) {
             c.search_byDate = DateInterval{Date{1600000000.0}, Date{1600000001.0}};
             // Only the exact upper-case "IT" passes through as a scope; the next case shows that
             // lower-case falls back to any. maxResults feeds both the path and the body's limit.
             c.scope = "IT";
             c.maxResults = 8000;
         },
         "eventsOlderThan/2.0/1600000000/1600000001/8000/IT"},
        {"scope in small letters is any",
         [](auto& c) {
             c.search_byDate = DateInterval{Date{1600000000.0}, Date{1600000001.0}};
             c.scope = "it";
         },
         "eventsOlderThan/2.0/1600000000/1600000001/4000/any"},
        {"radius below a kilometre, tiny and negative degrees",
         [](auto& c) {
             // 999 m truncates to 0 km, and a latitude of 0.00001 prints in scientific form as
             // 1e-05 rather than as a fixed decimal.
             c.search_byCircularRegion = CircularRegion{{0.00001, -73.9857}, 999.0};
         },
         "eventsByRadius/2.0/" + span + "/0/1e-05,-73.9857"},
        {"radius cut to whole kilometres, whole degrees",
         [](auto& c) {
             // 1999 m gives 1 km, which shows truncation rather than rounding; whole degrees keep
             // one decimal, as 12.0 and 0.0.
             c.search_byCircularRegion = CircularRegion{{12.0, 0.0}, 1999.0};
         },
         "eventsByRadius/2.0/" + span + "/1/12.0,0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh configuration for each case, so criteria set by earlier cases never carry over.
        auto configuration = apiConfiguration();
        c.set(configuration);
        EXPECT_EQ(queryPath(configuration), c.path);
        const auto body = bodyOf(onlyRequest());
        // Every search also sends a body whose limit mirrors maxResults and which holds exactly
        // five fields.
        EXPECT_EQ(body.at("limit"), std::to_string(configuration.maxResults));
        EXPECT_EQ(body.size(), 5U);
    }
}

TEST_F(RiridodoriServiceTest, MinorEventsDefaultLowersTheSearchMagnitude) {
    // With the minor-events default on, an application territory search starts from magnitude 0.0.
    // A bounds search keeps its own 4.5, and extension options stay at 2.0 regardless.
    platform::core::UserDefaults::standard()->set("State.events.zeromag", true);
    auto territory = apiConfiguration();
    territory.search_byTerritoryCode = "IT";
    // Only the method and magnitude prefix is compared, which leaves the time-dependent span out.
    EXPECT_EQ(queryPath(territory).rfind("eventsByTerritory/0.0/", 0), 0U);

    auto bounds = apiConfiguration();
    bounds.search_byMapCoordinates = MapBoundsSearch{{1.0, 2.0}, {0.5, 3.0}, 4.5f};
    EXPECT_EQ(queryPath(bounds).rfind("eventsByBounds/4.5/", 0), 0U);

    // The extensions always search from 2.0.
    EXPECT_EQ(
        queryPath(territory, WebServiceOptions::extension()).rfind("eventsByTerritory/2.0/", 0),
        0U);
}

// With no criterion and no feed file, the completion runs once, synchronously on the calling
// thread, with no value and badRequestConfig.
TEST_F(RiridodoriServiceTest, NothingToAskForFailsAtOnce) {
    BackendProbe probe;
    serviceFor(apiConfiguration())->runQuery(probe.completion());
    ASSERT_EQ(probe.calls(), 1);
    EXPECT_EQ(probe.thread(), std::this_thread::get_id());
    EXPECT_FALSE(probe.value());
    EXPECT_EQ(errorAs<RiridodoriServiceError>(probe.error()),
              RiridodoriServiceError::badRequestConfig);
    // No session was ever created, so the refusal happens before any network object exists.
    EXPECT_FALSE(session());
}

TEST_F(RiridodoriServiceTest, FeedFilesAreFetchedFromTheHostRoot) {
    struct Case {
        std::string file;
        bool extended;
        std::string url;
    };
    // In extended mode "-ext" goes before the file's extension, also for a file inside a
    // sub-directory; otherwise the name is used unchanged.
    const std::vector<Case> cases = {
        {"world.json", false, "http://backend.test/world.json"},
        {"world.json", true, "http://backend.test/world-ext.json"},
        {"IT/widget.json", true, "http://backend.test/IT/widget-ext.json"},
        {"tsunami.json", false, "http://backend.test/tsunami.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        enqueue(ScriptedReply::json("[]"));
        auto configuration = feedConfiguration(c.file);
        // The feed resolves at the host root whatever path the root has.
        configuration.baseURL = *platform::core::URL::fromString("http://backend.test/some/path/");
        configuration.extendedMode = c.extended;
        BackendProbe probe;
        serviceFor(configuration)->runQuery(probe.completion());
        ASSERT_TRUE(probe.wait());
        const auto request = onlyRequest();
        EXPECT_EQ(request.url.absoluteString(), c.url);
        // A feed download is a plain GET asking for gzip-encoded JSON, with neither a body nor a
        // Content-Type, unlike the POSTs further down.
        EXPECT_EQ(request.httpMethod, "GET");
        EXPECT_EQ(request.value("Accept"), "application/json");
        EXPECT_EQ(request.value("Accept-Encoding"), "gzip");
        EXPECT_FALSE(request.value("Content-Type"));
        EXPECT_FALSE(request.httpBody);
    }

    EXPECT_EQ(RiridodoriService::extendedFeedName("world.json"), "world-ext.json");
    EXPECT_EQ(RiridodoriService::extendedFeedName("IT/widget.json"), "IT/widget-ext.json");
    // A name without a dot gets "-ext." appended, and a dot in a directory name is not taken as
    // the extension. With several dots only the last one splits, so feed.tar.gz becomes
    // feed.tar-ext.gz.
    EXPECT_EQ(RiridodoriService::extendedFeedName("feed"), "feed-ext.");
    EXPECT_EQ(RiridodoriService::extendedFeedName("a.b/feed"), "a.b/feed-ext.");
    EXPECT_EQ(RiridodoriService::extendedFeedName("feed.tar.gz"), "feed.tar-ext.gz");
}

TEST_F(RiridodoriServiceTest, NearbySearchForAnEventsHistory) {
    enqueue(ScriptedReply::json(kEmptyEnvelope));
    BackendProbe probe;
    // Traced: 3.5 is used as given, catalogStartDate prints as 1356994800, 1700000000.7 truncates
    // to 1700000000, and 50000 m goes out as 50 km, with 4000 as the body's limit.
    apiService()->fetchNearbyEvents(3.5f, catalogStartDate, Date{1700000000.7}, 4000, 45.5, 9.25,
                                    50000.0, probe.completion());
    ASSERT_TRUE(probe.wait());
    const auto request = onlyRequest();
    EXPECT_EQ(request.url.absoluteString(),
              std::string(kAPIRoot) + "eventsByRadius/3.5/1356994800,1700000000/50/45.5,9.25");
    EXPECT_EQ(bodyOf(request).at("limit"), "4000");
}

// Values that have no valid printed form in the path fail with error code -1000 before any request
// is made, as the empty request log at the end confirms.
TEST_F(RiridodoriServiceTest, NumbersWithoutAFormInThePathAreRefused) {
    struct Case {
        const char* name;
        std::function<void(RiridodoriService&, BackendCompletion)> call;
    };
    const std::vector<Case> cases = {
        {"start before 1970",
         [](auto& s, auto c) { s.fetchNearbyEvents(2.0f, Date{-1.0}, Date{10.0}, 1, 0, 0, 1, c); }},
        {"negative radius",
         [](auto& s, auto c) {
             // A negative radius is refused outright rather than truncated toward zero.
             s.fetchNearbyEvents(2.0f, Date{0.0}, Date{10.0}, 1, 0, 0, -1000, c);
         }},
        {"latitude not a number",
         [](auto& s, auto c) {
             // A NaN latitude is refused, since it has no numeric form to print in the path.
             s.fetchNearbyEvents(2.0f, Date{0.0}, Date{10.0}, 1, std::nan(""), 0, 1000, c);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendProbe probe;
        c.call(*apiService(), probe.completion());
        ASSERT_EQ(probe.calls(), 1);
        // value_or(Error{}) makes a missing or differently typed error fail the comparison instead
        // of dereferencing an empty optional.
        EXPECT_EQ(errorAs<Error>(probe.error()).value_or(Error{}).code, -1000);
    }
    EXPECT_TRUE(requests().empty());
}

// ---------------------------------------------------------------------------------------------
// Values from outside in paths

TEST_F(RiridodoriServiceTest, OutsideValuesStayOnePathSegment) {
    struct Case {
        std::function<void(RiridodoriService&, BackendCompletion)> call;
        std::string path;  // as sent, below the API root
    };
    const std::string span = "1/2";
    // Slashes, question marks, hashes, percent signs, spaces and semicolons in caller values are
    // percent-encoded, so "../u/..." stays inside its own segment below the method and cannot
    // reach another endpoint; "=" is left as it is.
    const std::vector<Case> cases = {
        {[](auto& s, auto c) { s.fetchEvent("../u/setFilter/2", c); },
         "event/..%2Fu%2FsetFilter%2F2"},
        {[](auto& s, auto c) { s.fetchFeltMap("../u/unregister", c); },
         "feltMap/..%2Fu%2Funregister"},
        {[](auto& s, auto c) { s.fetchEvent("8223?x=1#y%", c); }, "event/8223%3Fx=1%23y%25"},
        {[](auto& s, auto c) {
             s.requestEventsByTerritory(2.0f, Date{1}, Date{2}, 10, "IT/../../u/register", c);
         },
         "eventsByTerritory/2.0/1,2/IT%2F..%2F..%2Fu%2Fregister"},
        {[](auto& s, auto c) { s.requestEventsByAgency(2.0f, Date{1}, Date{2}, 10, "a b;c", c); },
         "eventsByAgency/2.0/1,2/a%20b%3Bc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        enqueue(ScriptedReply::json(kEmptyEnvelope));
        BackendProbe probe;
        c.call(*apiService(), probe.completion());
        ASSERT_TRUE(probe.wait());
        const auto request = onlyRequest();
        EXPECT_EQ(request.url.absoluteString(), std::string(kAPIRoot) + c.path);
        // Checking the percent-encoded path as well shows that the escapes live in the URL's path
        // itself, below the root path /quakeapi/v3/, and not only in its string form.
        EXPECT_EQ(request.url.percentEncodedPath(), "/quakeapi/v3/" + c.path);
    }
}

TEST_F(RiridodoriServiceTest, DotSegmentsAreRefusedBeforeAnythingIsSent) {
    // The bare segments "." and ".." are refused rather than sent, both for a single event and for
    // a territory search.
    for (const std::string id : {".", ".."}) {
        SCOPED_TRACE(id);
        BackendProbe event;
        apiService()->fetchEvent(id, event.completion());
        ASSERT_EQ(event.calls(), 1);
        // The refusal is synchronous: the completion has already run on the test thread when the
        // call returns.
        EXPECT_EQ(event.thread(), std::this_thread::get_id());
        auto error = errorAs<Error>(event.error());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, -1000);
        EXPECT_EQ(error->localizedDescription,
                  "There was a problem creating the request URL:\nevent/" + id);

        BackendProbe territory;
        apiService()->requestEventsByTerritory(2.0f, Date{1}, Date{2}, 1, id,
                                               territory.completion());
        ASSERT_EQ(territory.calls(), 1);
        EXPECT_EQ(errorAs<Error>(territory.error()).value_or(Error{}).code, -1000);
    }
    EXPECT_FALSE(session());
    // Running the main queue afterwards shows that the refused calls queued no network-indicator
    // change.
    runUntilIdle();
    EXPECT_TRUE(indicatorFlags().empty());
}

// ---------------------------------------------------------------------------------------------
// Common parameters and reply routing

TEST_F(RiridodoriServiceTest, EveryPostCarriesTheCommonParameters) {
    enqueue(ScriptedReply::json(kEmptyEnvelope));
    enqueue(ScriptedReply::json(kEmptyEnvelope));
    auto service = apiService();

    BackendProbe plain;
    // With no parameters of its own, the JSON body holds just the four common fields.
    service->postWithCommonParameters("u/clearbadge", std::nullopt, plain.completion());
    ASSERT_TRUE(plain.wait());
    const auto first = requests().at(0);
    EXPECT_EQ(first.url.absoluteString(), std::string(kAPIRoot) + "u/clearbadge");
    EXPECT_EQ(first.httpMethod, "POST");
    EXPECT_EQ(first.value("Content-Type"), "application/json");
    EXPECT_EQ(bodyOf(first),
              (std::map<std::string, std::string>{
                  {"app", "riridodori"}, {"os", "I"}, {"ver", "2.5"}, {"udid", "DEVICE-1"}}));

    BackendProbe own;
    // Caller values override common ones with the same key (ver, udid) and add new keys (lat),
    // while app and os stay as they are.
    service->postWithCommonParameters(
        "u/x", RequestParameters{{"ver", "9.9"}, {"udid", "MINE"}, {"lat", "45.5"}},
        own.completion());
    ASSERT_TRUE(own.wait());
    EXPECT_EQ(bodyOf(requests().at(1)), (std::map<std::string, std::string>{{"app", "riridodori"},
                                                                            {"os", "I"},
                                                                            {"ver", "9.9"},
                                                                            {"udid", "MINE"},
                                                                            {"lat", "45.5"}}));
}

TEST_F(RiridodoriServiceTest, RepliesReachTheCallerWithTheirBackendError) {
    struct Case {
        const char* name;
        std::function<void(RiridodoriService&, BackendCompletion)> call;
        ScriptedReply reply;
        bool response;
        std::optional<ServiceError> error;
        std::int64_t code;
    };
    auto territory = [](RiridodoriService& s, BackendCompletion c) {
        s.requestEventsByTerritory(2.0f, Date{1}, Date{2}, 10, "IT", c);
    };
    auto event = [](RiridodoriService& s, BackendCompletion c) { s.fetchEvent("8223", c); };
    auto feltMap = [](RiridodoriService& s, BackendCompletion c) { s.fetchFeltMap("8223", c); };
    // Transport and parsing failures yield no response, while a backend code yields a response
    // together with its mapped error. A felt map reply must be a JSON object but its code is never
    // mapped. An envelope that is unreadable, an empty object or a list fails parsing.
    const std::vector<Case> cases = {
        {"code 0", territory, ScriptedReply::json(kEmptyEnvelope), true, std::nullopt, 0},
        {"code -4 keeps the envelope", territory,
         ScriptedReply::json(R"({"error":{"code":-4,"message":"bad udid"}})"), true,
         RiridodoriBackendError::invalidUdid, -4},
        {"single event, no data", event,
         ScriptedReply::json(R"({"error":{"code":-5,"message":"no data"}})"), true,
         RiridodoriBackendError::noData, -5},
        {"felt map code is not examined", feltMap,
         ScriptedReply::json(R"({"error":{"code":-5},"points":[]})"), true, std::nullopt, 0},
        {"HTTP 500", territory, ScriptedReply::json(kEmptyEnvelope, 500), false,
         WebServiceError::status(500), 0},
        {"offline", event, ScriptedReply::failure(-1009), false,
         platform::core::makeURLError(-1009), 0},
        {"felt map not JSON", feltMap, ScriptedReply::json("[]"), false, WebServiceError::parsing(),
         0},
        {"envelope not JSON", territory, ScriptedReply::json(R"({"error":)"), false,
         WebServiceError::parsing(), 0},
        {"envelope empty", event, ScriptedReply::json("{}"), false, WebServiceError::parsing(), 0},
        {"envelope a list", territory, ScriptedReply::json("[{}]"), false,
         WebServiceError::parsing(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enqueue(c.reply);
        BackendProbe probe;
        c.call(*apiService(), probe.completion());
        ASSERT_TRUE(probe.wait());
        // Draining the session lets any work still queued there run before the counters are read,
        // so a second completion would be counted.
        session()->drain();
        EXPECT_EQ(probe.calls(), 1);
        // Every outcome, failures included, is delivered on the session's queue rather than on the
        // test thread.
        EXPECT_NE(probe.thread(), std::this_thread::get_id())
            << "replies arrive on the session queue";
        EXPECT_EQ(probe.value().has_value(), c.response);
        EXPECT_EQ(probe.error(), c.error);
        // The envelope code is checked only when a response exists; code -4, for example, arrives
        // both here and as invalidUdid.
        if (probe.value()) {
            EXPECT_EQ(probe.value()->error, c.code);
        }
    }
}

// A long search reply is read in parts, with the outcome of a whole read: its records in
// order, the envelope's fields, one unreadable record left out, and a list that is not all
// records kept as it stands.
TEST_F(RiridodoriServiceTest, ALongSearchReplyReadsAsAShortOne) {
    // Builds one API record whose _id is "e" plus the index; the long place name fattens each
    // record so that 2000 of them exceed 300 KiB.
    auto event = [](int i) {
        return R"({"_id":"e)" + std::to_string(i) +
               R"(","agency":"ingv","intensity":{"ma":3.1},"location":{"p":"Near Rome, a place )"
               R"(with a long name","coordinates":[12.5,41.9]},"ot":"2023-11-14T22:13:20.000Z"})";
    };
    struct Case {
        const char* name;
        std::string extra;  // an element put in the middle of the list
        std::size_t events;
        bool generic;
    };
    // 1e999 overflows a double, so that one record is left out and the 2000 built ones remain. A
    // bare 7 makes the list not all records, so the list comes back whole as genericJsonData and
    // events is empty.
    const Case cases[] = {
        {"records only", "", 2000, false},
        {"one number out of range", R"({"_id":"x","intensity":{"ma":1e999}},)", 2000, false},
        {"an element that is no record", R"(7,)", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string list;
        for (int i = 0; i < 2000; ++i) {
            // The extra element goes just before record 1000, placing it mid-list, well after the
            // reader has taken in many records.
            list += (i == 0 ? "" : ",") + std::string(i == 1000 ? c.extra : "") + event(i);
        }
        const std::string body =
            R"({"error":{"code":-5,"message":"m"},"result":[)" + list + R"(],"resultsCount":7})";
        // 300 << 10 is 307200 bytes; the assertion guards that the body stays long enough to be
        // read in parts.
        ASSERT_GT(body.size(), std::size_t{300} << 10);
        enqueue(ScriptedReply::json(body));
        BackendProbe probe;
        apiService()->requestEventsByTerritory(2.0f, Date{1}, Date{2}, 10, "IT",
                                               probe.completion());
        ASSERT_TRUE(probe.wait());
        const auto response = probe.value();
        ASSERT_TRUE(response);
        // The envelope fields come through unchanged: code -5, its message, and resultsCount 7 as
        // sent, although 2000 records follow.
        EXPECT_EQ(response->error, -5);
        EXPECT_EQ(response->error_msg, "m");
        EXPECT_EQ(response->resultsCount, 7);
        EXPECT_EQ(response->genericJsonData.has_value(), c.generic);
        ASSERT_EQ(response->events.has_value(), !c.generic);
        if (response->events) {
            ASSERT_EQ(response->events->size(), c.events);
            EXPECT_EQ(response->events->front()->eventID, "e0");
            EXPECT_EQ(response->events->back()->eventID, "e1999");
        }
    }
}

TEST_F(RiridodoriServiceTest, AFeltMapReplyIsKeptWhole) {
    enqueue(ScriptedReply::json(R"({"error":{"code":-9,"message":"x"},"points":[[1,2,3]]})"));
    BackendProbe probe;
    apiService()->fetchFeltMap("8223", probe.completion());
    ASSERT_TRUE(probe.wait());
    ASSERT_TRUE(probe.value());
    const BackendResponse response = *probe.value();
    ASSERT_TRUE(response.genericJsonData);
    // The exact string comparison shows the object is kept whole, with its key order and nested
    // arrays as received.
    EXPECT_EQ(response.genericJsonData->toJsonString(),
              R"({"error":{"code":-9,"message":"x"},"points":[[1,2,3]]})");
    // Although the reply carries code -9 and a message, error stays 0 and error_msg stays empty: a
    // felt map's envelope is not read.
    EXPECT_EQ(response.error, 0);
    EXPECT_FALSE(response.error_msg);
    EXPECT_FALSE(response.events);
    EXPECT_FALSE(response.event);
    EXPECT_FALSE(response.resultsCount);
}

TEST(RiridodoriBackendErrorTest, CodesMapExactlyAndHaveTheirTexts) {
    struct Case {
        std::int64_t code;
        std::optional<RiridodoriBackendError> error;
        std::string text;
    };
    using E = RiridodoriBackendError;
    // Only the listed codes map to named errors. Neighbours such as -10, -12, 404 and -401 become
    // unknownError and code 0 gives none; 401 maps to unauthorized, while -404 maps to
    // methodNotFound.
    const std::vector<Case> cases = {
        {0, std::nullopt, ""},
        {-1, E::payload, "error in response payload"},
        {-2, E::dbwrite, "error while storing data"},
        {-3, E::dbread, "error while reading data"},
        {-4, E::invalidUdid, "device id is invalid"},
        {-5, E::noData, "no data"},
        {-6, E::invalidArgs, "invalid argument"},
        {-7, E::missingArgs, "missing argument"},
        {-8, E::invalidDeviceToken, "invalid device token"},
        {-9, E::illegalRequest, "request was invalid"},
        {-10, E::unknownError, "Unknown error"},
        {-11, E::missingDeviceToken, "missing device token"},
        {-12, E::unknownError, "Unknown error"},
        {-99, E::exception, "exception occurred"},
        {-100, E::codeError, "generic application error"},
        {-201, E::queueError, "internal queue service down"},
        {-404, E::methodNotFound, "unknown API method"},
        {404, E::unknownError, "Unknown error"},
        {-666, E::rateLimit, "please try again in 10 minutes."},
        {-667, E::unauthorizedUser,
         "Unauthorized user - Please, try to turn OFF and ON push notifications in app settings"},
        {401, E::unauthorized, "Unauthorized"},
        {-401, E::unknownError, "Unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto error = RiridodoriService::backendError(c.code);
        EXPECT_EQ(error, c.error);
        if (error) {
            EXPECT_EQ(message(*error), c.text);
        }
    }
    // A backend error's localized description uses the generic form naming the type and the
    // error's number, which is 4 for noData.
    EXPECT_EQ(
        localizedDescription(ServiceError(E::noData)),
        "The operation couldn\u2019t be completed. (Riridodori.RiridodoriBackendError error 4.)");
}

// ---------------------------------------------------------------------------------------------
// Feed download

class FeedDownloadTest : public RiridodoriServiceTest {
  protected:
    /// Downloads `file` with the world list's progress notification; returns the progress
    /// values posted, in order, once the download and everything it queued have run.
    std::vector<float> download(BackendProbe& probe, const std::string& file = "world.json",
                                std::optional<std::string> progress = LOADPROGRESS_NOTIFICATION) {
        // The recorder exists before the service starts, so the very first progress post is
        // captured.
        NotificationRecorder recorder({LOADPROGRESS_NOTIFICATION});
        auto service = serviceFor(feedConfiguration(file, std::move(progress)));
        service->runQuery(probe.completion());
        EXPECT_TRUE(probe.wait());
        // The session is drained and then the main queue run, so every progress post queued by the
        // download has arrived before the values are read.
        session()->drain();
        runUntilIdle();
        return recorder.progressValues();
    }

    // One event record followed by a total object; AFeedListBecomesEvents shows the record becomes
    // one event and the total becomes resultsCount 1.
    static std::string eventList() {
        return R"([{"e_id":"a1","agency":"ingv","p":"Near Rome","lat":41.9,"lon":12.5,"ma":3.1,)"
               R"("ot_epoch":1700000000},{"total":1}])";
    }
};

TEST_F(FeedDownloadTest, ProgressFollowsTheBytesAndEndsAtOne) {
    // 50,000-byte chunks: 0.2 each up to 0.8 at 200,000 bytes, where it stays.
    enqueue(ScriptedReply::chunked(200, {std::string(50000, ' '), "[]" + std::string(49998, ' ')}));
    BackendProbe small;
    // Two 50,000-byte chunks give 0.00001 at the start, 0.2 and 0.4 per chunk, then 1.0 when the
    // download ends.
    auto values = download(small);
    ASSERT_EQ(values.size(), 4U);
    // The first post, 0.00001, is made when the response arrives, before any body byte.
    EXPECT_FLOAT_EQ(values[0], 0.00001f);
    EXPECT_FLOAT_EQ(values[1], 0.2f);
    EXPECT_FLOAT_EQ(values[2], 0.4f);
    EXPECT_FLOAT_EQ(values[3], 1.0f);
    EXPECT_FALSE(small.error());

    std::vector<std::string> chunks(6, std::string(50000, ' '));
    chunks[0] = "[" + std::string(49999, ' ');
    chunks[5] = std::string(49999, ' ') + "]";
    enqueue(ScriptedReply::chunked(200, chunks));
    BackendProbe large;
    values = download(large);
    // Six chunks climb 0.2, 0.4, 0.6 and 0.8, hold at 0.8 for the last two, and end at 1.0, with
    // the start post first.
    const std::vector<float> expected = {0.00001f, 0.2f, 0.4f, 0.6f, 0.8f, 0.8f, 0.8f, 1.0f};
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(values[i], expected[i]) << i;
    }
    runUntilIdle();
    // Each of the two downloads shows the network indicator and then hides it again.
    EXPECT_EQ(indicatorFlags(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(FeedDownloadTest, OutcomesOfADownload) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<ServiceError> error;
        std::vector<float> progress;
        std::vector<bool> indicator;
    };
    // A 404 or a reply that is not HTTP ends before any progress and never shows the indicator,
    // while offline posts only the final 1.0. An empty body skips the per-chunk post, and a JSON
    // object instead of a list yields badResponseData.
    const std::vector<Case> cases = {
        {"events",
         ScriptedReply::json(eventList()),
         std::nullopt,
         {0.00001f, 0.0f, 1.0f},
         {true, false}},
        {"empty list",
         ScriptedReply::json("[]"),
         std::nullopt,
         {0.00001f, 0.0f, 1.0f},
         {true, false}},
        {"an object",
         ScriptedReply::json("{}"),
         RiridodoriServiceError::badResponseData,
         {0.00001f, 0.0f, 1.0f},
         {true, false}},
        {"empty body",
         ScriptedReply::http(200),
         RiridodoriServiceError::badResponseData,
         {0.00001f, 1.0f},
         {true, false}},
        {"404", ScriptedReply::json("[]", 404), WebServiceError::status(404), {}, {}},
        {"not HTTP", ScriptedReply::notHTTP("[]"), WebServiceError::badResponse(), {}, {}},
        {"offline", ScriptedReply::failure(-1009), platform::core::makeURLError(-1009), {1.0f}, {}},
        {"lost after the response",
         ScriptedReply::chunked(200, {"[1,"}).thenFail(platform::core::makeURLError(-1005)),
         platform::core::makeURLError(-1005),
         {0.00001f, 0.0f, 1.0f},
         {true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the shared activity count and clearing the indicator, then installing a
        // recorder, gives each case its own list of flags.
        resetNetworkActivityForTesting();
        setNetworkActivityIndicator(nullptr);
        std::vector<bool> flags;
        setNetworkActivityIndicator([&flags](bool visible) { flags.push_back(visible); });
        enqueue(c.reply);
        BackendProbe probe;
        const auto values = download(probe);
        EXPECT_EQ(probe.calls(), 1) << "one completion, also after a cancelled transfer";
        EXPECT_EQ(probe.error(), c.error);
        // A value arrives exactly when no error does; no outcome delivers both.
        EXPECT_EQ(probe.value().has_value(), !c.error.has_value());
        ASSERT_EQ(values.size(), c.progress.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The chunk posts depend on the body's size; the first and last are fixed.
            if (i == 0 || i + 1 == values.size()) {
                EXPECT_FLOAT_EQ(values[i], c.progress[i]) << i;
            }
        }
        EXPECT_EQ(flags, c.indicator);
        // The activity count is back at zero after every outcome, so shows and hides stay paired.
        EXPECT_EQ(networkActivityCount(), 0);
    }
}

TEST_F(FeedDownloadTest, AFeedListBecomesEvents) {
    enqueue(ScriptedReply::json(eventList()));
    BackendProbe probe;
    download(probe);
    ASSERT_TRUE(probe.value());
    ASSERT_TRUE(probe.value()->events);
    ASSERT_EQ(probe.value()->events->size(), 1U);
    EXPECT_EQ(probe.value()->events->front()->eventID, "a1");
    EXPECT_EQ(probe.value()->resultsCount, 1);
    EXPECT_FALSE(probe.error());
}

TEST_F(FeedDownloadTest, OneBadCharacterInAPlaceCostsOnlyThatCharacter) {
    auto event = [](const std::string& id, const std::string& place) {
        return R"({"e_id":")" + id + R"(","agency":"ingv","p":")" + place +
               R"(","lat":41.9,"lon":12.5,"ma":3.1,"ot_epoch":1700000000})";
    };
    struct Case {
        const char* name;
        std::string place;
    };
    // Both a lone surrogate escape and a raw byte that is not UTF-8 inside a place name are tried.
    const Case cases[] = {
        {"a lone surrogate escape", R"(Near \ud800Rome)"},
        {"a byte that is not UTF-8", "Near \xffRome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enqueue(ScriptedReply::json("[" + event("a1", "Tirana") + "," + event("a2", c.place) + "," +
                                    event("a3", "Bari") + R"(,{"total":3}])"));
        BackendProbe probe;
        download(probe);
        const auto feed = probe.value();
        ASSERT_TRUE(feed) << "the feed is read";
        ASSERT_TRUE(feed->events);
        const auto& events = *feed->events;
        ASSERT_EQ(events.size(), 3U);
        EXPECT_EQ(events[0]->title(), "3.1 - Tirana");
        // The bad character becomes U+FFFD while the rest of that place name and its neighbouring
        // events stay intact.
        EXPECT_EQ(events[1]->title(), "3.1 - Near \uFFFDRome");
        EXPECT_EQ(events[2]->title(), "3.1 - Bari");
    }
}

// One value the parser cannot hold (a number out of range, nesting too deep) costs its event
// alone, in a short feed read whole and in a long one read in parts.
TEST_F(FeedDownloadTest, OneUnreadableValueCostsOnlyThatEvent) {
    auto event = [](const std::string& id, const std::string& magnitude) {
        return R"({"e_id":")" + id + R"(","agency":"ingv","p":"Rome","lat":41.9,"lon":12.5,"ma":)" +
               magnitude + R"(,"ot_epoch":1700000000})";
    };
    // 1100 nested brackets around one number, the nesting-too-deep case named in the comment
    // above.
    const std::string deep = std::string(1100, '[') + "3" + std::string(1100, ']');
    for (const std::string& bad : {std::string("1e999"), deep}) {
        // A padding of 0 keeps the feed short enough to be read whole, while 3000 extra events
        // make it long enough to be read in parts.
        for (const int padding : {0, 3000}) {
            SCOPED_TRACE(std::to_string(bad.size()) + " " + std::to_string(padding));
            std::string list = "[" + event("a1", "3.1") + "," + event("a2", bad);
            for (int i = 0; i < padding; ++i) {
                list += "," + event("p" + std::to_string(i), "2.0");
            }
            enqueue(ScriptedReply::json(list + "," + event("a3", "3.3") + "]"));
            // The log capture starts before the download, so the note that one record was left out
            // can be found afterwards.
            const platform::core::ScopedLogCapture log;
            BackendProbe probe;
            download(probe);
            const auto feed = probe.value();
            ASSERT_TRUE(feed) << "the feed is read";
            ASSERT_TRUE(feed->events);
            const auto& events = *feed->events;
            // Traced: the padding events plus a1 and a3, with a2 alone dropped; for 3000 that is
            // 3002 events.
            ASSERT_EQ(events.size(), static_cast<std::size_t>(padding) + 2);
            EXPECT_EQ(events.front()->eventID, "a1");
            EXPECT_EQ(events.back()->eventID, "a3");
            const auto records = log.records();
            EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& record) {
                return record.message.find("left out 1 record") != std::string::npos;
            }));
        }
    }
}

TEST_F(FeedDownloadTest, ADownloadAfterAnotherReadsOnlyItsOwnBody) {
    enqueue(ScriptedReply::json(eventList()));
    enqueue(ScriptedReply::json("[]"));
    auto service = serviceFor(feedConfiguration("world.json"));
    // The same service downloads twice. eventList has two elements and the second reply has none,
    // so 2 then 0 shows the second body was not appended to the first.
    for (const std::size_t elements : {2U, 0U}) {
        JSONProbe probe;
        service->downloadFeed("world.json", probe.completion());
        ASSERT_TRUE(probe.wait());
        session()->drain();
        EXPECT_FALSE(probe.error());
        ASSERT_TRUE(probe.value());
        EXPECT_EQ(probe.value()->size(), elements);
    }
}

TEST_F(FeedDownloadTest, WithoutANotificationNothingIsPosted) {
    enqueue(ScriptedReply::chunked(200, {"[", "]"}));
    BackendProbe probe;
    // With no notification name nothing is posted, yet the network indicator is still shown and
    // hidden once.
    EXPECT_TRUE(download(probe, "world.json", std::nullopt).empty());
    EXPECT_FALSE(probe.error());
    EXPECT_EQ(indicatorFlags(), (std::vector<bool>{true, false}));
}

TEST_F(FeedDownloadTest, TheLastProgressReachesTheMainQueueBeforeWhatTheCompletionQueues) {
    enqueue(ScriptedReply::json("[]"));
    std::vector<std::string> seen;
    auto token = platform::core::NotificationCenter::defaultCenter().addObserver(
        LOADPROGRESS_NOTIFICATION, [&seen](const platform::core::Notification& n) {
            seen.push_back(std::to_string(n.objectAs<float>().value_or(-1.0f)));
        });
    BackendProbe probe;
    auto completion = probe.completion();
    serviceFor(feedConfiguration("world.json", LOADPROGRESS_NOTIFICATION))
        ->runQuery([&seen, completion](auto response, auto error) {
            // The completion queues a main-queue block before forwarding; the test needs the final
            // 1.0 progress post queued ahead of it.
            platform::core::MainQueue::shared().async([&seen] { seen.push_back("completion"); });
            completion(std::move(response), std::move(error));
        });
    ASSERT_TRUE(probe.wait());
    runUntilIdle();
    ASSERT_GE(seen.size(), 2U);
    // The next-to-last entry must be the final 1.0 and the last the completion's block, so an
    // observer sees progress finish first.
    EXPECT_EQ(seen[seen.size() - 2], std::to_string(1.0f));
    EXPECT_EQ(seen.back(), "completion");
}

TEST_F(FeedDownloadTest, BytesThatArriveAfterTheEndPostNoProgress) {
    // A refused reply and a finished one: bytes still under way for either reach the service
    // after its completion has run.
    for (const auto& reply : {ScriptedReply::json("[1,2]", 404), ScriptedReply::json("[]")}) {
        enqueue(reply);
        NotificationRecorder recorder({LOADPROGRESS_NOTIFICATION});
        auto service = serviceFor(feedConfiguration("world.json", LOADPROGRESS_NOTIFICATION));
        BackendProbe probe;
        service->runQuery(probe.completion());
        ASSERT_TRUE(probe.wait());
        session()->drain();
        runUntilIdle();
        const auto before = recorder.records().size();

        // A stray data task that belongs to no running download, used to deliver bytes after the
        // completion has already run.
        auto late = session()->dataTask(platform::core::URLRequest(
            *platform::core::URL::fromString("http://127.0.0.1/world.json")));
        // The delegate method is called directly with 50,000 bytes; the unchanged record count
        // shows nothing is posted for it.
        service->didReceiveData(*session(), *late, std::string(50000, ' '));
        runUntilIdle();
        EXPECT_EQ(recorder.records().size(), before);
    }
}

TEST_F(FeedDownloadTest, AFileNameThatFormsNoURLFailsAtOnce) {
    JSONProbe probe;
    // A byte that is not UTF-8 in the file name cannot form a URL. The refusal is synchronous and
    // its message shows the path with a leading slash and the raw byte.
    serviceFor(feedConfiguration("x"))->downloadFeed("bad\xff.json", probe.completion());
    ASSERT_EQ(probe.calls(), 1);
    EXPECT_EQ(probe.thread(), std::this_thread::get_id());
    auto error = errorAs<Error>(probe.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -1000);
    EXPECT_EQ(error->localizedDescription,
              "There was a problem creating the request URL:\n/bad\xff.json");
    EXPECT_FALSE(session());
}

}  // namespace
}  // namespace riri
