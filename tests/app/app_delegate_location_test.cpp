// The location run of an activation, the placemark keys and the lifecycle's saving.

#include <gtest/gtest.h>

#include "backend/url_cache_singleton.hpp"
#include "model/constants.hpp"
#include "platform/core/clock.hpp"
#include "tests/app/shell_fixture.hpp"
#include "tests/support/notification_recorder.hpp"

namespace riri::testing {
namespace {

namespace location = platform::location;

// Fixture whose setup presets the permission primer's show count to 1 before `launch()`, so every
// test starts with the delegate already launched.
class LocationRunTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        defaults().set("State.permPrimerShowCount", 1);
        launch();
    }

    // Builds a fix whose timestamp is `age` seconds before the test clock's now. The default
    // coordinate 41.9, 12.5 is the latitude later checks compare the stored and published values
    // with.
    location::Location fix(double accuracy, double age = 0, double lat = 41.9, double lon = 12.5) {
        location::Location result;
        result.coordinate = {lat, lon};
        result.horizontalAccuracy = accuracy;
        result.timestamp = clock().now().addingSeconds(-age);
        return result;
    }

    // Passes one fix to the location manager, which calls the delegate, then runs the main queue
    // until idle so whatever the delegate queued has run before the test checks.
    void deliver(const location::Location& location) {
        delegate_->locationManager->deliver({location});
        runUntilIdle();
    }

    // Reads back only the horizontal accuracy of the state's stored fix, or nullopt when none is
    // stored.
    std::optional<double> storedAccuracy() {
        auto stored = state().gpsLocation();
        return stored ? std::optional<double>(stored->horizontalAccuracy) : std::nullopt;
    }
};

// A fix two hours old and one with a negative accuracy are both rejected, so nothing is stored.
TEST_F(LocationRunTest, OldOrUnknownFixesAreIgnored) {
    deliver(fix(50, 2 * 3600));
    deliver(fix(-1));
    EXPECT_EQ(storedAccuracy(), std::nullopt);
}

// The fix at 10, 10 has the same 65 m accuracy as the stored one, so latitude 41.9 stays. The 30 m
// fix is better, so it is stored and updating stops.
TEST_F(LocationRunTest, OnlyABetterFixReplacesARecentOneAndEndsTheRun) {
    NotificationRecorder recorder({GPSFIX_NOTIFICATION});
    deliver(fix(65));
    EXPECT_EQ(recorder.count(GPSFIX_NOTIFICATION), 1U);
    delegate_->startGpsFixing();
    runUntilIdle();
    deliver(fix(65, 0, 10, 10));
    EXPECT_EQ(state().gpsLocation()->coordinate.latitude, 41.9);
    deliver(fix(30));
    EXPECT_EQ(storedAccuracy(), 30);
    EXPECT_FALSE(delegate_->locationManager->isUpdatingLocation());
}

// Once the clock is two hours past the stored 10 m fix, a 900 m fix replaces it even though it is
// far less accurate.
TEST_F(LocationRunTest, AStoredFixOlderThanAnHourGivesWayToAnyUsableFix) {
    deliver(fix(10));
    clock().advance(2 * 3600);
    delegate_->startGpsFixing();
    runUntilIdle();
    deliver(fix(900, 0, 45.0, 9.0));
    EXPECT_EQ(storedAccuracy(), 900);
}

// The 5000 m fix is stored at once, but updating goes on. Nothing is announced at 39 s and one
// notification arrives by 40.5 s, so the timeout falls between those times. The published latitude
// equals itself rounded to six decimals.
TEST_F(LocationRunTest, CoarseFixWaitsForTheTimeoutAndIsThenPublished) {
    NotificationRecorder recorder({GPSFIX_NOTIFICATION});
    delegate_->startGpsFixing();
    runUntilIdle();
    deliver(fix(5000));
    EXPECT_EQ(storedAccuracy(), 5000);
    EXPECT_TRUE(delegate_->locationManager->isUpdatingLocation());
    advance(39);
    EXPECT_EQ(recorder.count(GPSFIX_NOTIFICATION), 0U);
    advance(1.5);
    EXPECT_EQ(recorder.count(GPSFIX_NOTIFICATION), 1U);
    auto published = appGroup()->dictionary("State.gps.lastKnown");
    ASSERT_TRUE(published);
    const double lat = *published->at("lat").get<double>();
    EXPECT_NEAR(lat, 41.9, 0.01);
    EXPECT_EQ(lat, std::round(lat * 1e6) / 1e6);
}

