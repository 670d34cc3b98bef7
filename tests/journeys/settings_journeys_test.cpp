// Journeys in the settings: an alert zone set by a typed city, then by a territory; an alert
// tone and the critical alerts' volume.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/user_defaults.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

using testing::JourneyTest;

class SettingsJourney : public JourneyTest {
  protected:
    SettingsJourney() { deviceToken = std::vector<std::uint8_t>(32, 0xAB); }

    static std::string stored(const std::string& key) {
        return platform::core::UserDefaults::standard()->string(key).value_or("");
    }
    std::size_t requestsTo(const std::string& path) const {
        return backend.requestsTo("/quakeapi/v3/u/" + path).size();
    }
    std::size_t filterRequests(int zone) const {
        return backend.requestsTo("/quakeapi/v3/u/setFilter/" + std::to_string(zone)).size();
    }
};

TEST_F(SettingsJourney, AZoneTakesATypedCityThenATerritory) {
    tap("Settings");
    wait(0.5);
    tap("Filter 3");
    wait(0.5);
    ASSERT_TRUE(canSee("search by city name")) << "the zone's place picker";
    type("Messina");
    ASSERT_TRUE(waitUntil([&] { return canSee("Messina"); }, "Messina among the places"));
    tap("Messina");
    ASSERT_TRUE(waitUntil([&] { return filterRequests(3) == 1; }, "the zone sent to the backend"));
    ASSERT_TRUE(waitUntil([&] { return stored("Settings.apns3.zoneName").find("Messina") == 0; },
                          "the zone stored once the backend took it"));
    EXPECT_FALSE(canSee("search by city name")) << "the picker went back to the settings";

    // The same zone, now a country picked from the list of territories.
    tap("Filter 3");
    wait(0.5);
    tap("Countries and continents");
    wait(0.5);
    tap("Search country");
    type("Ital");
    ASSERT_TRUE(waitUntil([&] { return canSee("Italy"); }, "Italy among the territories"));
    tap("Italy");
    ASSERT_TRUE(waitUntil([&] { return filterRequests(3) == 2; }, "the new zone sent"));
    ASSERT_TRUE(waitUntil([&] { return stored("Settings.apns3.zoneName") == "|IT"; },
                          "the territory stored"));
}

TEST_F(SettingsJourney, AnAlertToneIsChosenAndTheCriticalVolumeDragged) {
    tap("Settings");
    wait(0.5);
    tap("Advanced Settings");
    wait(0.5);
    tap("Alert Tones");
    wait(0.5);

    tap("Sci-Fi Alarm");
    ASSERT_TRUE(waitUntil([&] { return stored("State.apns.alertTone") == "sci-fi_alarm2"; },
                          "the tone stored once the backend took it"));
    EXPECT_EQ(requestsTo("setAlertTone/sci-fi_alarm2"), 1u);
    // The reply lands on the backend's queue; the table follows on the main queue.
    const auto ticked = [&] {
        std::vector<std::string> rows;
        for (const auto& row : onShow<platform::ui::TableViewCell>()) {
            if (row->accessoryType() == platform::ui::TableViewCellAccessoryType::checkmark) {
                rows.push_back(row->accessibilityLabel().value_or(""));
            }
        }
        return rows;
    };
    ASSERT_TRUE(waitUntil([&] { return ticked() == std::vector<std::string>{"Sci-Fi Alarm"}; },
                          "the chosen tone ticked, and only it"));

    // The thumb stands at the lowest audible step (20 %); dragged to the track's 80 %.
    const auto sliders = onShow<platform::ui::Slider>();
    ASSERT_EQ(sliders.size(), 1u);
    const auto& slider = *sliders.front();
    ASSERT_TRUE(labelOnShow("Volume: 20%"));
    const auto track = slider.bounds();
    const auto along = [&](double fraction) {
        constexpr double kThumb = 28;
        return slider.convertToWindow(
            {track.minX() + kThumb / 2 + fraction * (track.width() - kThumb), track.midY()});
    };
    const auto from = along(0.2);
    const auto to = along(0.8);
    drag(from.x, from.y, to.x, to.y);
    EXPECT_TRUE(labelOnShow("Volume: 80%")) << "the title follows the thumb";
    wait(1);  // the volume is sent once the thumb rests
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::abs(platform::core::UserDefaults::standard()->doubleValue(
                                "State.apns.criticalAlertVolume") -
                            0.8) < 1e-6;
        },
        "the volume stored once the backend took it"));
    EXPECT_EQ(requestsTo("setCriticalAlertVolume/0.8"), 1u);
    EXPECT_TRUE(labelOnShow("Volume: 80%"));
}

}  // namespace
}  // namespace riri
