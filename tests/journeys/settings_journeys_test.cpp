// Journeys in the settings: an alert zone set by a typed city, then by a territory.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/user_defaults.hpp"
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

}  // namespace
}  // namespace riri
