/*
 * Exercises the HTTP simulator of the quake backend: plain GET feeds, POST searches and user calls
 * under the API root that answer in a JSON envelope with an error code, per-event felt maps and
 * tsunami bulletin pages. The fixture freezes the simulator's clock at kNow, loads a small
 * compact-JSON catalogue whose event times are offsets back from kNow, and starts the server on a
 * free loopback port, so every expectation follows from those ages. Beyond replies, tests read
 * back the simulator's record of requests, capture pushes through a sender callback, and script
 * faults that replace upcoming replies. Where the shared data folder exists, they also load and
 * time-shift the full catalogue.
 */
#include "tools/backend-sim/backend_simulator.hpp"
#include "tools/backend-sim/catalogue_source.hpp"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using riri::sim::BackendSimulator;
using riri::sim::EventCatalogue;
using riri::sim::Fault;

namespace {

// Every event time and search window is fixed against this frozen instant; 1'700'000'000 is also
// the end of the search windows below.
constexpr double kNow = 1'700'000'000.0;
constexpr double kHour = 3600.0;
constexpr double kDay = 86400.0;

// Builds one event in the compact feed form: age is seconds before kNow, so age 3 * kDay gives
// ot_epoch 1'699'740'800, and a negative age puts the event in the future. The country code is
// left out when cc is an empty string.
nlohmann::json event(const char* id, const char* agency, const char* cc, double lat, double lon,
                     double ma, double age) {
    nlohmann::json object = {{"e_id", id}, {"agency", agency}, {"p", std::string("near ") + id},
                             {"lat", lat}, {"lon", lon},       {"ma", ma},
                             {"mt", "ML"}, {"depth", 10.0},    {"ot_epoch", kNow - age},
                             {"rs", "0,2"}};
    if (*cc) {
        object["cc"] = cc;
    }
    return object;
}

// Newest first: a minor Italian event, a strong Japanese one, an old Italian one, an event
// beyond the extended feed window, and one across the 180th meridian.
const nlohmann::json kCatalogue = nlohmann::json::array({
    event("it-minor", "ingv", "IT", 42.8, 13.1, 1.5, 1 * kHour),
    {{"e_id", "jp-big"},
     {"agency", "usgs"},
     {"p", "off Honshu"},
     {"lat", 40.5},
     {"lon", 142.9},
     {"ma", 6.1},
     {"ot_epoch", kNow - 5 * kHour},
     {"related", "emsc-77,ingv-88"},
     {"felt", 12}},
    event("it-old", "ingv", "IT", 43.0, 12.9, 4.3, 3 * kDay),
    event("gr-ancient", "emsc", "GR", 35.2, 25.7, 3.0, 20 * kDay),
    event("fj-dateline", "usgs", "FJ", -17.0, 179.5, 5.0, 6 * kHour),
    {{"total", 5}},
});

// The extra text lands inside the object, so it must start with a comma:
// commonBody(R"(,"limit":"1")") gives {...,"udid":"device-1","limit":"1"}.
std::string commonBody(const std::string& extra = "") {
    return R"({"app":"riridodori","os":"I","ver":"1.0","udid":"device-1")" + extra + "}";
}

// Elements without the key, such as a feed's closing {"total": n} object, are skipped, so results
// compare as plain id lists.
std::vector<std::string> ids(const nlohmann::json& list, const char* key) {
    std::vector<std::string> found;
    for (const auto& element : list) {
        if (element.contains(key)) {
            found.push_back(element[key].get<std::string>());
        }
    }
    return found;
}

// The text under `key`, or "" (not json::value, which GCC's null-dereference check trips on).
std::string textIn(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

class BackendSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock is fixed before the catalogue is loaded and the server started; port 0 leaves
        // the port to the simulator, read back through port().
        simulator.setNow([] { return kNow; });
        simulator.setCatalogue(*EventCatalogue::fromCompactJson(kCatalogue.dump()));
        std::string error;
        ASSERT_TRUE(simulator.start(0, "127.0.0.1", &error)) << error;
    }

    // client() builds a fresh client on each call; one configured by hand, as in the gzip test,
    // keeps its settings only in that copy.
    httplib::Result get(const std::string& path) { return client().Get(path.c_str()); }

