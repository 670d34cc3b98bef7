// The event row: texts, flags, near indicator, side bars, spoken places and the locality
// lookup through the shared place cache.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_singleton.hpp"
#include "backend/url_cache_singleton.hpp"
#include "backend/url_cache_write_behind.hpp"
#include "lists/event_cell.hpp"
#include "lists/list_defaults.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/graphics/color.hpp"
#include "platform/location/gazetteer.hpp"
#include "platform/location/geodesy.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/accessibility.hpp"
#include "tests/lists/fixture/list_fixture.hpp"

namespace riri::testing {
namespace {

namespace location = platform::location;
using platform::notify::AuthorizationStatus;

// Resolves one of the cell's weak subview references. It throws when the subview has been
// released, so a lost subview fails the current test instead of being used as null. Every check on
// a label or view below goes through it.
template <class T>
T& live(const std::weak_ptr<T>& view) {
    auto strong = view.lock();
    if (!strong) {
        throw std::runtime_error("the cell lost a subview");
    }
    return *strong;
}

// Gives the name of the view's background colour for comparison. It returns "none" when the view
// has no background colour and "?" when the colour has no name, so a missing bar and an unnamed
// colour stay distinct.
std::string colorName(const std::weak_ptr<platform::ui::View>& view) {
    auto color = live(view).backgroundColor();
    return color ? color->name().value_or("?") : "none";
}

/// Records made field by field for the cases below.
struct BlankEvent : INGVEvent {
    static std::shared_ptr<INGVEvent> make() { return makeEmpty(); }
};

// Wraps a bare coordinate in a location record with every other field left at its default, for the
// GPS setter and the geocoder calls.
location::Location at(location::Coordinate coordinate) {
    location::Location where;
    where.coordinate = coordinate;
    return where;
}

// Each test gets a new cell positioned for the application, with VoiceOver off and the place cache
// rebuilt. TearDown puts back every process-wide setting that the tests touch, so no state carries
// over to the next test.
class EventCellTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        // The cache follows this test's home folder, not an earlier test's.
        UrlCacheSingleton::resetSharedInstancesForTesting();
        platform::ui::Accessibility::setVoiceOverRunning(false);
        cell = std::make_shared<EventCell>();
        cell->position = DevicePosition::application();
    }
    void TearDown() override {
        // The reported notification status, the VoiceOver flag and the gazetteer folder are
        // process-wide, so they return to their defaults here. The cell is dropped before the
        // cache is reset.
        platform::notify::UserNotificationCenter::current().setReportedStatus(std::nullopt);
        platform::ui::Accessibility::setVoiceOverRunning(false);
        location::Gazetteer::setSharedDirectoryForTesting(std::nullopt);
        cell.reset();
        UrlCacheSingleton::resetSharedInstancesForTesting();
        ListTest::TearDown();
    }

    // Builds a record from the Italian agency at (42, 13), dated `secondsAgo` before the fixture
    // clock. Its magnitude 4.25 is shown as "4.2". The flag, zone and side-bar cases each change
    // one field of it or the settings around it.
    std::shared_ptr<INGVEvent> quake(double secondsAgo = 60) {
        auto event = BlankEvent::make();
        event->agency = "ingv";
        event->distretto = "Norcia (PG), 5 km NW";
        event->geocode = "Norcia";
        event->geocode_cc = "IT";
        event->magnitude = 4.25f;
        event->coordinate = {42.0, 13.0};
        event->timestamp = platform::core::Date{clock().now().secondsSince1970 - secondsAgo};
        return event;
    }
    // Stores the shared record on the cell before configuring the cell from it, so `cell->event`
    // and the texts always describe the same record.
    void show(const std::shared_ptr<INGVEvent>& event) {
        cell->event = event;
        cell->configure(*event);
    }
    // Writes the centre of the first alert zone into the list defaults that the near indicator
    // reads.
    static void setZone1(double lat, double lon) {
        listDefaults()->set("Settings.apns.zoneLat", lat);
        listDefaults()->set("Settings.apns.zoneLon", lon);
    }
    /// A point `metres` north of the event at (42, 13), along its meridian.
    static location::Coordinate northOfEvent(double metres) {
        // Found by bisection on the geodesic distance: exact to well under a metre.
        double low = 42.0, high = 44.0;
        // Eighty halvings shrink the two-degree bracket to 2/2^80 degrees. A distance farther than
        // 44° north would converge on 44 instead, so callers stay well under that.
        for (int step = 0; step < 80; ++step) {
            const double mid = (low + high) / 2;
            (platform::location::distanceMeters({mid, 13.0}, {42.0, 13.0}) < metres ? low : high) =
                mid;
        }
        return {(low + high) / 2, 13.0};
    }
    // Reports the near indicator as a word, so the case table can compare it with "shown" or
    // "hidden".
    std::string indicator() {
        auto& view = live(cell->localIndicator);
        if (view.isHidden()) {
            return "hidden";
        }
        return "shown";
    }

