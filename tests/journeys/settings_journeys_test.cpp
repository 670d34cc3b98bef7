// Journeys in the settings: an alert zone set by a typed city, then by a territory; a zone
// removed by swiping its row; an alert tone and the critical alerts' volume; the push test;
// a zone change that a full disk cannot keep; a first launch whose push channel registers
// the device once notifications are allowed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/components/permission_dialog.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/support/refused_file_writes.hpp"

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
    /// Opens the zone's row and picks Italy from the list of territories.
    void pickItalyForZone(int zone) {
        tap("Filter " + std::to_string(zone));
        wait(0.5);
        tap("Countries and continents");
        wait(0.5);
        tap("Search country");
        type("Ital");
        ASSERT_TRUE(waitUntil([&] { return canSee("Italy"); }, "Italy among the territories"));
        tap("Italy");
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
    ASSERT_NO_FATAL_FAILURE(pickItalyForZone(3));
    ASSERT_TRUE(waitUntil([&] { return filterRequests(3) == 2; }, "the new zone sent"));
    ASSERT_TRUE(waitUntil([&] { return stored("Settings.apns3.zoneName") == "|IT"; },
                          "the territory stored"));
}

TEST_F(SettingsJourney, AZonesPickerShowsOneBarAndSaysEachThingOnce) {
    tap("Settings");
    wait(0.5);
    tap("Filter 2");
    wait(0.5);
    ASSERT_TRUE(canSee("search by city name")) << "the zone's place picker";
    EXPECT_EQ(onShow<platform::ui::NavigationBar>().size(), 1u) << "one bar, with the way back";
    EXPECT_FALSE(labelOnShow("-")) << "no region chosen yet: nothing stands for it";
    std::size_t unknownPlace = 0;
    for (const auto& label : onShow<platform::ui::Label>()) {
        unknownPlace += label->text() == "The place where you are is not known yet" ? 1U : 0U;
    }
    EXPECT_LE(unknownPlace, 1u);
    shot("zone-picker");

    tap("Back");
    wait(0.5);
    EXPECT_FALSE(canSee("search by city name"));
    EXPECT_TRUE(canSee("Filter 1")) << "back at the settings";
}

TEST_F(SettingsJourney, AZoneIsRemovedBySwipingItsRowAndTappingRemoveFilter) {
    tap("Settings");
    wait(0.5);
    ASSERT_NO_FATAL_FAILURE(pickItalyForZone(2));
    // The registration at launch may already have set zone 2 to the device's country, so the
    // stored name alone does not tell that the reply came. Its reply reloads the list, and a
    // reload closes an open swipe (as a person would see too): the swipe comes after it.
    ASSERT_TRUE(waitUntil(
        [&] {
            return filterRequests(2) >= 1 &&
                   !platform::core::UserDefaults::standard()->contains("State.zoneEditUnanswered");
        },
        "the backend's answer on zone 2"));
    wait(0.5);
    ASSERT_EQ(stored("Settings.apns2.zoneName"), "|IT") << "zone 2 stored once the backend took it";
    ASSERT_FALSE(stored("State.apns.lastRegion2").empty()) << "the zone's region remembered";
    ASSERT_TRUE(waitUntil([&] { return canSee("Filter 3"); }, "the next zone's row"));

    // The row of zone 2, found by its title; the finger drags it to the left along the
    // title's line (lower down, the magnitude slider would take the drag).
    const auto rowOf = [&](const std::string& title) -> std::shared_ptr<platform::ui::View> {
        const auto label = labelOnShow(title);
        auto view = label ? label->superview() : nullptr;
        while (view && !std::dynamic_pointer_cast<platform::ui::TableViewCell>(view)) {
            view = view->superview();
        }
        return view;
    };
    const auto row = rowOf("Filter 2");
    ASSERT_TRUE(row);
    const auto title = labelOnShow("Filter 2");
    const auto start = row->convertToWindow(
        {row->bounds().width() * 0.8, title->convert(title->bounds(), row.get()).midY()});
    drag(start.x, start.y, start.x - 200, start.y);
    ASSERT_TRUE(
        waitUntil([&] { return canSee("remove filter"); }, "the swipe shows the row's action"));
    EXPECT_LT(row->frame().x(), 0) << "the row slid left";
    shot("zone-row-swiped");

    // A tap on the row itself only hides the action; the swipe brings it back.
    clickOn(*rowOf("Filter 1"));
    EXPECT_FALSE(canSee("remove filter"));
    EXPECT_EQ(row->frame().x(), 0);
    EXPECT_FALSE(canSee("search by city name")) << "that tap opened no picker";
    drag(start.x, start.y, start.x - 200, start.y);
    ASSERT_TRUE(waitUntil([&] { return canSee("remove filter"); }, "the swipe shows it again"));

    const std::size_t before = filterRequests(2);
    tap("remove filter");
    ASSERT_TRUE(waitUntil([&] { return filterRequests(2) == before + 1; },
                          "the removal sent to the backend"));
    const auto removal = backend.requestsTo("/quakeapi/v3/u/setFilter/2").back();
    EXPECT_FALSE(removal.parameters.contains("place")) << "a zone without a place";
    const auto device = backend.device(removal.parameters.at("udid"));
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->zones.contains(2)) << "the stand-in no longer keeps zone 2";
    ASSERT_TRUE(waitUntil([&] { return !canSee("remove filter"); }, "the swipe ended"));
    EXPECT_TRUE(stored("Settings.apns2.zoneName").empty());
    EXPECT_TRUE(stored("State.apns.lastRegion2").empty()) << "its region forgotten with it";
    EXPECT_FALSE(canSee("Filter 3")) << "zone 2 empty again: no row for zone 3";
    EXPECT_TRUE(canSee("Filter 2"));
    shot("zone-removed");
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
    // The redraw that the reply asks for follows the stored value on the main queue.
    EXPECT_TRUE(waitUntil([&] { return labelOnShow("Volume: 80%") != nullptr; },
                          "the title showing the stored volume"));
}