    // Searches and user calls report failure in the envelope's error code, so every reply is still
    // expected as HTTP 200; parsing without exceptions turns an unparseable body into a discarded
    // value instead of throwing.
    nlohmann::json post(const std::string& apiPath, const std::string& body = commonBody()) {
        auto result = client().Post((std::string(BackendSimulator::kApiRoot) + apiPath).c_str(),
                                    body, "application/json");
        EXPECT_TRUE(result);
        if (!result) {
            // On a failed connection the EXPECT has already recorded the failure and an empty
            // value is returned.
            return {};
        }
        EXPECT_EQ(result->status, 200);
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    httplib::Client client() { return httplib::Client("127.0.0.1", simulator.port()); }

    BackendSimulator simulator;
};

TEST_F(BackendSimTest, FeedsListRecentEventsNewestFirstAndEndWithTheirCount) {
    struct Case {
        const char* path;
        std::vector<std::string> ids;
        std::size_t total;
    };
    // Feed cases by age: world.json lists jp-big (6.1, 5 h) and fj-dateline (5.0, 6 h) but not
    // it-minor (1.5), which only the "0" feeds add; the "-ext" feeds also reach it-old at 3 days
    // but never gr-ancient at 20 days. Totals equal the listed counts except the widget's.
    const Case cases[] = {
        {"/world.json", {"jp-big", "fj-dateline"}, 2},
        {"/world0.json", {"it-minor", "jp-big", "fj-dateline"}, 3},
        {"/world-ext.json", {"jp-big", "fj-dateline", "it-old"}, 3},
        {"/world0-ext.json", {"it-minor", "jp-big", "fj-dateline", "it-old"}, 4},
        // The widget's count is of the last 24 hours only.
        {"/IT/widget-ext.json", {"it-old"}, 0},
    };
    for (const auto& c : cases) {
        auto result = get(c.path);
        ASSERT_TRUE(result) << c.path;
        ASSERT_EQ(result->status, 200) << c.path;
        auto feed = nlohmann::json::parse(result->body);
        EXPECT_EQ(ids(feed, "e_id"), c.ids) << c.path;
        // The last element must be exactly the {"total": n} object.
        EXPECT_EQ(feed.back(), (nlohmann::json{{"total", c.total}})) << c.path;
        // The compact form travels unchanged.
        EXPECT_TRUE(feed.front()["lat"].is_number()) << c.path;
    }

    // The tsunami feed has another form: coordinates as strings, the time under "epoch" as a
    // number, and an "eval" field.
    auto tsunami = nlohmann::json::parse(get("/tsunami.json")->body);
    ASSERT_FALSE(tsunami.empty());
    EXPECT_TRUE(tsunami.front().contains("eval"));
    EXPECT_TRUE(tsunami.front()["lat"].is_string());
    EXPECT_TRUE(tsunami.front()["epoch"].is_number());

    // An unknown name, another extension, a country prefix on a world feed and a three-letter
    // country each give 404.
    for (const char* missing :
         {"/nothing.json", "/world.xml", "/IT/world.json", "/ITA/widget.json"}) {
        auto result = get(missing);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404) << missing;
    }
    // Feeds answer only GET; a POST gets 405.
    auto wrongMethod = client().Post("/world.json", "", "application/json");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 405);
}

TEST_F(BackendSimTest, WidgetCountsTheLastDayOfItsCountryOnly) {
    // Ages around the one-day edge: it-ahead is 60 s in the future, it-almost 86399 s old and
    // it-day exactly 86400 s old.
    simulator.setCatalogue(*EventCatalogue::fromCompactJson(
        nlohmann::json::array({event("it-ahead", "ingv", "IT", 42.0, 13.0, 3.0, -60.0),
                               event("it-1h", "ingv", "IT", 42.0, 13.0, 3.0, 1 * kHour),
                               event("gr-2h", "emsc", "GR", 35.0, 25.0, 3.0, 2 * kHour),
                               event("it-almost", "ingv", "IT", 42.0, 13.0, 3.0, kDay - 1),
                               event("it-day", "ingv", "IT", 42.0, 13.0, 3.0, kDay),
                               event("it-29h", "ingv", "IT", 42.0, 13.0, 3.0, 29 * kHour)})
            .dump()));
    const auto feed = nlohmann::json::parse(get("/IT/widget.json")->body);
    // The list still reaches back two days; the widget itself leaves out the older ones.
    EXPECT_EQ(ids(feed, "e_id"),
              (std::vector<std::string>{"it-ahead", "it-1h", "it-almost", "it-day", "it-29h"}));
    // Three are counted, it-ahead, it-1h and it-almost; it-day at exactly one day and it-29h are
    // listed but not counted, and gr-2h is not listed at all for an IT widget.
    EXPECT_EQ(feed.back(), (nlohmann::json{{"total", 3}}));
}