    std::shared_ptr<EventCell> cell;
};

// 31,536,000 s is 365 days. A row exactly that old keeps the regular font and a clock time
// containing ':'. One second older, the row switches to the bold font and a date with the year and
// no ':'.
TEST_F(EventCellTest, TextsColoursAndTheYearRule) {
    show(quake());
    EXPECT_EQ(live(cell->distretto).text(), "NORCIA (PG), 5 KM NW");
    EXPECT_EQ(live(cell->locality).text(), "Norcia");
    EXPECT_EQ(live(cell->magnitude).text(), "4.2");
    EXPECT_EQ(live(cell->ma_low).text(), "");
    // A recent row's age text opens with "(" and also carries a separate spoken label.
    EXPECT_EQ(live(cell->timeago).text().value_or("").substr(0, 1), "(");
    EXPECT_TRUE(live(cell->timeago).accessibilityLabel());
    EXPECT_TRUE(live(cell->cellBgView).skipGradient());

    struct Case {
        double secondsAgo;
        const char* font;
        bool year;
    };
    // Each case rebuilds the event through quake, so only its age differs from the first row.
    for (const Case& c :
         {Case{31536000.0, "HelveticaNeue", false}, Case{31536001.0, "HelveticaNeue-Bold", true}}) {
        show(quake(c.secondsAgo));
        const auto text = live(cell->timestamp).text().value_or("");
        EXPECT_EQ(live(cell->timestamp).font().fontName(), c.font) << c.secondsAgo;
        EXPECT_EQ(text.find(':') == std::string::npos, c.year) << text;
        // Older than yesterday: day and month, no separate spoken text.
        EXPECT_FALSE(live(cell->timeago).accessibilityLabel());
    }
}

// Only a filter equal to the event's own country, "IT", hides the flag. The place text then starts
// 14 points in and the flag loses its 0.5-point border. No filter, the world, a state or the
// near-device filter keep 31 points and the border.
TEST_F(EventCellTest, FlagsFollowTheCountryFilter) {
    struct Case {
        std::optional<std::string> filter;
        bool flag;
    };
    for (const Case& c : {Case{std::nullopt, true}, Case{"IT", false}, Case{"Mondo", true},
                          Case{"US-CA", true}, Case{"|current", true}}) {
        if (c.filter) {
            AppSingleton::shared().defaults->set("Settings.map.worldlistcountry", *c.filter);
        } else {
            AppSingleton::shared().defaults->remove("Settings.map.worldlistcountry");
        }
        show(quake());
        EXPECT_EQ(cell->distrettoConstraint, c.flag ? 31 : 14) << c.filter.value_or("none");
        EXPECT_EQ(live(cell->flag).layer().borderWidth, c.flag ? 0.5 : 0);
    }
    // A country without an image: no image, and no failure.
    AppSingleton::shared().defaults->remove("Settings.map.worldlistcountry");
    // "QQ" stands for a country with no flag image. The image stays empty, but the place text
    // keeps the 31-point offset of a row with a flag.
    auto event = quake();
    event->geocode_cc = "QQ";
    show(event);
    EXPECT_FALSE(live(cell->flag).image());
    EXPECT_EQ(cell->distrettoConstraint, 31);
}