TEST_F(SettingsJourney, ThePushTestBringsANormalATimeSensitiveAndACriticalNotification) {
    // The stand-in sends its pushes through the application's push channel, as the backend
    // sends them through the push service.
    backend.setPushSender([](const std::string& payload) {
        EXPECT_TRUE(platform::notify::LocalPushChannel().deliver(payload));
    });
    const auto before = platform::notify::LocalPushChannel().delivered().size();
    tap("Settings");
    wait(0.5);
    tap("Advanced Settings");
    wait(0.5);
    tap("Push notifications test");
    wait(0.5);
    tap("Proceed");
    ASSERT_TRUE(waitUntil([&] { return requestsTo("testNotification") == 1; }, "the test asked"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return labelOnShow("3 test notifications have been sent to your device") != nullptr;
        },
        "the word that they were sent"));
    ASSERT_TRUE(
        waitUntil([&] { return labelOnShow("Test notification (critical alert)") != nullptr; },
                  "the last one's banner"));

    const auto delivered = platform::notify::LocalPushChannel().delivered();
    ASSERT_EQ(delivered.size(), before + 3);
    std::vector<std::string> levels;
    for (std::size_t at = before; at < delivered.size(); ++at) {
        const auto aps = nlohmann::json::parse(delivered[at].payload).at("aps");
        levels.push_back(aps.value("interruption-level", ""));
        if (levels.back() == "critical") {
            EXPECT_EQ(aps.at("sound").value("critical", 0), 1) << aps.dump();
        }
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"active", "time-sensitive", "critical"}));
    backend.setPushSender(nullptr);
}

TEST_F(SettingsJourney, AZoneChangeTheDiskCannotKeepIsNotMadeAndSaysWhy) {
    tap("Settings");
    wait(0.5);
    // Zone 1's magnitude is the topmost slider (the launch may have set zone 2 too).
    auto sliders = onShow<platform::ui::Slider>();
    ASSERT_FALSE(sliders.empty());
    const auto top = [](const auto& slider) { return slider->convertToWindow({0, 0}).y; };
    std::sort(sliders.begin(), sliders.end(),
              [&](const auto& a, const auto& b) { return top(a) < top(b); });
    const auto& slider = *sliders.front();
    ASSERT_TRUE(labelOnShow("notifications for events with magnitude ≥ 5.8"));
    const auto at = [&](float magnitude) {
        constexpr double kThumb = 28;
        const double fraction = static_cast<double>(
            (magnitude - slider.minimumValue()) / (slider.maximumValue() - slider.minimumValue()));
        const auto track = slider.bounds();
        return slider.convertToWindow(
            {track.minX() + kThumb / 2 + fraction * (track.width() - kThumb), track.midY()});
    };
    const std::size_t sent = filterRequests(1);
    const std::string refusal =
        "The setting was not changed: this device could not save it (its storage is full or "
        "read-only).";
    {
        testing::RefusedFileWrites full;
        const auto from = at(5.8f);
        const auto to = at(1.7f);
        drag(from.x, from.y, to.x, to.y);
        ASSERT_TRUE(waitUntil([&] { return canSee(refusal); }, "the message that says why"));
    }
    EXPECT_EQ(filterRequests(1), sent) << "nothing sent that the device could not keep";
    EXPECT_TRUE(labelOnShow("notifications for events with magnitude ≥ 5.8"))
        << "the zone shown as it still is";
    shot("zone-change-not-kept");
}