// `resignActive` before the timeout ends the run, so even 60 s later nothing is announced and no
// last-known key is shared.
TEST_F(LocationRunTest, ResigningStopsTheRunWithoutPublishing) {
    NotificationRecorder recorder({GPSFIX_NOTIFICATION});
    delegate_->startGpsFixing();
    runUntilIdle();
    deliver(fix(5000));
    lifecycle_->resignActive();
    advance(60);
    EXPECT_EQ(recorder.count(GPSFIX_NOTIFICATION), 0U);
    EXPECT_FALSE(appGroup()->contains("State.gps.lastKnown"));
}

// A fix at 0, 0 produces only the fix notification: no placemark notification and no shared
// last-known key.
TEST_F(LocationRunTest, FixAtZeroZeroIsAnnouncedButNeitherPublishedNorGeocoded) {
    NotificationRecorder recorder({GPSFIX_NOTIFICATION, GPSPLACEMARK_NOTIFICATION});
    deliver(fix(10, 0, 0, 0));
    runUntilIdle();
    EXPECT_EQ(recorder.names(), std::vector<std::string>{GPSFIX_NOTIFICATION});
    EXPECT_FALSE(appGroup()->contains("State.gps.lastKnown"));
}

// The shared keys and the country default are written synchronously, but both notifications wait
// for the main queue, with the fix notification first.
TEST_F(LocationRunTest, PlacemarkWritesTheSharedKeysThenAnnouncesThem) {
    NotificationRecorder recorder({GPSFIX_NOTIFICATION, GPSPLACEMARK_NOTIFICATION});
    location::Placemark placemark;
    placemark.name = "Colosseo";
    placemark.isoCountryCode = "IT";
    placemark.country = "Italy";
    delegate_->placemarkReceived(std::vector{placemark}, std::nullopt);
    EXPECT_EQ(appGroup()->string("State.gps.placemark"), "Colosseo");
    EXPECT_EQ(appGroup()->string("State.gps.cc"), "IT");
    EXPECT_EQ(defaults().string("State.isoCountryCode"), "IT");
    EXPECT_TRUE(recorder.names().empty());
    runUntilIdle();
    EXPECT_EQ(recorder.names(),
              (std::vector<std::string>{GPSFIX_NOTIFICATION, GPSPLACEMARK_NOTIFICATION}));

    // A null result leaves the shared country code untouched, while an empty list removes it and
    // clears the stored placemark.
    delegate_->placemarkReceived(std::nullopt, std::nullopt);
    EXPECT_EQ(appGroup()->string("State.gps.cc"), "IT");
    delegate_->placemarkReceived(std::vector<location::Placemark>{}, std::nullopt);
    EXPECT_FALSE(appGroup()->contains("State.gps.cc"));
    EXPECT_EQ(state().gpsPlacemark(), std::nullopt);
}

// Coming back to the foreground adds one to the run count and sets `timeSinceLastRun` to the 100 s
// the clock moved. With the clock set 1000 s earlier, the next activation reports 0.
TEST_F(LocationRunTest, ActivationCountsRunsAndTheTimeSinceTheLastOne) {
    const auto runs = defaults().integer("State.runcount");
    EXPECT_EQ(delegate_->timeSinceLastRun, 0);
    lifecycle_->enterBackground();
    clock().advance(100);
    lifecycle_->enterForeground();
    EXPECT_EQ(defaults().integer("State.runcount"), runs + 1);
    EXPECT_EQ(delegate_->timeSinceLastRun, 100);
    clock().set(clock().now().addingSeconds(-1000));
    lifecycle_->resignActive();
    lifecycle_->becomeActive();
    EXPECT_EQ(delegate_->timeSinceLastRun, 0);
}

TEST_F(LocationRunTest, BackgroundWritesTheCacheForTheNextProcess) {
    // The reset before adding makes the cache start from its files, so the check after the second
    // reset sees only what `enterBackground` wrote.
    UrlCacheSingleton::resetSharedInstancesForTesting();
    UrlCacheSingleton::singleton()->addStringToCache("ok", "k", 100);
    lifecycle_->enterBackground();
    // What a new process finds: nothing shared in memory, only the files.
    UrlCacheSingleton::resetSharedInstancesForTesting();
    EXPECT_EQ(UrlCacheSingleton::singleton()->cacheStringForKey("k"), "ok");
}

}  // namespace
}  // namespace riri::testing