// When an alert zone is set and alerts are allowed and on, the zone alone decides: 99,999.5 m from
// the event shows the indicator, 100,001 m hides it, and the locality height is 13. A zone that
// rounds to unset, alerts turned off, or denied notifications all fall back to the device, here at
// the event's own point. The indicator then shows with height 10.
TEST_F(EventCellTest, NearIndicatorZoneOneDecidesBeforeTheDevice) {
    AppSingleton::shared().setGpsLocation(at({42.0, 13.0}));
    struct Case {
        const char* what;
        AuthorizationStatus status;
        bool disabled;
        location::Coordinate zone;
        std::string expected;
        double height;
    };
    const Case cases[] = {
        {"zone at 100 km", AuthorizationStatus::authorized, false, northOfEvent(99999.5), "shown",
         13},
        {"zone just beyond", AuthorizationStatus::authorized, false, northOfEvent(100001), "hidden",
         13},
        {"zone rounds to unset",
         AuthorizationStatus::authorized,
         false,
         {0.0004, 0.0004},
         "shown",
         10},
        {"alerts off", AuthorizationStatus::authorized, true, northOfEvent(10), "shown", 10},
        {"not allowed", AuthorizationStatus::denied, false, northOfEvent(10), "shown", 10},
    };
    for (const auto& c : cases) {
        platform::notify::UserNotificationCenter::current().setReportedStatus(c.status);
        listDefaults()->set("Settings.apns.disabled", c.disabled);
        setZone1(c.zone.latitude, c.zone.longitude);
        show(quake());
        EXPECT_EQ(indicator(), c.expected) << c.what;
        // A hidden indicator moves the locality in to 14 points. A shown one leaves it at 28.
        EXPECT_EQ(cell->localityConstraint, c.expected == "hidden" ? 14 : 28) << c.what;
        EXPECT_EQ(cell->localityHeightConstraint, c.height) << c.what;
    }
    // Device rule alone: far away hides the indicator.
    listDefaults()->set("Settings.apns.disabled", true);
    AppSingleton::shared().setGpsLocation(at(northOfEvent(100001)));
    show(quake());
    EXPECT_EQ(indicator(), "hidden");
}

// A review flag left unset draws the sea bar first when the event is on water. A true flag clears
// both bars. A false flag puts the unreviewed bar first and moves the sea bar, if any, to the
// second place.
TEST_F(EventCellTest, SideBars) {
    struct Case {
        std::optional<bool> rev, onWater;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{std::nullopt, true, "seaLateralBadge", "clear"},
                          Case{true, std::nullopt, "clear", "clear"},
                          Case{false, true, "unrevLateralBadge", "seaLateralBadge"},
                          Case{false, false, "unrevLateralBadge", "clear"}}) {
        auto event = quake();
        event->rev = c.rev;
        event->onWater = c.onWater;
        show(event);
        EXPECT_EQ(colorName(cell->leftColoredBar), c.first);
        EXPECT_EQ(colorName(cell->leftColoredBar2), c.second);
    }
}

// With VoiceOver on, the Italian agency's places get Italian spoken texts built from the printed
// ones; "N Roma (RM)" is read as "a nord di Roma". Reconfiguring the same cell for another agency
// must leave English and no spoken label. The agency lookup distinguishes case: "INGV" gives "en".
TEST_F(EventCellTest, SpokenPlacesOnlyForIngvAndNothingKeptOnReuse) {
    platform::ui::Accessibility::setVoiceOverRunning(true);
    auto event = quake();
    event->geocode = "N Roma (RM)";
    show(event);
    EXPECT_EQ(live(cell->distretto).accessibilityLanguage(), "it");
    EXPECT_EQ(live(cell->distretto).accessibilityLabel(), "5 km ad nordovest di Norcia");
    EXPECT_EQ(live(cell->locality).accessibilityLabel(), "a nord di Roma");

    auto other = quake();
    other->agency = "emsc";
    show(other);
    EXPECT_EQ(live(cell->distretto).accessibilityLanguage(), "en");
    EXPECT_EQ(live(cell->locality).accessibilityLanguage(), "en");
    EXPECT_FALSE(live(cell->distretto).accessibilityLabel());
    EXPECT_FALSE(live(cell->locality).accessibilityLabel());
    EXPECT_EQ(EventCell::placeLanguageCode("INGV"), "en");
    EXPECT_EQ(EventCell::placeLanguageCode("kma"), "ko");
}

// The stored point (42.0002, 13.0001) and the event's point (42, 13) share one three-decimal key.
// The placemark's locality is empty, so its name fills the row. This happens only after the main
// queue runs, not during configure.
TEST_F(EventCellTest, LocalityFromTheCacheOnTheNextTurn) {
    location::Placemark placemark;
    placemark.locality = "";
    placemark.name = "Monte Vettore";
    MyCLGeocoder::storePlacemark(placemark, {42.0002, 13.0001});
    auto event = quake();
    event->geocode = "";
    show(event);
    EXPECT_EQ(live(cell->locality).text(), "");
    platform::core::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(live(cell->locality).text(), "Monte Vettore");
}

