/*
 * Tests the zone place picker opened from a settings row, the region list it pushes, and how their
 * choices reach the stored defaults and the backend. SetUp names zones 1 and 2, gives zone 2 a
 * coordinate, registers a device, and settles the backend. It then shows the settings in a
 * navigation controller and dismisses any presented primer. A choice passes from the region list
 * or a picker row through the picker's delegate, which is the zone cell. The region memory is
 * written at once, while the zone name is written only after settle(). The tests compare the local
 * zones with the backend's zones.
 */
#include <gtest/gtest.h>

#include "alerts/apns_city_search_vc.hpp"
#include "alerts/apns_territory_search_vc.hpp"
#include "alerts/apns_zone_cells.hpp"
#include "alerts/settings_view_controller.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/window.hpp"
#include "tests/alerts/alerts_fixture.hpp"

namespace riri {
namespace {

namespace ui = platform::ui;
using platform::location::Coordinate;
using platform::location::Placemark;
using testing::AlertsTest;

class ZonePickersTest : public AlertsTest {
  protected:
    void SetUp() override {
        AlertsTest::SetUp();
        registerSettingsScreens();
        state().setZoneName(1, "Mondo");
        state().setZoneName(2, "Roma");
        state().setZoneCoordinate(2, Coordinate{41.9, 12.5});
        state().registerDevice("a1b2c3");
        settle();
        settings_ = std::make_shared<SettingsViewController>();
        navigation_ = ui::NavigationController::create(settings_);
        window_ = showWindow(navigation_);
        runUntilIdle();
        if (navigation_->presentedViewController()) {
            navigation_->dismiss(false);
        }
    }

    /// Taps the zone's row of the settings and returns the place picker it opened.
    std::shared_ptr<ApnsCitySearchVC> openPicker(std::int64_t zone) {
        // Zone n sits at row n of section 0.
        settings_->tableView()->tapRow({0, static_cast<std::size_t>(zone)});
        // The cast yields null when the tap pushed no picker, for example when push is off.
        auto picker = std::dynamic_pointer_cast<ApnsCitySearchVC>(navigation_->topViewController());
        runUntilIdle();
        return picker;
    }

    std::optional<std::string> text(const std::shared_ptr<ApnsCitySearchVC>& picker,
                                    std::size_t row, bool detail = false) {
        // Returns nullopt when the cell has no such label, which the tests tell apart from an
        // empty string.
        auto cell = picker->cellForRow(*picker->resultTable, {0, row});
        auto label = detail ? cell->detailTextLabel() : cell->textLabel();
        return label ? label->text() : std::nullopt;
    }

