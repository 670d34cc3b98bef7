/*
 * Tests the paths and bodies of the push-setting calls of RiridodoriService against scripted
 * replies from the BackendTest fixture. Every check goes through sent(). It scripts a success
 * reply, runs one call, waits for the completion and returns the single recorded request as a
 * key/value map and a path below kAPIRoot. withoutCommonPairs drops app, os and udid, so each
 * expectation names only the call's own keys. freshInstall gives a baseline registration that
 * table cases change one field at a time, and each case sees only its own change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include "backend/device_registration.hpp"
#include "backend/riridodori_service.hpp"
#include "tests/backend/backend_fixture.hpp"

namespace riri {
namespace {

using platform::location::Coordinate;
using testing::BackendProbe;
using testing::BackendTest;
using testing::ScriptedReply;
using Body = std::map<std::string, std::string>;
using Send = std::function<void(RiridodoriService&, BackendCompletion)>;

// Backend code 0 with an empty result, so a completion that reports an error points at the request
// and not at the reply.
constexpr const char* kOk = R"({"error":{"code":0},"result":[]})";

class PushSettingRequestsTest : public BackendTest {
  protected:
    /// Sends one request on a fresh service; returns its body and its path below the root.
    Body sent(const Send& send, std::string* path = nullptr) {
        // Every request of this service is answered with kOk, so sent can be called again in a
        // loop without queueing a reply per case.
        setHandler([](const platform::core::URLRequest&) { return ScriptedReply::json(kOk); });
        BackendProbe probe;
        send(*apiService(), probe.completion());
        EXPECT_TRUE(probe.wait());
        EXPECT_FALSE(probe.error());
        // The path is the URL text after kAPIRoot; for a URL of kAPIRoot followed by "u/register"
        // it is "u/register".
        const auto request = onlyRequest();
        if (path) {
            *path = request.url.absoluteString().substr(std::string(kAPIRoot).size());
        }
        return bodyOf(request);
    }

    /// Only the keys of the request itself, without the common pairs.
    static Body withoutCommonPairs(Body body) {
        // "ver" is kept on purpose: the registration and filter tests expect it, and the
        // small-request test erases it itself.
        for (const char* key : {"app", "os", "udid"}) {
            body.erase(key);
        }
        return body;
    }

    // Centre 0, 0 with radius 0 and an apnToken of the text "(null)". The first test shows what
    // this sends: no lat, lon or locationdistance, and the defaults 0.2 for the volume and
    // w-e_style for the tone from fields not set here.
    static DeviceRegistration freshInstall() {
        DeviceRegistration registration;
        registration.apnToken = "(null)";
        registration.userSince = 1700000000;
        registration.timeZone = "Europe/Rome";
        registration.countryCode = "IT";
        registration.osVersion = 17.4f;
        registration.language = "it-IT";
        registration.zone1Magnitude = 5.8f;
        registration.zone1Place = "Mondo";
        registration.runCount = 1;
        registration.zone1Coordinate = Coordinate{0.0, 0.0};
        registration.zone1Radius = 0;
        registration.zone1Critical = false;
        return registration;
    }
};

// Floats are sent with at least one decimal ("17.4", "5.8"), flags as "0" or "1", and the token
// text "(null)" is passed on as given.
TEST_F(PushSettingRequestsTest, RegistrationOfAFreshInstallSendsTheCommonKeysOnly) {
    std::string path;
    const Body body =
        sent([](RiridodoriService& s, BackendCompletion c) { s.registerDevice(freshInstall(), c); },
             &path);
    EXPECT_EQ(path, "u/register");
    const Body expected = {{"apnToken", "(null)"},
                           {"ver", "2.5"},
                           {"ismac", "0"},
                           {"osversion", "17.4"},
                           {"iswatchuser", "0"},
                           {"tz", "Europe/Rome"},
                           {"cc", "IT"},
                           {"lang", "it-IT"},
                           {"magnitude", "5.8"},
                           {"place", "Mondo"},
                           {"apnsAlertTone", "w-e_style"},
                           {"apnsCriticalAlertVolume", "0.2"},
                           {"trc", "1"},
                           {"apnsDisabled", "0"},
                           {"iscritical", "0"},
                           {"userSince", "1700000000"}};
    EXPECT_EQ(withoutCommonPairs(body), expected);
}

// Each case starts from freshInstall and applies only its own change, then checks the listed keys.
// A volume that is not a number falls back to "0.2". A centre at 0, 0 sends no position even with
// a radius. Radius 0 sends the position without a distance. userSince 0 is left out.
TEST_F(PushSettingRequestsTest, RegistrationKeysFollowTheirConditions) {
    struct Case {
        const char* name;
        std::function<void(DeviceRegistration&)> change;
        Body present;                     // keys and the values they must have
        std::vector<std::string> absent;  // keys that must not be sent
    };
    const std::vector<Case> cases = {
        {"volume 1 and a magnitude of 4",
         [](auto& r) {
             r.criticalAlertVolume = 1.0f;
             r.zone1Magnitude = 4.0f;
         },
         {{"apnsCriticalAlertVolume", "1.0"}, {"magnitude", "4.0"}},
         {}},
        {"a volume that is not a number",
         [](auto& r) { r.criticalAlertVolume = NAN; },
         {{"apnsCriticalAlertVolume", "0.2"}},
         {}},
        {"tone, failure and flags",
         [](auto& r) {
             r.alertTone = "sci-fi_alarm2";
             r.failure = "token";
             r.isWatchUser = true;
             r.pushDisabled = true;
         },
         {{"apnsAlertTone", "sci-fi_alarm2"},
          {"failure", "token"},
          {"iswatchuser", "1"},
          {"apnsDisabled", "1"}},
         {}},
        {"centre 0, 0 sends no position but the critical flag",
         [](auto& r) {
             r.zone1Radius = 250;
             r.zone1Critical = true;
         },
         {{"iscritical", "1"}},
         {"lat", "lon", "locationdistance"}},
        {"centre on the prime meridian with a radius",
         [](auto& r) {
             r.zone1Coordinate = Coordinate{45.4642, 0.0};
             r.zone1Radius = 250;
         },
         {{"lat", "45.4642"}, {"lon", "0.0"}, {"locationdistance", "250"}},
         {}},
        {"radius 0 beside a centre",
         [](auto& r) {
             r.zone1Coordinate = Coordinate{0.00001, -0.5};
         },
         {{"lat", "1e-05"}, {"lon", "-0.5"}},
         {"locationdistance"}},
        {"no user-since date", [](auto& r) { r.userSince = 0; }, {}, {"userSince"}},
        {"zone 2 with a place but no magnitude",
         [](auto& r) { r.otherZones[0].place = "|IT"; },
         {},
         {"place2", "magnitude2"}},
        {"zones 2 and 4 set, 3 not",
         [](auto& r) {
             // otherZones[0] becomes the keys with suffix 2 and otherZones[2] those with suffix 4.
             // Zone 2 at 0, 0 sends no lat2, lon2 or locationdistance2, and the untouched zone 3
             // sends nothing.
             r.otherZones[0] = {"|IT", 3.5f, Coordinate{0, 0}, 100, false};
             r.otherZones[2] = {"Tokyo", 6.0f, Coordinate{35.68, 139.69}, 500, true};
         },
         {{"place2", "|IT"},
          {"magnitude2", "3.5"},
          {"iscritical2", "0"},
          {"place4", "Tokyo"},
          {"magnitude4", "6.0"},
          {"lat4", "35.68"},
          {"lon4", "139.69"},
          {"locationdistance4", "500"},
          {"iscritical4", "1"}},
         {"lat2", "lon2", "locationdistance2", "place3", "magnitude3", "iscritical3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRegistration registration = freshInstall();
        c.change(registration);
        const Body body = sent(
            [&](RiridodoriService& s, BackendCompletion k) { s.registerDevice(registration, k); });
        for (const auto& [key, value] : c.present) {
            // A missing key is compared as "<absent>" instead of calling at(), so the failure
            // shows which key is missing and the loop goes on.
            EXPECT_EQ(body.count(key) ? body.at(key) : "<absent>", value) << key;
        }
        for (const auto& key : c.absent) {
            EXPECT_FALSE(body.contains(key)) << key;
        }
    }
}

// setFilter sends a key only for an argument that is given. A centre of 0, 0 drops lat, lon and
// locationdistance even with a radius of 100. Radius 0 keeps lat and lon but drops the distance.
// With nothing given, only ver remains.
TEST_F(PushSettingRequestsTest, ZoneFilterSendsEachGivenSettingUnderItsRule) {
    struct Case {
        const char* name;
        Send send;
        Body expected;
    };
    const std::vector<Case> cases = {
        {"everything",
         [](auto& s, auto c) {
             s.setFilter(2, 4.5f, true, "Milano", Coordinate{45.5, 9.2}, 250, c);
         },
         {{"magnitude", "4.5"},
          {"iscritical", "1"},
          {"place", "Milano"},
          {"lat", "45.5"},
          {"lon", "9.2"},
          {"locationdistance", "250"}}},
        {"centre 0, 0 with a radius",
         [](auto& s, auto c) {
             s.setFilter(3, 5.0f, false, "|JP", Coordinate{0, 0}, 100, c);
         },
         {{"magnitude", "5.0"}, {"iscritical", "0"}, {"place", "|JP"}}},
        {"radius 0",
         [](auto& s, auto c) {
             s.setFilter(1, std::nullopt, std::nullopt, std::nullopt, Coordinate{-12.5, 0.0}, 0, c);
         },
         {{"lat", "-12.5"}, {"lon", "0.0"}}},
        {"nothing given",
         [](auto& s, auto c) {
             s.setFilter(4, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 500, c);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        const Body body = sent(c.send, &path);
        // ver is added to every expectation: each setFilter body carries it beside the given
        // settings.
        EXPECT_EQ(withoutCommonPairs(body), [&] {
            Body expected = c.expected;
            expected["ver"] = "2.5";
            return expected;
        }());
        // rfind at position 0 checks only the prefix, so the zone number after it is not checked
        // here.
        EXPECT_EQ(path.rfind("u/setFilter/", 0), 0u) << path;
    }
}

// An unregister without a token sends the text "null". Volume 0 goes out as 0.2 in the path, and 1
// as "1.0". A usage report at 0, 0 carries no position, the same as one with none.
TEST_F(PushSettingRequestsTest, PathsAndBodiesOfTheSmallRequests) {
    struct Case {
        const char* name;
        Send send;
        std::string path;
        Body expected;
    };
    const std::vector<Case> cases = {
        {"unregister without a token",
         [](auto& s, auto c) { s.unregister(std::nullopt, c); },
         "u/unregister",
         {{"apnToken", "null"}}},
        {"unregister",
         [](auto& s, auto c) { s.unregister("ab12", c); },
         "u/unregister",
         {{"apnToken", "ab12"}}},
        {"volume 0",
         [](auto& s, auto c) { s.setCriticalAlertVolume(0.0f, c); },
         "u/setCriticalAlertVolume/0.2",
         {}},
        {"volume 0.5",
         [](auto& s, auto c) { s.setCriticalAlertVolume(0.5f, c); },
         "u/setCriticalAlertVolume/0.5",
         {}},
        {"volume 1",
         [](auto& s, auto c) { s.setCriticalAlertVolume(1.0f, c); },
         "u/setCriticalAlertVolume/1.0",
         {}},
        {"tone",
         [](auto& s, auto c) { s.setAlertTone("sci-fi_alarm2", c); },
         "u/setAlertTone/sci-fi_alarm2",
         {}},
        {"test", [](auto& s, auto c) { s.sendTestNotification(c); }, "u/testNotification", {}},
        {"badge", [](auto& s, auto c) { s.clearBadge(c); }, "u/clearbadge", {}},
        {"usage without a position",
         [](auto& s, auto c) { s.reportAppLaunch(std::nullopt, c); },
         "u/appLaunch",
         {}},
        {"usage at 0, 0",
         [](auto& s, auto c) {
             s.reportAppLaunch(Coordinate{0, 0}, c);
         },
         "u/appLaunch",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        Body body = withoutCommonPairs(sent(c.send, &path));
        body.erase("ver");
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(body, c.expected);
    }
}

TEST_F(PushSettingRequestsTest, ToneThatIsNoPlainPathSegmentFailsBeforeAnythingIsSent) {
    // A climbing segment, a space, a lone dot and an empty tone all fail with code -1000. The
    // completion runs once, on the calling thread, before the call returns.
    for (const char* tone : {"../register", "a tone", ".", ""}) {
        SCOPED_TRACE(tone);
        BackendProbe probe;
        apiService()->setAlertTone(tone, probe.completion());
        ASSERT_EQ(probe.calls(), 1);
        EXPECT_EQ(probe.thread(), std::this_thread::get_id());
        const auto error = errorAs<platform::core::Error>(probe.error());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, -1000);
    }
    // The fixture's session() is still empty after the loop, so none of the refused tones led to a
    // request.
    EXPECT_FALSE(session());
}

// The sent position may differ from the true one by up to 500 m. One degree of latitude is about
// 111319.49 m, so latitudeSpan is about 0.0044916 degrees. A degree of longitude shrinks by
// cos(latitude), about 0.7014 at 45.46, so longitudeSpan is about 0.006404 degrees. Each of 20
// sends is checked on its own.
TEST_F(PushSettingRequestsTest, UsageReportMovesThePositionByAtMostHalfAKilometre) {
    const Coordinate position{45.4642035, 9.1899820};
    const double latitudeSpan = 500.0 / 111319.49079327357;
    const double longitudeSpan = latitudeSpan / std::cos(position.latitude * M_PI / 180.0);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Body body = sent([&](auto& s, auto c) { s.reportAppLaunch(position, c); });
        for (const auto& [key, truth, span] :
             {std::tuple{"lat", position.latitude, latitudeSpan},
              std::tuple{"lon", position.longitude, longitudeSpan}}) {
            const std::string text = body.at(key);
            const auto point = text.find('.');
            ASSERT_NE(point, std::string::npos) << text;
            // Six decimals at most: "45.464204" passes and "45.4642035" fails. The bound gets 1e-6
            // of slack for the rounding of that last digit.
            EXPECT_LE(text.size() - point - 1, 6u) << text;
            EXPECT_LE(std::abs(std::stod(text) - truth), span + 1e-6) << key << " " << text;
        }
    }
}

TEST_F(PushSettingRequestsTest, BackendCodeArrivesBesideTheEnvelope) {
    // Code -4 comes back both as the response's error field and as the invalidUdid error, so a
    // caller gets the envelope and the mapped error together.
    enqueue(ScriptedReply::json(R"({"error":{"code":-4,"message":"invalid udid"}})"));
    BackendProbe probe;
    apiService()->registerDevice(freshInstall(), probe.completion());
    ASSERT_TRUE(probe.wait());
    ASSERT_TRUE(probe.value());
    EXPECT_EQ(probe.value()->error, -4);
    EXPECT_EQ(errorAs<RiridodoriBackendError>(probe.error()), RiridodoriBackendError::invalidUdid);
}

}  // namespace
}  // namespace riri