TEST_F(BackendSimTest, CompressesWithGzipWhenTheClientAcceptsIt) {
    auto raw = client();
    // With decompression off the raw bytes reach the test; 0x1f 0x8b are the gzip format's magic
    // bytes.
    raw.set_decompress(false);
    auto zipped = raw.Get("/world0-ext.json", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
    ASSERT_GE(zipped->body.size(), 2U);
    EXPECT_EQ(static_cast<unsigned char>(zipped->body[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(zipped->body[1]), 0x8b);

    // Asking for identity gets an uncompressed JSON array and no Content-Encoding header.
    auto plain = raw.Get("/world0-ext.json", {{"Accept-Encoding", "identity"}});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Content-Encoding"));
    EXPECT_TRUE(nlohmann::json::parse(plain->body).is_array());
}

TEST_F(BackendSimTest, SearchesFilterTheCatalogueAndAnswerInTheEnvelope) {
    // Each search path carries a minimum magnitude, then a start,end window in epoch seconds whose
    // end equals kNow, then the search's own arguments.
    const std::string window = "/1356994800,1700000000/";
    struct Case {
        std::string path;
        std::string limit;
        std::vector<std::string> ids;
    };
    // Each case is a path, a limit sent in the body as a string, and the expected ids newest
    // first. Both Italian events lie within 50 km of 42.9, 13.0, and a minimum of 2.0 drops
    // it-minor at 1.5. The window starting 1699827200 begins 172800 s, two days, before
    // 1700000000, so it-old at three days falls out; eventsOlderThan with 2 and "any" yields the
    // two newest of all events, so fj-dateline is cut.
    const Case cases[] = {
        // Within 50 km of central Italy, all magnitudes.
        {"eventsByRadius/0.0" + window + "50/42.9,13.0", "", {"it-minor", "it-old"}},
        {"eventsByRadius/2.0" + window + "50/42.9,13.0", "", {"it-old"}},
        // The minimum compares in single precision: 4.3 includes an event of 4.3.
        {"eventsByRadius/4.3" + window + "50/42.9,13.0", "", {"it-old"}},
        {"eventsByTerritory/0.0" + window + "IT", "", {"it-minor", "it-old"}},
        {"eventsByTerritory/0.0" + window + "IT", "1", {"it-minor"}},
        {"eventsByAgency/2.0" + window + "usgs", "", {"jp-big", "fj-dateline"}},
        // A rectangle from 170 E to 170 W crosses the 180th meridian.
        {"eventsByBounds/2.0" + window + "0.0,170.0/-30.0,-170.0", "", {"fj-dateline"}},
        {"eventsByBounds/6.0" + window + "60.0,100.0/0.0,150.0", "", {"jp-big"}},
        // The time window: only the last two days.
        {"eventsByTerritory/0.0/1699827200,1700000000/IT", "", {"it-minor"}},
        {"eventsOlderThan/0.0/1356994800/1700000000/4000/IT", "", {"it-minor", "it-old"}},
        {"eventsOlderThan/0.0/1356994800/1700000000/2/any", "", {"it-minor", "jp-big"}},
    };
    for (const auto& c : cases) {
        // The limit is added to the body only when a case gives one.
        auto reply =
            post(c.path, commonBody(c.limit.empty() ? "" : R"(,"limit":")" + c.limit + "\""));
        // A successful search has code 0 and a resultsCount equal to the number of results
        // returned.
        EXPECT_EQ(reply["error"]["code"], 0) << c.path;
        EXPECT_EQ(ids(reply["result"], "_id"), c.ids) << c.path;
        EXPECT_EQ(reply["resultsCount"], c.ids.size()) << c.path;
    }

    struct Refusal {
        std::string path;
        std::string body;
        int code;
    };
    // Each refusal pins the envelope code for one bad request: a centre with one coordinate, no
    // centre, a magnitude that is not a number, "EU" as territory, a numeric rather than string
    // limit, a body without udid, a body that is not JSON, and an unknown search.
    const Refusal refusals[] = {
        {"eventsByRadius/2.0" + window + "50/42.9", commonBody(), -6},
        {"eventsByRadius/2.0" + window + "50", commonBody(), -7},
        {"eventsByRadius/two" + window + "50/42.9,13.0", commonBody(), -6},
        {"eventsOlderThan/0.0/1/2/10/EU", commonBody(), -6},
        {"eventsByTerritory/0.0" + window + "IT", commonBody(R"(,"limit":4000)"), -6},
        {"eventsByTerritory/0.0" + window + "IT", R"({"app":"riridodori","os":"I","ver":"1.0"})",
         -7},
        {"eventsByTerritory/0.0" + window + "IT", "not json", -1},
        {"eventsEverywhere/0.0" + window, commonBody(), -404},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(post(r.path, r.body)["error"]["code"], r.code) << r.path << " " << r.body;
    }
    // Searches answer only POST; a GET gets 405.
    auto get = client().Get("/quakeapi/v3/eventsByTerritory/0.0/1,2/IT");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
}

TEST_F(BackendSimTest, TerritorySearchesKnowContinentsAndStates) {
    // tagged adds a state only when one is given and always sets a continent label in the "|Name"
    // form.
    auto tagged = [](const char* id, const char* cc, const char* st, const char* cnt, double age) {
        auto object = event(id, "usgs", cc, 10.0, 10.0, 3.0, age);
        if (*st) {
            object["st"] = st;
        }
        object["cnt"] = cnt;
        return object;
    };
    const nlohmann::json catalogue = nlohmann::json::array({
        tagged("ca-quake", "US", "CA", "|Nordamerica", 1 * kHour),
        tagged("nv-quake", "US", "NV", "|Nordamerica", 2 * kHour),
        tagged("it-quake", "IT", "", "|Europa", 3 * kHour),
        tagged("qc-quake", "CA", "QC", "|Nordamerica", 4 * kHour),
    });
    simulator.setCatalogue(*EventCatalogue::fromCompactJson(catalogue.dump()));
    const std::string window = "/1356994800,1700000000/";
    // "@" with a continent code selects by continent label, so "@NA" finds all three North
    // American events; "CC-SS" matches country and state, so "CA-QC" finds only the Canadian one,
    // while a bare "US" finds both US states. A bare "@" and a continent without events give an
    // empty list.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"@NA", {"ca-quake", "nv-quake", "qc-quake"}},
        {"@EU", {"it-quake"}},
        {"@AF", {}},
        {"US-CA", {"ca-quake"}},
        {"CA-QC", {"qc-quake"}},
        {"US", {"ca-quake", "nv-quake"}},
        {"@", {}},
    };
    for (const auto& [code, expected] : cases) {
        auto reply = post("eventsByTerritory/0.0" + window + code, commonBody());
        EXPECT_EQ(ids(reply["result"], "_id"), expected) << code;
    }
}

TEST_F(BackendSimTest, SingleEventComesInTheNestedForm) {
    // The single-event reply nests its fields: magnitude under intensity, coordinates as [lon,
    // lat] and the country under location; ot is kNow less three days, written as text with
    // milliseconds and a +0000 offset.
    auto reply = post("event/it-old");
    EXPECT_EQ(reply["error"]["code"], 0);
    const auto& result = reply["result"];
    EXPECT_EQ(result["_id"], "it-old");
    EXPECT_EQ(result["agency"], "ingv");
    EXPECT_EQ(result["intensity"]["ma"], 4.3);
    EXPECT_EQ(result["location"]["coordinates"], nlohmann::json({12.9, 43.0}));
    EXPECT_EQ(result["location"]["geocode_cc"], "IT");
    EXPECT_EQ(result["ot"], "2023-11-11T22:13:20.000+0000");
    EXPECT_EQ(result["inferred"]["rs"], "0,2");

    // A push may name the event by an identifier of another catalogue.
    EXPECT_EQ(post("event/emsc-77")["result"]["_id"], "jp-big");

    // An escaped identifier stays one segment: it names no event and reaches no other request.
    EXPECT_EQ(post("event/..%2Fu%2FsetFilter%2F2")["error"]["code"], -5);
    // An unknown identifier gives the same -5 as the escaped one.
    EXPECT_EQ(post("event/nothing")["error"]["code"], -5);
    // An unescaped dot segment gets HTTP 400 rather than an envelope.
    auto dotted =
        client().Post("/quakeapi/v3/event/../u/clearbadge", commonBody(), "application/json");
    ASSERT_TRUE(dotted);
    EXPECT_EQ(dotted->status, 400);
    // A broken escape, or one that decodes to bytes that are not UTF-8, is no path.
    for (const char* path :
         {"/quakeapi/v3/event/it%2", "/quakeapi/v3/event/it%zz", "/quakeapi/v3/event/it%FF"}) {
        auto broken = client().Post(path, commonBody(), "application/json");
        ASSERT_TRUE(broken) << path;
        EXPECT_EQ(broken->status, 400) << path;
    }
}

TEST_F(BackendSimTest, FeltMapHoldsReportedUseAndOnePointPerFeltReport) {
    // Used 60 s after the event (the clock stands still in this test, so move the event).
    simulator.setNow([] { return kNow - 5 * kHour + 60.0; });
    auto launch = post("u/appLaunch", commonBody(R"(,"lat":"40.1","lon":"141.5")"));
    EXPECT_EQ(launch["error"]["code"], 0);

    auto reply = post("feltMap/jp-big");
    ASSERT_TRUE(reply["result"].is_array());
    // One point comes from the recorded launch and one from each felt report: jp-big has felt 12,
    // so 13 points.
    ASSERT_EQ(reply["result"].size(), 1U + 12U);
    // The launch point comes first, with its coordinates in [lon, lat] order.
    EXPECT_EQ(reply["result"][0]["coordinates"], nlohmann::json({141.5, 40.1}));
    for (const auto& point : reply["result"]) {
        // Every point lies within 3 degrees of latitude of the event's 40.5.
        EXPECT_NEAR(point["coordinates"][1].get<double>(), 40.5, 3.0);
    }
    EXPECT_EQ(post("feltMap/jp-big"), reply);  // the same map every time
    // An event without felt reports has an empty map; an unknown one gets -5, the code of an
    // unknown event.
    EXPECT_EQ(post("feltMap/it-old")["result"], nlohmann::json::array());
    EXPECT_EQ(post("feltMap/nothing")["error"]["code"], -5);

    // Only an event with felt reports names its felt map; the count itself is not served.
    auto feed = nlohmann::json::parse(get("/world-ext.json")->body);
    // textIn is used because the feed's closing total object has no e_id.
    for (const auto& listed : feed) {
        EXPECT_FALSE(listed.contains("felt"));
        if (textIn(listed, "e_id") == "jp-big") {
            EXPECT_EQ(listed["launchmap"], "/quakeapi/v3/feltMap/jp-big");
        } else {
            EXPECT_FALSE(listed.contains("launchmap")) << listed.dump();
        }
    }
    EXPECT_EQ(post("event/jp-big")["result"]["launchMapUrl"], "/quakeapi/v3/feltMap/jp-big");
}

TEST_F(BackendSimTest, ATsunamiStatementHasAPageOfItsOwn) {
    // The link comes from the simulator itself, so it points back at its own bulletin pages.
    simulator.setTsunamiStatements({{{"e_id", "ptwc-1"},
                                     {"title", "Tsunami Warning"},
                                     {"loc", "TONGA & FIJI"},
                                     {"des", "Move to <higher> ground."},
                                     {"link", simulator.bulletinPageURL("ptwc-1")}}});
    auto tsunami = nlohmann::json::parse(get("/tsunami.json")->body);
    ASSERT_FALSE(tsunami.empty());
    const std::string link = textIn(tsunami.front(), "link");
    EXPECT_EQ(link, simulator.baseURL() + "/bulletins/ptwc-1.html");

    // Cutting the base URL off the link leaves the path that get() needs.
    auto page = get(link.substr(simulator.baseURL().size()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The page escapes each field: "&" becomes "&amp;", and "<" and ">" become "&lt;" and "&gt;".
    for (const char* shown :
         {"<title>Tsunami Warning</title>", "TONGA &amp; FIJI", "Move to &lt;higher&gt; ground."}) {
        EXPECT_NE(page->body.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(get("/bulletins/ptwc-2.html")->status, 404) << "no such statement";
    // Only the ".html" form of a known statement is a page.
    EXPECT_EQ(get("/bulletins/ptwc-1")->status, 404) << "not a page";
}

TEST_F(BackendSimTest, UserRequestsAreRecordedAndAnswered) {
    // With upgradable set, the register reply carries "upgradable": 1 next to the error object.
    simulator.setUpgradable(true);
    auto registered =
        post("u/register", commonBody(R"x(,"apnToken":"(null)","tz":"Europe/Rome")x"));
    EXPECT_EQ(registered, (nlohmann::json{{"error", {{"code", 0}}}, {"upgradable", 1}}));

    struct Case {
        const char* path;
        std::string body;
        int code;
    };
    // Filter 5, a magnitude that is not a number, unregister without a token and a volume of 0 are
    // refused; an unknown user call gets -404, as an unknown search does.
    const Case cases[] = {
        {"u/setFilter/2",
         commonBody(
             R"(,"magnitude":"3.5","lat":"45.5","lon":"9.2","locationdistance":"250","iscritical":"1")"),
         0},
        {"u/setFilter/5", commonBody(), -6},
        {"u/setFilter/1", commonBody(R"(,"magnitude":"big")"), -6},
        {"u/unregister", commonBody(R"(,"apnToken":"null")"), 0},
        {"u/unregister", commonBody(), -11},
        {"u/setCriticalAlertVolume/0.2", commonBody(), 0},
        {"u/setCriticalAlertVolume/0", commonBody(), -6},
        {"u/setAlertTone/sci-fi_alarm2", commonBody(), 0},
        {"u/testNotification", commonBody(), 0},
        {"u/clearbadge", commonBody(), 0},
        {"u/appLaunch", commonBody(), 0},
        {"u/somethingElse", commonBody(), -404},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(post(c.path, c.body)["error"]["code"], c.code) << c.path << " " << c.body;
    }

    // requestsTo selects by full path; each record keeps the method, the body's parameters as
    // strings, the headers and the frozen clock's time.
    auto recorded = simulator.requestsTo("/quakeapi/v3/u/register");
    ASSERT_EQ(recorded.size(), 1U);
    EXPECT_EQ(recorded[0].method, "POST");
    EXPECT_EQ(recorded[0].parameters.at("apnToken"), "(null)");
    EXPECT_EQ(recorded[0].parameters.at("udid"), "device-1");
    EXPECT_EQ(recorded[0].header("content-type"), "application/json");
    EXPECT_EQ(recorded[0].receivedAt, kNow);
    EXPECT_EQ(
        simulator.requestsTo("/quakeapi/v3/u/setFilter/2")[0].parameters.at("locationdistance"),
        "250");
    // Every call is recorded, refused ones included: one register plus the 12 cases gives 13.
    EXPECT_EQ(simulator.requests().size(), 1 + std::size(cases));
}

TEST_F(BackendSimTest, APushTestSendsANormalATimeSensitiveAndACriticalNotification) {
    std::vector<nlohmann::json> sent;
    std::mutex mutex;
    // The sender receives each push as JSON text; one mutex guards sent against both the sender's
    // writes and the test's reads.
    simulator.setPushSender([&](const std::string& payload) {
        std::lock_guard lock(mutex);
        sent.push_back(nlohmann::json::parse(payload));
    });
    // A device unknown to the stand-in gets the default tone at full volume; one that chose
    // its tone and volume gets them.
    struct Case {
        std::vector<std::string> before;
        std::string tone;
        double volume;
    };
    // Cases run in order against the same udid, so the first must come before any tone or volume
    // is chosen; the second case's calls set both.
    const Case cases[] = {
        {{}, "w-e_style.caf", 1.0},
        {{"u/setAlertTone/sci-fi_alarm2", "u/setCriticalAlertVolume/0.4"},
         "sci-fi_alarm2.caf",
         0.4},
    };
    for (const auto& c : cases) {
        for (const auto& path : c.before) {
            ASSERT_EQ(post(path, commonBody())["error"]["code"], 0) << path;
        }
        // Pushes from earlier calls are cleared so only the test notification's three are counted.
        sent.clear();
        ASSERT_EQ(post("u/testNotification", commonBody())["error"]["code"], 0);
        // The guard lasts to the end of the iteration and is released before the next case posts.
        std::lock_guard lock(mutex);
        ASSERT_EQ(sent.size(), 3U);
        std::vector<std::string> levels;
        for (const auto& push : sent) {
            levels.push_back(push["aps"]["interruption-level"]);
        }
        EXPECT_EQ(levels, (std::vector<std::string>{"active", "time-sensitive", "critical"}));
        EXPECT_EQ(sent[0]["aps"]["sound"], c.tone);
        EXPECT_EQ(sent[1]["aps"]["sound"], c.tone);
        // The critical push's sound is an object holding the critical flag, the tone name with
        // ".caf" added, and the volume.
        EXPECT_EQ(sent[2]["aps"]["sound"],
                  (nlohmann::json{{"critical", 1}, {"name", c.tone}, {"volume", c.volume}}));
    }
    // Without a sender nothing goes out, and the test is still answered.
    simulator.setPushSender(nullptr);
    EXPECT_EQ(post("u/testNotification", commonBody())["error"]["code"], 0);
}

TEST_F(BackendSimTest, ScriptedFaultsReplaceTheNextReplies) {
    // The count is how many upcoming replies the fault replaces; the event fault, given no count,
    // replaces only the next one, since the second event request succeeds.
    simulator.scriptFault("/world.json", Fault::withStatus(503, "busy"), 2);
    // The trailing "*" matches any event identifier.
    simulator.scriptFault("/quakeapi/v3/event/*", Fault::malformed());
    simulator.scriptFault("/tsunami.json", Fault::drop(10));

    for (int i = 0; i < 2; ++i) {
        auto busy = get("/world.json");
        ASSERT_TRUE(busy);
        EXPECT_EQ(busy->status, 503);
        EXPECT_EQ(busy->body, "busy");
    }
    auto recovered = get("/world.json");
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->status, 200);

    // The malformed reply keeps status 200 but its body does not parse.
    auto malformed = client().Post("/quakeapi/v3/event/jp-big", commonBody(), "application/json");
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(malformed->body, nullptr, false).is_discarded());
    EXPECT_EQ(post("event/jp-big")["result"]["_id"], "jp-big");

    // The status line and headers arrive, then the connection closes short of the length.
    std::string received;
    int status = 0;
    // The streaming form of Get lets the test see the status and every byte that arrived before
    // the connection closed.
    auto dropped = client().Get(
        "/tsunami.json",
        [&](const httplib::Response& response) {
            status = response.status;
            return true;
        },
        [&](const char* data, std::size_t length) {
            received.append(data, length);
            return true;
        });
    // The request fails as a whole, yet status 200 and 10 body bytes arrived, and the simulator
    // recorded 200.
    EXPECT_FALSE(dropped);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(received.size(), 10U);
    EXPECT_EQ(simulator.requestsTo("/tsunami.json").at(0).status, 200);
    auto whole = get("/tsunami.json");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);

    // clearFaults removes faults not yet used, so the next reply is normal.
    simulator.scriptFault("/world0.json", Fault::withStatus(500));
    simulator.clearFaults();
    EXPECT_EQ(get("/world0.json")->status, 200);
}

TEST(BackendSim, StopsAndStartsAgainAndRefusesATakenPort) {
    BackendSimulator first;
    // start() with no arguments picks its own port.
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(first.isRunning());
    BackendSimulator second;
    std::string error;
    // Binding the port that the first simulator holds fails and fills in the error text.
    EXPECT_FALSE(second.start(first.port(), "127.0.0.1", &error));
    EXPECT_FALSE(error.empty());
    first.stop();
    EXPECT_FALSE(first.isRunning());
    // A stopped simulator can start again; with no catalogue set it serves its built-in one.
    ASSERT_TRUE(first.start());
    httplib::Client client("127.0.0.1", first.port());
    auto feed = client.Get("/world.json");
    ASSERT_TRUE(feed);
    // The built-in catalogue has recent events of every kind.
    auto events = nlohmann::json::parse(feed->body);
    EXPECT_GT(events.size(), 5U);
    EXPECT_EQ(first.baseURL(), "http://127.0.0.1:" + std::to_string(first.port()));
    EXPECT_EQ(first.apiRootURL(), first.baseURL() + "/quakeapi/v3/");
}

TEST(BackendSimCatalogue, SearchesOfTheSharedCatalogueFindWhatItHolds) {
    // RIRI_SHARED_DATA is a build-time path; the test is skipped where its catalogue folder is
    // absent.
    if (!std::filesystem::exists(std::string(RIRI_SHARED_DATA) + "/catalogue")) {
        GTEST_SKIP() << "no shared catalogue here";
    }
    std::string error;
    // Passing 2 as the third argument yields twice the 1718 events a plain load gives.
    auto catalogue = riri::sim::loadCatalogueFolder(RIRI_SHARED_DATA, &error, 2);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_EQ(catalogue->size(), 2 * 1718U);
    // The newest event is placed 120 s before the frozen clock, so it falls inside windows ending
    // at kNow.
    catalogue->shiftNewestTo(kNow - 120.0);
    BackendSimulator simulator;
    simulator.setNow([] { return kNow; });
    simulator.setCatalogue(std::move(*catalogue));
    ASSERT_TRUE(simulator.start(0, "127.0.0.1", &error)) << error;
    httplib::Client client("127.0.0.1", simulator.port());
    // Posts with limit "4000" and returns the result list, or null when the request fails.
    auto search = [&](const std::string& path) {
        auto reply = client.Post((std::string(BackendSimulator::kApiRoot) + path).c_str(),
                                 commonBody(R"(,"limit":"4000")"), "application/json");
        EXPECT_TRUE(reply && reply->status == 200) << path;
        return reply ? nlohmann::json::parse(reply->body)["result"] : nlohmann::json();
    };
    // all is false on an empty list, so a filter that finds nothing fails instead of passing
    // vacuously.
    auto all = [](const nlohmann::json& results, auto test) {
        return !results.empty() && std::all_of(results.begin(), results.end(), test);
    };
    // The window ends at kNow written as a whole number of seconds.
    const std::string window = "/1356994800," + std::to_string(static_cast<long>(kNow)) + "/";

    // The list's continent filter compares the feed's "cnt": Sicily is in Europe.
    const auto feed = nlohmann::json::parse(client.Get("/world-ext.json")->body);
    // The feed's place text ends with town and country, so the match on "Oliveri, Italy" picks the
    // Sicilian event.
    const auto sicily = std::find_if(feed.begin(), feed.end(), [](const auto& listed) {
        return textIn(listed, "p").ends_with("Oliveri, Italy");
    });
    ASSERT_NE(sicily, feed.end());
    EXPECT_EQ((*sicily)["cnt"], "|Europa");
    EXPECT_EQ((*sicily)["agency"], "ingv");

    // California's events carry its state, whether the place writes it out or as "CA".
    const auto california = search("eventsByTerritory/2.0" + window + "US-CA");
    EXPECT_TRUE(all(california, [](const auto& found) {
        return found["location"]["geocode_cc"] == "US" &&
               found["location"]["geocode_state"] == "CA";
    }));
    EXPECT_TRUE(std::any_of(california.begin(), california.end(), [](const auto& found) {
        return textIn(found["location"], "p").ends_with(", CA");
    }));
    // The narrower Wyoming search must find fewer events than California's.
    EXPECT_TRUE(search("eventsByTerritory/2.0" + window + "US-WY").size() < california.size());

    EXPECT_TRUE(all(search("eventsByTerritory/5.0" + window + "@OC"),
                    [](const auto& found) { return found["location"]["geocode_cnt"] == "OC"; }));
    EXPECT_TRUE(all(search("eventsByAgency/2.0" + window + "ingv"),
                    [](const auto& found) { return found["location"]["geocode_cc"] == "IT"; }));
    EXPECT_FALSE(search("eventsByAgency/2.0" + window + "usgs").empty());

    // The history of the M6.5 near Blenheim ends three days ago: the week before holds it.
    const auto history =
        search("eventsByRadius/3.5/1356994800," +
               std::to_string(static_cast<long>(kNow - 3 * kDay)) + "/50/-41.7148,173.9756");
    // This window ends 259200 s before kNow, so only events at least three days old qualify.
    EXPECT_FALSE(history.empty());

    // Its four felt reports make its felt map.
    auto felt = client.Post("/quakeapi/v3/feltMap/usb000j4iz", commonBody(), "application/json");
    ASSERT_TRUE(felt);
    // No launch was recorded by this simulator, so the map's points come only from felt reports.
    EXPECT_EQ(nlohmann::json::parse(felt->body)["result"].size(), 4U);
    simulator.stop();
}

TEST(BackendSimCatalogue, ImportsTheSharedAgencyFeedAndMovesItsNewestEventToNow) {
    std::string error;
    // The missing-folder case runs before the skip, so it is checked on every machine.
    EXPECT_FALSE(riri::sim::loadCatalogueFolder("/nonexistent-data", &error));
    EXPECT_FALSE(error.empty());
    if (!std::filesystem::exists(std::string(RIRI_SHARED_DATA) + "/catalogue")) {
        GTEST_SKIP() << "no shared catalogue here";
    }
    auto catalogue = riri::sim::loadCatalogueFolder(RIRI_SHARED_DATA, &error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_EQ(catalogue->size(), 1718U);

    // Events are kept newest first, so back() is the oldest; span is the catalogue's time range
    // before the shift.
    const double oldest = catalogue->events().back().time;
    const double span = *catalogue->newestTime() - oldest;
    // Every event moves by the same amount: the newest lands on kNow and the oldest on kNow -
    // span.
    catalogue->shiftNewestTo(kNow);
    EXPECT_EQ(catalogue->newestTime(), kNow);
    EXPECT_DOUBLE_EQ(catalogue->events().back().time, kNow - span);
    // The compact form's ot_epoch moves together with the parsed time.
    EXPECT_EQ(catalogue->events().front().compact["ot_epoch"], kNow);
    // The shift keeps the newest-first order.
    EXPECT_TRUE(std::is_sorted(catalogue->events().begin(), catalogue->events().end(),
                               [](const auto& a, const auto& b) { return a.time > b.time; }));
}

}  // namespace