    std::shared_ptr<SettingsViewController> settings_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(ZonePickersTest, FirstOpeningRemembersNoRegionYet) {
    auto picker = openPicker(2);
    ASSERT_NE(picker, nullptr);
    // filterNo holds the zone number, and the delegate is zone 2's cell, held as a weak pointer.
    EXPECT_EQ(picker->filterNo, 2);
    EXPECT_EQ(picker->delegate.lock(),
              std::static_pointer_cast<BaseCitySearchDelegate>(settings_->zoneCell(2)));
    // Opening a zone with no stored region writes "-" as the mark for no region. The detail label
    // shows it as empty.
    EXPECT_EQ(defaults().string("State.apns.lastRegion2"), "-");
    EXPECT_EQ(text(picker, 2), "Countries and continents");
    EXPECT_EQ(text(picker, 2, true), "") << "the mark of no region is not shown";
    // Without a placemark, row 0 shows the no-location message and row 1 stays empty. There are
    // four rows: two location rows, the region list row and the removal row.
    EXPECT_EQ(text(picker, 0), platform::core::localized("noLocationErrorMessage"));
    EXPECT_EQ(text(picker, 1), "") << "the unknown place is said once";
    EXPECT_EQ(picker->numberOfRows(*picker->resultTable, 0), 4u);

    // Without a placemark the location rows do nothing.
    picker->resultTable->tapRow({0, 0});
    picker->resultTable->tapRow({0, 1});
    EXPECT_EQ(navigation_->topViewController(), picker);
}

TEST_F(ZonePickersTest, RegionChosenInTheListBecomesTheZonesPlace) {
    auto picker = openPicker(2);
    picker->resultTable->tapRow({0, 2});
    auto regions =
        std::dynamic_pointer_cast<ApnsTerritorySearchVC>(navigation_->topViewController());
    ASSERT_NE(regions, nullptr);
    runUntilIdle();
    // Selecting a continent pops the list, and the picker passes the region to its delegate and
    // pops to the settings before settle(). A region has no coordinate, so the latitude reads 0
    // and the cell takes the height without radius.
    regions->tableView->tapRow({0, 3});  // Europe
    // The list popped to the picker, which handed the region over and popped to the settings.
    EXPECT_EQ(navigation_->topViewController(), settings_);
    EXPECT_EQ(defaults().string("State.apns.lastRegion2"), "|Europa");
    settle();
    EXPECT_EQ(defaults().string("Settings.apns2.zoneName"), "|Europa");
    EXPECT_EQ(defaults().doubleValue("Settings.apns2.zoneLat"), 0.0);
    EXPECT_EQ(settings_->zoneCell(2)->zoneLabel->text(), "Europe");
    EXPECT_EQ(settings_->zoneCell(2)->cellHeight, APNSZoneCell::kHeightWithoutRadius);
    EXPECT_EQ(localZones(), backendZones());

    // A country of the list is stored as its region key.
    picker = openPicker(2);
    picker->resultTable->tapRow({0, 2});
    regions = std::dynamic_pointer_cast<ApnsTerritorySearchVC>(navigation_->topViewController());
    ASSERT_TRUE(regions && regions->country_names && regions->codesDict);
    // The country row is found by its name in country_names, in section 1, and is stored as "|"
    // followed by its country code.
    const std::string france = regions->country_names->at(static_cast<std::size_t>(
        std::find(regions->country_names->begin(), regions->country_names->end(), "France") -
        regions->country_names->begin()));
    const auto row = static_cast<std::size_t>(
        std::find(regions->country_names->begin(), regions->country_names->end(), france) -
        regions->country_names->begin());
    regions->tableView->tapRow({1, row});
    EXPECT_EQ(defaults().string("State.apns.lastRegion2"), "|FR");
    settle();
    EXPECT_EQ(defaults().string("Settings.apns2.zoneName"), "|FR");
}

TEST_F(ZonePickersTest, RefusedRegionIsForgotten) {
    // With setFilter/2 refused, the region memory written on the tap is removed again, and the
    // zone keeps its old name.
    backend_.scriptFault(apiPath("u/setFilter/2"), sim::Fault::withStatus(500));
    auto picker = openPicker(2);
    picker->resultTable->tapRow({0, 2});
    auto regions =
        std::dynamic_pointer_cast<ApnsTerritorySearchVC>(navigation_->topViewController());
    runUntilIdle();
    regions->tableView->tapRow({0, 5});  // Asia
    settle();
    EXPECT_FALSE(defaults().contains("State.apns.lastRegion2"));
    EXPECT_EQ(defaults().string("Settings.apns2.zoneName"), "Roma");
}

TEST_F(ZonePickersTest, OneCancelButtonAcrossBothBarsGoesBackToTheSettings) {
    auto picker = openPicker(2);
    ASSERT_NE(picker, nullptr);
    // The settings' bar shows the way back; the picker's own bar holds its cancel button.
    EXPECT_EQ(picker->navigationItem().leftBarButtonItem(), nullptr);
    const auto* own = picker->navigationBar->topItem();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->leftBarButtonItem(), picker->dismissBtn);
    EXPECT_TRUE(picker->dismissBtn->tap());
    EXPECT_EQ(navigation_->topViewController(), settings_);
}

TEST_F(ZonePickersTest, RemovalRowClearsZonesTwoToFourOnly) {
    auto first = openPicker(1);
    // Zone 1 cannot be removed: its removal row has empty text, and tapping it leaves the picker
    // on top.
    EXPECT_EQ(text(first, 3), "");
    first->resultTable->tapRow({0, 3});
    EXPECT_EQ(navigation_->topViewController(), first);
    navigation_->popViewController(false);

    defaults().set("State.apns.lastRegion2", "|IT");
    auto second = openPicker(2);
    // For a zone from 2 to 4 with a stored region, row 3 offers removal. Tapping it clears the
    // region memory at once and the zone name after settle().
    EXPECT_EQ(text(second, 3), "\u2702 remove filter");
    second->resultTable->tapRow({0, 3});
    EXPECT_EQ(navigation_->topViewController(), settings_);
    EXPECT_FALSE(defaults().contains("State.apns.lastRegion2"));
    settle();
    EXPECT_FALSE(defaults().contains("Settings.apns2.zoneName"));
    EXPECT_EQ(localZones(), backendZones());
}

TEST_F(ZonePickersTest, DevicePlaceRows) {
    Placemark placemark;
    placemark.country = "Italy";
    placemark.isoCountryCode = "IT";
    placemark.locality = "Milano";
    state().setGpsPlacemark(placemark);
    platform::location::Location location;
    location.coordinate = Coordinate{45.46, 9.19};
    state().setGpsLocation(location);
    defaults().set("State.apns.lastRegion3", "|Asia");
    state().setZoneName(3, "Tokyo");
    state().registerDevice("a1b2c3");
    settle();

    auto picker = openPicker(3);
    EXPECT_EQ(text(picker, 0), "Italy");
    EXPECT_EQ(text(picker, 1), "Milano");
    // Row 0 stores the country code as "|IT" and keeps the earlier region. Row 1 stores the
    // locality name with the GPS coordinate and removes the region memory.
    picker->resultTable->tapRow({0, 0});  // the whole country keeps the region memory
    settle();
    EXPECT_EQ(defaults().string("Settings.apns3.zoneName"), "|IT");
    EXPECT_EQ(defaults().string("State.apns.lastRegion3"), "|Asia");
    EXPECT_EQ(settings_->zoneCell(3)->zoneLabel->text(), "Italy");

    picker = openPicker(3);
    picker->resultTable->tapRow({0, 1});  // the locality forgets it
    settle();
    EXPECT_EQ(defaults().string("Settings.apns3.zoneName"), "Milano");
    EXPECT_EQ(defaults().doubleValue("Settings.apns3.zoneLat"), 45.46);
    EXPECT_FALSE(defaults().contains("State.apns.lastRegion3"));

    // No country code: the United States; no locality: the row is inert.
    placemark.isoCountryCode.reset();
    placemark.locality = "";
    state().setGpsPlacemark(placemark);
    picker = openPicker(3);
    EXPECT_EQ(text(picker, 1), platform::core::localized("noLocationErrorMessage"));
    picker->resultTable->tapRow({0, 1});
    EXPECT_EQ(navigation_->topViewController(), picker);
    picker->resultTable->tapRow({0, 0});
    settle();
    EXPECT_EQ(defaults().string("Settings.apns3.zoneName"), "|US");
    EXPECT_EQ(localZones(), backendZones());
}

TEST_F(ZonePickersTest, PushOffLeavesZoneRowsClosed) {
    // With push disabled, tapping a zone row pushes nothing.
    defaults().set("Settings.apns.disabled", true);
    settings_->tableView()->tapRow({0, 2});
    EXPECT_EQ(navigation_->topViewController(), settings_);
}

}  // namespace
}  // namespace riri
