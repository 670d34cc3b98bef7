/*
 * Tests the application state singleton through `AppStateTest`: how it describes the installation,
 * the order in which it picks the country code, the defaults its zone readers apply, the install
 * date kept in the keychain, how often it sends the usage report, badge clearing, and tabs added
 * by feature switches. Each test drives the state, calls `settle()` so every request and its reply
 * handler has finished, then checks either the requests the backend recorded or the defaults the
 * state wrote. `TabSwitchTest` adds a three-tab controller shown in a window, with the scenes that
 * the switches create registered first.
 */
#include "app/app_singleton.hpp"

#include <gtest/gtest.h>

#include "model/backend_response.hpp"
#include "platform/location/location_manager.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "tests/app/app_state_fixture.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace ui = platform::ui;
using platform::location::Location;
using platform::location::Placemark;
using testing::AppStateTest;

using AppSingletonTest = AppStateTest;

// Only the coordinate is set; every other field keeps its default.
Location locationAt(double latitude, double longitude) {
    Location location;
    location.coordinate = {latitude, longitude};
    return location;
}

TEST_F(AppSingletonTest, DescribesTheInstallationFromThePlatform) {
    EXPECT_EQ(state().udid, kVendorId);
    EXPECT_EQ(state().tz, "Europe/Rome");
    EXPECT_EQ(state().lang, "en-US");
    EXPECT_EQ(state().kVersion, *core::Bundle::main()
                                     .objectForInfoDictionaryKey("CFBundleShortVersionString")
                                     ->get<std::string>());

    // Without a vendor id or languages the state says "UNKNOWN" and "en", and sends that id.
    changeSettings([](auto& settings) { settings.preferredLanguages.clear(); });
    AppSingleton::Environment environment;
    environment.apiRoot = backend_.apiRootURL();
    environment.vendorIdentifier = [] { return std::optional<std::string>(); };
    // Resetting with this environment builds a new shared state, so the next reads come from an
    // installation with no vendor id and no preferred languages.
    AppSingleton::resetSharedForTesting(environment);
    EXPECT_EQ(state().udid, "UNKNOWN");
    EXPECT_EQ(state().lang, "en");
    EXPECT_EQ(state().quakews->deviceId(), "UNKNOWN");
}

// The placemark's code beats the region code, and with neither available, the locale "en", which
// has no region, falls back to "US".
TEST_F(AppSingletonTest, CountryCodeComesFromThePlacemarkThenTheLocaleThenUS) {
    changeSettings([](auto& settings) { settings.regionCode = "FR"; });
    EXPECT_EQ(state().currentCountryCode(), "FR");
    Placemark placemark;
    placemark.isoCountryCode = "IT";
    state().setGpsPlacemark(placemark);
    EXPECT_EQ(state().currentCountryCode(), "IT");
    state().setGpsPlacemark(std::nullopt);
    changeSettings([](auto& settings) {
        settings.regionCode.reset();
        settings.localeIdentifier = "en";
    });
    EXPECT_EQ(state().currentCountryCode(), "US");
}

// Reading zone 1's name also writes the default "Mondo" back into the defaults.
TEST_F(AppSingletonTest, ZoneReadersApplyTheirDefaultsOnlyToMissingOrMistypedKeys) {
    EXPECT_EQ(state().zone1Name(), "Mondo");
    EXPECT_EQ(defaults().string("Settings.apns.zoneName"), "Mondo");
    EXPECT_FLOAT_EQ(state().zoneMinMagnitude(1), 5.8f);
    EXPECT_FLOAT_EQ(state().zoneMinMagnitude(3), 3.5f);

    defaults().set("Settings.apns2.magnMin", 0.0);
    defaults().set("Settings.apns3.magnMin", "4.5");  // edited by hand: not a number
    defaults().set("Settings.apns.zoneName", std::int64_t{7});
    // A stored 0.0 is kept rather than treated as missing. The string "4.5" is the wrong type, so
    // zone 3 falls back to 3.5, and the integer name falls back to "Mondo".
    EXPECT_FLOAT_EQ(state().zoneMinMagnitude(2), 0.0f);
    EXPECT_FLOAT_EQ(state().zoneMinMagnitude(3), 3.5f);
    EXPECT_EQ(state().zone1Name(), "Mondo");
}

TEST_F(AppSingletonTest, InstallDateIsStoredOnceInTheKeychain) {
    // The first read records the clock's epoch, 1700000000. Fifty seconds later the state and the
    // keychain both still return that value.
    clock().set(core::Date{1700000000.0});
    const double first = state().firstInstallEpoch();
    advance(50);
    EXPECT_EQ(first, 1700000000.0);
    EXPECT_EQ(state().firstInstallEpoch(), first);
    platform::components::Keychain keychain("Riridodori", "X4R8K2W7QZ.kestrunes");
    EXPECT_EQ(keychain.doubleValue("firstInstallEpoch"), first);
}

