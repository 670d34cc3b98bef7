/*
 * Tests for the zone filter cell. Each test builds cells through makeZoneCell with the
 * application's ZoneOperations and then drives the magnitude slider, the radius control, the
 * critical-alerts switch and the place search. It checks the labels, the stored defaults and the
 * requests recorded by backend_. Cells share the stored state, so building a cell again shows what
 * a later redraw would show. Time is moved on with advance and settle: a magnitude is sent only
 * after the slider has rested for a while, found here to be between 0.35 s and 0.45 s.
 */
#include <gtest/gtest.h>

#include "alerts/apns_zone_cells.hpp"
#include "model/constants.hpp"
#include "platform/core/app_notifications.hpp"
#include "tests/alerts/alerts_fixture.hpp"

namespace riri {
namespace {

namespace components = platform::components;
using platform::location::Coordinate;
using testing::AlertsTest;

class ZoneCellTest : public AlertsTest {
  protected:
    // Each call builds a new cell from the state stored at that moment, and drains its first
    // redraw so the assertions see finished labels.
    std::shared_ptr<APNSZoneCell> cell(std::int64_t zone) {
        auto made = makeZoneCell(zone, ZoneOperations::application());
        runUntilIdle();
        return made;
    }

    // A centre of nullopt stores a zone without a coordinate, as the tests do for names starting
    // with '|'; such zones show no radius control.
    void setZone(std::int64_t zone, const std::string& name, std::optional<Coordinate> centre,
                 float magnitude) {
        state().setZoneName(zone, name);
        state().setZoneCoordinate(zone, centre);
        state().setZoneMinMagnitude(zone, magnitude);
    }