/// A first launch as scripts/run-app makes it: no token is configured, so the platform answers
/// the registration with its push channel's own, once the person allowed notifications.
class FirstLaunchSettingsJourney : public SettingsJourney {
  protected:
    FirstLaunchSettingsJourney() {
        deviceToken.reset();
        primerSeen = false;
    }
};

TEST_F(FirstLaunchSettingsJourney, NotificationsAllowedLetAZoneCriticalAlertsAndAToneBeSet) {
    // The primer comes up a moment after the launch.
    wait(3);
    ASSERT_TRUE(canSee("Push Notifications")) << "the permission primer";
    // The primer's row of a permission, by its title; its button asks the system.
    const auto allow = [&](const std::string& permission) {
        const auto title = labelOnShow(permission);
        const auto row = std::dynamic_pointer_cast<platform::components::PermissionRowView>(
            title ? title->superview() : nullptr);
        ASSERT_TRUE(row) << permission << "'s row of the primer";
        clickOn(*row->allowButton());
    };
    ASSERT_NO_FATAL_FAILURE(allow("Push Notifications"));
    ASSERT_TRUE(waitUntil([&] { return !stored("State.deviceToken").empty(); },
                          "the device registered with the stand-in"));
    const auto registrations = backend.requestsTo("/quakeapi/v3/u/register");
    ASSERT_FALSE(registrations.empty());
    const std::string token = registrations.back().parameters.at("apnToken");
    EXPECT_EQ(token, stored("State.deviceToken"));
    std::stringstream kept;
    kept << std::ifstream(platform::core::dataDirectory() + "/Push/deviceToken").rdbuf();
    EXPECT_EQ(kept.str(), token + "\n") << "the push channel's own token, kept for the next run";
    // Settings would bring the primer back while a permission is still to be answered.
    ASSERT_NO_FATAL_FAILURE(allow("Critical Alerts"));
    ASSERT_NO_FATAL_FAILURE(allow("Location Services"));
    tap("Close");
    wait(0.5);

    tap("Settings");
    wait(0.5);
    tap("Filter 2");
    wait(0.5);
    type("Rome");
    ASSERT_TRUE(waitUntil([&] { return canSee("Rome"); }, "Rome among the places"));
    tap("Rome");
    ASSERT_TRUE(waitUntil([&] { return stored("Settings.apns2.zoneName").find("Rome") == 0; },
                          "zone 2 stored once the backend took it"));
    ASSERT_TRUE(waitUntil([&] { return canSee("Critical Alerts Filter 2"); }, "zone 2's row"));
    tap("Critical Alerts Filter 2");
    ASSERT_TRUE(waitUntil(
        [&] {
            return platform::core::UserDefaults::standard()->boolean("Settings.apns2.isCritical");
        },
        "zone 2's critical alerts stored once the backend took them"));

    tap("Advanced Settings");
    wait(0.5);
    tap("Alert Tones");
    wait(0.5);
    tap("Sci-Fi Alarm");
    ASSERT_TRUE(waitUntil([&] { return stored("State.apns.alertTone") == "sci-fi_alarm2"; },
                          "the tone stored once the backend took it"));

    // The stand-in keeps all three for the device that registered with the channel's token.
    const auto device = backend.device(registrations.back().parameters.at("udid"));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->registration.at("apnToken"), token);
    ASSERT_TRUE(device->zones.contains(2));
    EXPECT_EQ(device->zones.at(2).at("place").find("Rome"), 0u);
    EXPECT_EQ(device->zones.at(2).at("iscritical"), "1");
    EXPECT_EQ(device->alertTone, "sci-fi_alarm2");
    EXPECT_FALSE(canSee(platform::core::localized("notRegisteredForAlerts")));
}

}  // namespace
}  // namespace riri