TEST_F(EventCellTest, GeocoderAnswers) {
    const auto where = at({45.0004, 9.0});
    MyCLGeocoder geocoder;
    int calls = 0;
    std::optional<location::Placemark> got;
    // Counts completion calls and keeps the last placemark given, so each branch below can be told
    // apart.
    auto completion = [&](auto placemark, auto) {
        ++calls;
        got = placemark;
    };
    // An error reaches the user and stores nothing; no placemark does nothing at all.
    MyCLGeocoder::handleReverseGeocode(std::nullopt, platform::core::Error{"geo", 2, "offline", {}},
                                       geocoder, where, completion);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    // An empty placemark list neither calls the completion nor stores anything.
    MyCLGeocoder::handleReverseGeocode(std::vector<location::Placemark>{}, std::nullopt, geocoder,
                                       where, completion);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(MyCLGeocoder::cachedPlacemark(where.coordinate));

    // A silenced lookup still fills the cache; keys round to three decimals.
    location::Placemark milan;
    milan.locality = "Milano";
    // Silencing the geocoder suppresses the completion but not the caching.
    geocoder.skipCompletionBlock = true;
    MyCLGeocoder::handleReverseGeocode(std::vector<location::Placemark>{milan}, std::nullopt,
                                       geocoder, where, completion);
    EXPECT_EQ(calls, 1);
    // 45.0001 and 45.0004 both round to 45.000 and share one key. 45.0006 rounds to 45.001 and
    // misses.
    EXPECT_EQ(MyCLGeocoder::cachedPlacemark({45.0001, 9.0001})->locality, "Milano");
    EXPECT_FALSE(MyCLGeocoder::cachedPlacemark({45.0006, 9.0}));

    // A value of another shape under the key is ignored.
    UrlCacheSingleton::singleton()->addStringToCache(
        "not a placemark", UrlCacheSingleton::keyForCoords(where.coordinate));
    // A plain string stored under the same key reads back as no placemark.
    EXPECT_FALSE(MyCLGeocoder::cachedPlacemark(where.coordinate));
}

TEST_F(EventCellTest, TwoLookupsInARowBothSurviveARestart) {
    location::Placemark first, second;
    first.locality = "Amatrice";
    second.locality = "Visso";
    MyCLGeocoder one, two;
    MyCLGeocoder::handleReverseGeocode(std::vector{first}, std::nullopt, one, at({42.63, 13.29}),
                                       {});
    MyCLGeocoder::handleReverseGeocode(std::vector{second}, std::nullopt, two, at({42.93, 13.09}),
                                       {});
    // Kept on disk within the write-behind's delay, one write for both.
    platform::core::MainQueue::shared().advance(UrlCacheWriteBehind::kDelaySeconds);
    // Advancing by the write-behind delay and draining the global queue lets the queued work
    // finish. The reset then drops the in-memory instances, so both reads below have to come from
    // what was stored.
    platform::core::ConcurrentQueue::global().drain();
    UrlCacheSingleton::resetSharedInstancesForTesting();
    ASSERT_TRUE(MyCLGeocoder::cachedPlacemark({42.63, 13.29}));
    ASSERT_TRUE(MyCLGeocoder::cachedPlacemark({42.93, 13.09}));
    EXPECT_EQ(MyCLGeocoder::cachedPlacemark({42.63, 13.29})->locality, "Amatrice");
    EXPECT_EQ(MyCLGeocoder::cachedPlacemark({42.93, 13.09})->locality, "Visso");
}

// Skips when the Natural Earth data is absent. The Milan row has no place name, so it starts a
// lookup. The cell is reused for the Norcia row before that answer runs, so the row must keep
// "Norcia" while the late answer still reaches the cache.
TEST_F(EventCellTest, LateAnswerStaysOutOfTheReusedRowButIsCached) {
    const std::filesystem::path basemap = RIRI_SHARED_DATA "/basemap";
    if (!std::filesystem::exists(basemap / "ne_10m_populated_places_simple.geojson")) {
        GTEST_SKIP() << "no Natural Earth data";
    }
    location::Gazetteer::setSharedDirectoryForTesting(basemap.string());

    auto milan = quake();
    milan->geocode = std::nullopt;
    milan->coordinate = {45.4642, 9.19};
    show(milan);
    cell->prepareForReuse();
    show(quake());
    platform::core::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(live(cell->locality).text(), "Norcia");
    ASSERT_TRUE(MyCLGeocoder::cachedPlacemark(milan->coordinate));

    // The next row at that coordinate is served from the cache.
    location::Gazetteer::setSharedDirectoryForTesting((home_ / "nothing").string());
    // With the gazetteer pointed at an empty folder, only the cached placemark can fill the row
    // now.
    cell->prepareForReuse();
    show(milan);
    platform::core::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(live(cell->locality).text(),
              MyCLGeocoder::cachedPlacemark(milan->coordinate)->locality);
    EXPECT_NE(live(cell->locality).text(), "");
}

}  // namespace
}  // namespace riri::testing