    /// Places the user on the zone's slider one after the other, then lets it rest.
    void drag(APNSZoneCell& zoneCell, const std::vector<float>& values) {
        // runUntilIdle handles the tracked positions but does not move the clock, so the delayed
        // magnitude send has not fired yet.
        zoneCell.minMagnSlider->userTrack(values);
        runUntilIdle();
    }
};

TEST_F(ZoneCellTest, FreshInstallationShowsTheWorldZoneAndThreeUnsetOnes) {
    auto first = cell(1);
    EXPECT_EQ(first->zoneLabel->text(), "World");
    EXPECT_EQ(first->descLabel->text(), "Filter 1");
    // Zone 1 defaults to magnitude 5.8, while an unset or unreadable magnitude of zones 2 to 4
    // shows 3.5.
    EXPECT_FLOAT_EQ(first->minMagnSlider->value(), 5.8f);
    EXPECT_EQ(first->radiusControl->selectedSegmentIndex(), 0);
    // The segment titles follow the locale: miles under en_US, while the it_IT test below reads
    // "250km".
    EXPECT_EQ(first->radiusControl->titleForSegment(0), "60mi");  // en_US: imperial
    EXPECT_FALSE(first->criticalSwitch->isOn());
    // Zone 1 has no coordinate by default, so its radius control is hidden and the cell uses the
    // shorter height.
    EXPECT_EQ(first->cellHeight, APNSZoneCell::kHeightWithoutRadius);
    EXPECT_TRUE(first->radiusControl->isHidden());
    EXPECT_FALSE(first->minMagnSlider->isHidden());
    EXPECT_TRUE(first->minMagnSlider->isEnabled());
    EXPECT_EQ(first->descLabel2->text(), "notifications for events with magnitude \u2265 5.8");
    // Critical alerts never asked: the switch waits for the user to ask for them.
    EXPECT_TRUE(first->criticalYetToBeGranted);

    for (std::int64_t zone = 2; zone <= 4; ++zone) {
        SCOPED_TRACE(zone);
        auto other = cell(zone);
        EXPECT_EQ(other->cellHeight, APNSZoneCell::kHeightUnset);
        EXPECT_EQ(other->zoneLabel->text(), "");
        EXPECT_EQ(other->descLabel2->text(), "you can set another filter");
        EXPECT_FALSE(other->minMagnSlider->isEnabled());
        EXPECT_TRUE(other->minMagnSlider->isHidden());
        EXPECT_FALSE(other->criticalSwitch->isEnabled());
    }
}

TEST_F(ZoneCellTest, LooksFollowTheStoredZoneAndThePermission) {
    changeSettings([](auto& settings) {
        settings.localeIdentifier = "it_IT";
        settings.regionCode = "IT";
    });
    setZone(2, "|Europa", std::nullopt, 4.0f);
    setZone(3, "Roma", Coordinate{41.9, 12.5}, 4.5f);
    state().setZoneRadius(3, 250);
    setZone(4, "|FR", std::nullopt, 4.0f);
    // A string stored where zone 4's magnitude is read overrides the 4.0 set just above, so its
    // slider falls back to 3.5.
    defaults().set("Settings.apns4.magnMin", "not a number");  // wrong kind: default

    auto region = cell(2);
    EXPECT_EQ(region->zoneLabel->text(), "Europe");
    EXPECT_EQ(region->cellHeight, APNSZoneCell::kHeightWithoutRadius);
    auto place = cell(3);
    EXPECT_EQ(place->zoneLabel->text(), "Roma");
    EXPECT_EQ(place->cellHeight, APNSZoneCell::kHeightWithRadius);
    EXPECT_FALSE(place->radiusControl->isHidden());
    // Radius 250 selects segment 1, which is titled "250km" under the Italian region.
    EXPECT_EQ(place->radiusControl->selectedSegmentIndex(), 1);
    EXPECT_EQ(place->radiusControl->titleForSegment(1), "250km");
    auto country = cell(4);
    EXPECT_EQ(country->cellHeight, APNSZoneCell::kHeightWithoutRadius);
    EXPECT_NE(country->zoneLabel->text(), "|FR");
    EXPECT_FLOAT_EQ(country->minMagnSlider->value(), 3.5f);

    // Notifications refused: every zone greyed out and inert.
    permissions().setStatus(components::Permission::notifications,
                            components::PermissionStatus::denied);
    // A cell built after the permission is denied has no usable control and a greyed-out zone
    // label.
    auto disabled = cell(3);
    EXPECT_FALSE(disabled->minMagnSlider->isEnabled());
    EXPECT_FALSE(disabled->radiusControl->isEnabled());
    EXPECT_FALSE(disabled->criticalSwitch->isEnabled());
    EXPECT_EQ(colorName(disabled->zoneLabel->textColor()), "labelDisabled");
}

TEST_F(ZoneCellTest, SwitchingPushOffDisablesEveryZoneBeforeTheBackendAnswers) {
    auto first = cell(1);
    ASSERT_TRUE(first->minMagnSlider->isEnabled());
    // The notification's object, false, disables the cell at once, without waiting for the
    // backend.
    state().nc.post(APNSONOFF_NOTIFICATION, false);
    runUntilIdle();
    EXPECT_FALSE(first->minMagnSlider->isEnabled());
    EXPECT_EQ(colorName(first->descLabel->textColor()), "labelDisabled");

    // Becoming active reads the stored switch, which is still on.
    state().nc.post(platform::core::kApplicationDidBecomeActiveNotification, false);
    runUntilIdle();
    EXPECT_TRUE(first->minMagnSlider->isEnabled());
}

TEST_F(ZoneCellTest, MagnitudeIsSentOnceTheSliderRests) {
    auto first = cell(1);
    // setValue is not a user drag; clearing the side effects afterwards means only the drag's
    // haptics are counted.
    first->minMagnSlider->setValue(4.0f);
    platform::ui::SideEffects::shared().clear();
    drag(*first, {4.0f, 4.04f, 4.1f, 4.2f, 4.3f, 4.4f, 4.5f, 4.6f, 4.7f, 4.8f, 4.9f});
    EXPECT_EQ(selectionHaptics(), 10u);  // one per tenth
    EXPECT_EQ(first->minMagnSlider->popoverText(), "4.9");
    // The popover shows the last position, but it is hidden once the drag has ended.
    EXPECT_FALSE(first->minMagnSlider->isPopoverVisible());

    advance(0.35);
    settle();
    // After 0.35 s of rest nothing has been sent yet; after 0.45 s in total exactly one request
    // has gone out.
    EXPECT_TRUE(requestsTo("u/setFilter/1").empty());
    advance(0.1);
    settle();
    const auto sent = requestsTo("u/setFilter/1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].parameters.at("magnitude"), "4.9");
    // The stored value is the float 4.9 widened to a double, which is not the double 4.9, so the
    // comparison must convert in the same way.
    EXPECT_EQ(defaults().doubleValue("Settings.apns.magnMin"), static_cast<double>(4.9f));

    // Resting again on the value the backend has sends nothing.
    drag(*first, {4.8f, 4.9f});
    advance(0.4);
    settle();
    EXPECT_EQ(requestsTo("u/setFilter/1").size(), 1u);
}

TEST_F(ZoneCellTest, SliderPositionsRoundToOneDecimal) {
    const std::pair<float, const char*> cases[] = {
        {4.46f, "4.5"}, {4.44f, "4.4"}, {0.04f, "0.0"}, {7.96f, "8.0"}, {5.25f, "5.3"}};
    auto first = cell(1);
    for (const auto& [position, shown] : cases) {
        SCOPED_TRACE(shown);
        drag(*first, {position});
        advance(0.4);
        settle();
        EXPECT_EQ(first->minMagnSlider->popoverText(), shown);
        EXPECT_EQ(requestsTo("u/setFilter/1").back().parameters.at("magnitude"), shown);
    }
}

TEST_F(ZoneCellTest, RefusedMagnitudeSpringsBackAndCanBeSentAgain) {
    setZone(2, "Roma", Coordinate{41.9, 12.5}, 4.0f);
    auto second = cell(2);
    backend_.scriptFault(apiPath("u/setFilter/2"), sim::Fault::withStatus(500));
    drag(*second, {5.0f});
    advance(0.4);
    settle();
    // After the 500, the slider and the stored magnitude go back to 4.0, and lastUpdate2 returns
    // to -1, so the same 5.0 is not treated as already sent.
    EXPECT_FLOAT_EQ(second->minMagnSlider->value(), 4.0f);
    EXPECT_FLOAT_EQ(state().zoneMinMagnitude(2), 4.0f);
    EXPECT_FLOAT_EQ(second->lastUpdate2, -1.0f);

    drag(*second, {5.0f});
    advance(0.4);
    settle();
    // The second attempt really reached the backend, and local and backend zones agree again.
    EXPECT_EQ(requestsTo("u/setFilter/2").size(), 2u);
    EXPECT_FLOAT_EQ(state().zoneMinMagnitude(2), 5.0f);
    EXPECT_EQ(localZones(), backendZones());
}

TEST_F(ZoneCellTest, WithoutTokenEveryControlOnlyAsksForAuthorization) {
    defaults().remove("State.deviceToken");
    auto first = cell(1);
    drag(*first, {6.5f});
    advance(0.4);
    // Zone 1 hides its radius control, so it is shown here to be able to tap it.
    first->radiusControl->setHidden(false);
    first->radiusControl->tapSegment(2);
    settle();
    EXPECT_TRUE(backend_.requests().empty());
    // Neither control sent a request; each asked once for authorization, with option value 55.
    EXPECT_EQ(permissions().notificationRequestOptions(),
              std::vector<unsigned>(2, kAuthorizationWithCriticalAlerts));
    // Nothing was stored, so a refresh brings back the default magnitude 5.8 and segment 0.
    state().nc.post(SETTINGSREFRESH_NOTIFICATION);  // the next redraw springs back
    runUntilIdle();
    EXPECT_FLOAT_EQ(first->minMagnSlider->value(), 5.8f);
    EXPECT_EQ(first->radiusControl->selectedSegmentIndex(), 0);
    EXPECT_FALSE(defaults().contains("Settings.apns.magnMin"));
}

TEST_F(ZoneCellTest, CriticalSwitchAsksForCriticalAlertsUntilTheyAreAnswered) {
    // The scripted answer for critical alerts is a refusal; the switch is enabled by hand because
    // it waits until critical alerts have been asked for.
    permissions().setAnswer(components::Permission::criticalAlerts, false);
    auto first = cell(1);
    first->criticalSwitch->setEnabled(true);
    first->criticalSwitch->tap();
    settle();
    EXPECT_EQ(permissions().notificationRequestOptions(),
              std::vector<unsigned>{kAuthorizationWithCriticalAlerts});
    // The flag is stored and sent to the backend as "1" even though permission was refused.
    EXPECT_TRUE(defaults().boolean("Settings.apns.isCritical"));
    EXPECT_EQ(backend_.device(kVendorId)->zones.at(1).at("iscritical"), "1");

    // Refused: every zone's critical switch is disabled from the next redraw on.
    auto again = cell(1);
    // Once critical alerts have been answered, a rebuilt cell no longer waits for them and keeps
    // the switch disabled.
    EXPECT_FALSE(again->criticalYetToBeGranted);
    EXPECT_FALSE(again->criticalSwitch->isEnabled());
    EXPECT_EQ(colorName(again->criticalLabel->textColor()), "labelDisabled");
}

TEST_F(ZoneCellTest, CriticalSwitchIsEnabledOnlyForSetZonesOnceGranted) {
    permissions().setStatus(components::Permission::criticalAlerts,
                            components::PermissionStatus::authorized);
    EXPECT_TRUE(cell(1)->criticalSwitch->isEnabled());
    EXPECT_FALSE(cell(2)->criticalSwitch->isEnabled());
    // Storing a name for zone 2 makes it a set zone, and only set zones get an enabled switch.
    setZone(2, "|Asia", std::nullopt, 5.0f);
    EXPECT_TRUE(cell(2)->criticalSwitch->isEnabled());
}

TEST_F(ZoneCellTest, RadiusIsSavedWithTheBackendFirst) {
    setZone(3, "Roma", Coordinate{41.9, 12.5}, 4.5f);
    auto third = cell(3);
    // The dropped request leaves segment 0 selected, so the selection changes only after the
    // backend has accepted it.
    backend_.scriptFault(apiPath("u/setFilter/3"), sim::Fault::drop());
    third->radiusControl->tapSegment(2);
    settle();
    EXPECT_EQ(third->radiusControl->selectedSegmentIndex(), 0);
    third->radiusControl->tapSegment(1);
    settle();
    // The second tap gets through: it selects segment 1, stores 250 and sends it as
    // "locationdistance".
    EXPECT_EQ(third->radiusControl->selectedSegmentIndex(), 1);
    EXPECT_EQ(defaults().integer("Settings.apns3.zoneRadius"), 250);
    EXPECT_EQ(requestsTo("u/setFilter/3").back().parameters.at("locationdistance"), "250");
}

TEST_F(ZoneCellTest, PlacesAndRemovalsKeepTheZonesShownStoredAndOnTheBackendEqual) {
    std::vector<std::shared_ptr<APNSZoneCell>> cells;
    for (std::int64_t zone = 1; zone <= 4; ++zone) {
        cells.push_back(cell(zone));
    }
    std::vector<bool> results;
    // Collects each search's save result in call order; the expected order is checked later.
    auto record = [&](bool saved) { results.push_back(saved); };

    cells[1]->baseCitySearch("Roma", record, 41.9, 12.5);
    settle();
    EXPECT_EQ(cells[1]->zoneLabel->text(), "Roma");
    EXPECT_EQ(cells[1]->cellHeight, APNSZoneCell::kHeightWithRadius);
    // A '|' name with coordinates (0, 0) is stored as a region, with no radius control.
    cells[2]->baseCitySearch("|Europa", record, 0, 0);
    settle();
    EXPECT_EQ(cells[2]->zoneLabel->text(), "Europe");
    EXPECT_EQ(cells[2]->cellHeight, APNSZoneCell::kHeightWithoutRadius);
    cells[3]->baseCitySearch("Lima", record, -12.05, -77.04);
    settle();

    // A refused place changes nothing.
    backend_.scriptFault(apiPath("u/setFilter/4"), sim::Fault::withStatus(500));
    cells[3]->baseCitySearch("Quito", record, -0.22, -78.5);
    settle();
    EXPECT_EQ(cells[3]->zoneLabel->text(), "Lima");

    drag(*cells[2], {6.0f});
    advance(0.4);
    settle();
    // lastUpdate3 keeps the magnitude last sent for zone 3.
    ASSERT_FLOAT_EQ(cells[2]->lastUpdate3, 6.0f);

    // Removing zone 3 moves Lima down; zone 4 becomes unset.
    cells[2]->baseCitySearch("", record, 0, 0);
    settle();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(cells[2]->zoneLabel->text(), "Lima");
    EXPECT_EQ(cells[3]->cellHeight, APNSZoneCell::kHeightUnset);
    EXPECT_FLOAT_EQ(cells[2]->lastUpdate3, -1.0f);
    EXPECT_EQ(localZones(), backendZones());
    // Zone 1 has no stored name and is not listed. Lima takes 3.5, not the 6.0 that belonged to
    // the removed Europe filter.
    const std::map<int, std::pair<std::string, std::string>> expected = {{2, {"Roma", "3.5"}},
                                                                         {3, {"Lima", "3.5"}}};
    EXPECT_EQ(localZones(), expected);

    // Removing the last zone puts the default magnitude on its slider and in the defaults.
    cells[2]->baseCitySearch("", record, 0, 0);
    settle();
    EXPECT_FLOAT_EQ(cells[2]->minMagnSlider->value(), 3.5f);
    EXPECT_EQ(defaults().doubleValue("Settings.apns3.magnMin"), 3.5);
    EXPECT_EQ(localZones(), backendZones());

    // The next magnitude of the freed zone is sent even if it equals the last one.
    cells[2]->baseCitySearch("Tokyo", record, 35.7, 139.7);
    settle();
    drag(*cells[2], {6.0f});
    advance(0.4);
    settle();
    // Because removal reset lastUpdate3, 6.0 is sent even though it was the last value sent for
    // zone 3 before.
    EXPECT_EQ(requestsTo("u/setFilter/3").back().parameters.at("magnitude"), "6.0");
    EXPECT_EQ(localZones(), backendZones());
}

TEST_F(ZoneCellTest, PlaceOfThePlacesServiceIsLookedUpThenSaved) {
    auto second = cell(2);
    std::optional<bool> saved;
    // An identifier the places lookup does not know calls back with false and leaves zone 2
    // without a shown or stored name.
    second->fetchGooglePlace("no-such-place", {"token"}, [&](bool ok) { saved = ok; });
    settle();
    EXPECT_EQ(saved, false);
    EXPECT_EQ(second->zoneLabel->text(), "");
    EXPECT_FALSE(defaults().contains("Settings.apns2.zoneName"));
}

}  // namespace
}  // namespace riri