TEST_F(AppSingletonTest, UsageReportRunsAtMostOncePerThreeMinutesSuccessOrNot) {
    // No position at all: nothing is sent.
    state().setTrackUserLocation(true);
    // Turning tracking on while the state has no location sends no report.
    settle();
    EXPECT_TRUE(requestsTo("u/appLaunch").empty());

    state().setGpsLocation(locationAt(45.4642, 9.19));
    backend_.scriptFault(std::string(sim::BackendSimulator::kApiRoot) + "u/appLaunch",
                         sim::Fault::withStatus(500));
    state().setTrackUserLocation(true);
    // The report fails with status 500, yet the time of the attempt is still stored, and that time
    // is what throttles the next one.
    settle();
    ASSERT_EQ(requestsTo("u/appLaunch").size(), 1u);
    EXPECT_TRUE(state().userAppLaunchStored().has_value());

    // The same value again still counts as a set, but the failed report was recent.
    advance(179);
    state().setTrackUserLocation(true);
    settle();
    EXPECT_EQ(requestsTo("u/appLaunch").size(), 1u);

    // At 179 s the report is held back; at 180 s, the full three minutes, it is sent again with
    // the vendor id as `udid`.
    advance(1);
    state().setTrackUserLocation(true);
    settle();
    const auto reports = requestsTo("u/appLaunch");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back().parameters.at("udid"), kVendorId);
}

// Decoding a feed whose payload carries the "tul" entry with value "2" turns the switch on.
// Because a location is set, one report goes out.
TEST_F(AppSingletonTest, FeedDirectiveSetsTheLocationSwitch) {
    state().setGpsLocation(locationAt(45.4642, 9.19));
    auto decoded = BackendResponse::fromData(
        R"([{"e_id":"1","agency":"ingv","p":"Place","lat":42.1,"lon":13.2,"ma":3.1,)"
        R"("ot_epoch":1699990000},{"payload":[{"opt":"tul","opn":"2"}]},{"total":1}])");
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(state().TrackUserLocation());
    settle();
    EXPECT_EQ(requestsTo("u/appLaunch").size(), 1u);
}

// The state itself holds no fix, so the report uses the platform's last known one. That fix is
// cleared again afterwards, and the check allows rounding within 0.005.
TEST_F(AppSingletonTest, UsageReportFallsBackToTheLastKnownFix) {
    platform::location::LocationManager::setLastKnownLocation(locationAt(-33.9, 151.2));
    state().reportAppLaunch();
    settle();
    platform::location::LocationManager::setLastKnownLocation(std::nullopt);
    const auto reports = requestsTo("u/appLaunch");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(std::stod(reports[0].parameters.at("lat")), -33.9, 0.005);
}

TEST_F(AppSingletonTest, BadgeResetClearsTheBadgeOnlyWhenTheBackendAccepts) {
    auto& application = ui::Application::shared();
    // Before any badge is set, clearing sends nothing and stores no launch time.
    state().clearBadge();
    settle();
    EXPECT_TRUE(requestsTo("u/clearbadge").empty());
    EXPECT_FALSE(state().userAppLaunchStored().has_value());

    application.setApplicationIconBadgeNumber(3);
    backend_.scriptFault(std::string(sim::BackendSimulator::kApiRoot) + "u/clearbadge",
                         sim::Fault::drop());
    // With the request dropped, the badge keeps 3 and a launch time is stored. Only
    // `clearAppBadge`'s accepted request brings the badge to 0.
    state().clearBadge();
    settle();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 3);
    EXPECT_TRUE(state().userAppLaunchStored().has_value());

    state().clearAppBadge();
    settle();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(requestsTo("u/clearbadge").size(), 2u);
}

class TabSwitchTest : public AppStateTest {
  protected:
    // Registers the two scenes the switches create and shows a tab bar with three plain tabs.
    std::shared_ptr<ui::TabBarController> showTabs() {
        ui::Storyboard::registerScene("Storyboard7", "TabContribNC",
                                      [] { return std::make_shared<ui::ViewController>(); });
        ui::Storyboard::registerScene("Storyboard7", "TabExtraNC",
                                      [] { return std::make_shared<ui::ViewController>(); });
        auto tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<ui::ViewController>(),
                                  std::make_shared<ui::ViewController>(),
                                  std::make_shared<ui::ViewController>()});
        showWindow(tabs);
        return tabs;
    }
};

TEST_F(TabSwitchTest, ContributionsSwitchAddsTheReportTabOncePerProcess) {
    auto tabs = showTabs();
    // Setting the switch twice still adds one tab, between 0.2 and 0.3 s. It goes in at index 2
    // with title "Report" and tag 4.
    state().setEnableContribs(true);
    state().setEnableContribs(true);
    advance(0.2);
    EXPECT_EQ(tabs->viewControllers().size(), 3u);
    advance(0.1);
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    const auto item = tabs->viewControllers()[2]->tabBarItem();
    EXPECT_EQ(item->title, "Report");
    EXPECT_EQ(item->tag, 4);
    EXPECT_TRUE(tabs->customizableViewControllers().empty());
    EXPECT_FALSE(tabs->moreNavigationController()->navigationBar()->isTranslucent());

    // The extras tab, tag 5, is then inserted at index 2, ahead of the report tab.
    state().setEnableExtras(true);
    runUntilIdle();
    ASSERT_EQ(tabs->viewControllers().size(), 5u);
    EXPECT_EQ(tabs->viewControllers()[2]->tabBarItem()->tag, 5);
}

TEST_F(TabSwitchTest, SwitchesLeaveTheTabletsTabsAlone) {
    auto tabs = showTabs();
    // On the tablet idiom, the tab count stays at 3 even one second after the switch.
    useIdiom(core::DeviceIdiom::tablet);
    state().setEnableExtras(true);
    advance(1);
    EXPECT_EQ(tabs->viewControllers().size(), 3u);
}

}  // namespace
}  // namespace riri
