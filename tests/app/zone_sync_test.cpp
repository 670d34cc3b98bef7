/*
 * Tests how the application state sends zone, alert-tone, critical-volume and push-switch edits to
 * a simulated backend, and stores them in the defaults only when the backend accepts them.
 * ZoneSyncTest builds on AppStateTest. It clears the shared permission record, stores a device
 * token, and adds helpers that seed a zone, build fault URLs under the simulator's API root, and
 * read zone places on each side. Each test calls AppSingleton setters, then settle(), then checks
 * the requests, the defaults keys, the "State.failureApnsWS" stale mark and the notifications
 * posted. RefusedWritesTest adds a shown window and a registered device, and makes file writes
 * fail while an edit is saved.
 */
#include <gtest/gtest.h>

#include "app/app_singleton.hpp"
#include "model/constants.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/system_permissions.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/view_controller.hpp"
#include "tests/app/app_state_fixture.hpp"
#include "tests/support/notification_recorder.hpp"
#include "tests/support/refused_file_writes.hpp"

namespace riri {
namespace {

namespace components = platform::components;
using platform::location::Coordinate;
using testing::AppStateTest;
using testing::NotificationRecorder;
using testing::RefusedFileWrites;

// The options expected in each notification authorization request; tests compare every recorded
// entry against this value.
constexpr unsigned kAuthorizationWithCriticalAlerts = 55;

class ZoneSyncTest : public AppStateTest {
  protected:
    void SetUp() override {
        AppStateTest::SetUp();
        // Clears the recorded authorization requests, so the counts checked in each test start
        // empty.
        components::SystemPermissions::shared().reset();
        // With a token stored, setters reach the backend; the first test removes it to check the
        // path without a token.
        defaults().set("State.deviceToken", "a1b2c3");
    }

    // Writes a zone straight into the state with no backend request, giving later edits a known
    // baseline. Latitude is ten times the zone number (zone 3 gets 30.0, checked in
    // ZoneChangesSendTheWholeZone), and only zone 3 is marked critical.
    void setZone(std::int64_t zone, const std::string& name, double magnitude,
                 std::int64_t radius) {
        state().setZoneName(zone, name);
        state().setZoneCoordinate(zone, Coordinate{10.0 * static_cast<double>(zone), 5.5});
        state().setZoneMinMagnitude(zone, static_cast<float>(magnitude));
        state().setZoneRadius(zone, radius);
        state().setZoneCritical(zone, zone == 3);
    }

    // Faults are scripted by full URL, so the relative endpoint is appended to the simulator's API
    // root.
    std::string failPath(const std::string& path) {
        return std::string(sim::BackendSimulator::kApiRoot) + path;
    }

    /// Zone number to place, as the application keeps them and as the backend does.
    std::map<int, std::string> localPlaces() {
        std::map<int, std::string> places;
        // Zone 1's keys carry no number ("Settings.apns.zoneName"), while zones 2 to 4 do
        // ("Settings.apns3.zoneName"). Zones without a stored name are left out, so the map lists
        // only set zones, like backendPlaces().
        for (int zone = 1; zone <= 4; ++zone) {
            const std::string prefix =
                zone == 1 ? "Settings.apns." : "Settings.apns" + std::to_string(zone) + ".";
            if (auto name = defaults().string(prefix + "zoneName")) {
                places[zone] = *name;
            }
        }
        return places;
    }
    std::map<int, std::string> backendPlaces() {
        std::map<int, std::string> places;
        // An unregistered device gives an empty map; every zone the backend keeps is expected to
        // carry a "place".
        if (auto device = backend_.device(kVendorId)) {
            for (const auto& [zone, settings] : device->zones) {
                places[zone] = settings.at("place");
            }
        }
        return places;
    }
};

// Without a token nothing is sent, nothing is stored, the place callback gets false and no
// notification is posted; instead, each of the three setters makes one authorization request.
TEST_F(ZoneSyncTest, WithoutTokenAChangeOnlyAsksForAuthorization) {
    defaults().remove("State.deviceToken");
    NotificationRecorder recorder({SETTINGSREFRESH_NOTIFICATION, APNSZONE_NOTIFICATION});
    std::optional<bool> accepted;
    state().saveZoneRadius(2, 250);
    state().saveZonePlace(2, "Roma", Coordinate{41.9, 12.5}, [&](bool ok) { accepted = ok; });
    state().saveAlertTone("sci-fi_alarm2");
    settle();
    EXPECT_TRUE(backend_.requests().empty());
    EXPECT_FALSE(defaults().contains("Settings.apns2.zoneRadius"));
    EXPECT_FALSE(defaults().contains("Settings.apns2.zoneName"));
    EXPECT_EQ(accepted, false);
    EXPECT_TRUE(recorder.names().empty());
    EXPECT_EQ(components::SystemPermissions::shared().notificationRequestOptions(),
              std::vector<unsigned>(3, kAuthorizationWithCriticalAlerts));
}

// Each case resets zone 2 to Milano and saves twice: first with the endpoint scripted to answer
// 500, then with no fault scripted. Either way, exactly one SETTINGSREFRESH notification follows
// the attempt.
TEST_F(ZoneSyncTest, EverySetterWritesOnlyWhatTheBackendAccepted) {
    struct Case {
        const char* name;
        std::string path;
        std::function<void(AppSingleton&)> save;
        std::string key;
        platform::core::PlistValue saved;
    };
    const std::vector<Case> cases = {
        {"radius", "u/setFilter/2", [](auto& s) { s.saveZoneRadius(2, 500); },
         "Settings.apns2.zoneRadius", std::int64_t{500}},
        {"magnitude", "u/setFilter/2", [](auto& s) { s.saveZoneMinMagnitude(2, 4.5f); },
         "Settings.apns2.magnMin", 4.5},
        {"critical", "u/setFilter/2", [](auto& s) { s.saveZoneCritical(2, true); },
         "Settings.apns2.isCritical", true},
        {"place", "u/setFilter/2",
         [](auto& s) {
             s.saveZonePlace(2, "Roma", Coordinate{41.9, 12.5});
         },
         "Settings.apns2.zoneName", "Roma"},
        {"tone", "u/setAlertTone/sci-fi_alarm2", [](auto& s) { s.saveAlertTone("sci-fi_alarm2"); },
         "State.apns.alertTone", "sci-fi_alarm2"},
        {"volume", "u/setCriticalAlertVolume/0.5", [](auto& s) { s.saveCriticalAlertVolume(0.5f); },
         "State.apns.criticalAlertVolume", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setZone(2, "Milano", 3.5, 100);
        // Tone and volume are cleared so their "before" value is absent and the accepted save is a
        // real change; SameToneSendsNothing shows an unchanged tone sends nothing.
        defaults().remove("State.apns.alertTone");
        defaults().remove("State.apns.criticalAlertVolume");
        const auto before = defaults().object(c.key);

        // Refused: the old value stays, the backend's copy is marked stale.
        defaults().set("State.failureApnsWS", false);
        // The accepted attempt below scripts nothing, so the case relies on this fault applying to
        // the refused attempt only.
        backend_.scriptFault(failPath(c.path), sim::Fault::withStatus(500));
        NotificationRecorder refused({SETTINGSREFRESH_NOTIFICATION});
        c.save(state());
        settle();
        EXPECT_EQ(defaults().object(c.key), before);
        EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
        EXPECT_EQ(refused.count(SETTINGSREFRESH_NOTIFICATION), 1u);

        // The same save again, now accepted: the key takes the case's value and the stale mark is
        // cleared.
        NotificationRecorder accepted({SETTINGSREFRESH_NOTIFICATION});
        c.save(state());
        settle();
        EXPECT_EQ(defaults().object(c.key), c.saved);
        EXPECT_FALSE(defaults().boolean("State.failureApnsWS"));
        EXPECT_EQ(accepted.count(SETTINGSREFRESH_NOTIFICATION), 1u);
    }
}

// One field's edit sends every field of the zone. Zone 1 is never seeded here, yet both the
// request and the defaults carry the place "Mondo" alongside the new magnitude.
TEST_F(ZoneSyncTest, ZoneChangesSendTheWholeZone) {
    state().saveZoneMinMagnitude(1, 6.1f);
    settle();
    const auto first = requestsTo("u/setFilter/1");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].parameters.at("place"), "Mondo");
    EXPECT_EQ(first[0].parameters.at("magnitude"), "6.1");
    EXPECT_EQ(defaults().string("Settings.apns.zoneName"), "Mondo");

    // The request fields trace back to setZone: lat "30.0" is 10 × 3, iscritical "1" because zone
    // 3 is the critical one, and the radius 500 replaces the seeded 250.
    setZone(3, "Tokyo", 6.0, 250);
    state().saveZoneRadius(3, 500);
    settle();
    const auto third = requestsTo("u/setFilter/3").back().parameters;
    EXPECT_EQ(third.at("place"), "Tokyo");
    EXPECT_EQ(third.at("magnitude"), "6.0");
    EXPECT_EQ(third.at("iscritical"), "1");
    EXPECT_EQ(third.at("lat"), "30.0");
    EXPECT_EQ(third.at("locationdistance"), "500");

    // A place with no centre removes the stored one.
    state().saveZonePlace(3, "|JP", std::nullopt);
    settle();
    EXPECT_FALSE(requestsTo("u/setFilter/3").back().parameters.contains("lat"));
    EXPECT_FALSE(defaults().contains("Settings.apns3.zoneLat"));
    EXPECT_FALSE(defaults().contains("Settings.apns3.zoneLon"));
}

// Three edits of zone 2 are made while replies are held. Each round of the loop opens one held
// request, the oldest or the newest, and settles before looking again.
TEST_F(ZoneSyncTest, OverlappingEditsOfAZoneReachTheBackendWhole) {
    // The stand-in answers the requests that are out oldest first, then newest first.
    for (bool newestFirst : {false, true}) {
        SCOPED_TRACE(newestFirst ? "newest answered first" : "oldest answered first");
        setZone(2, "Milano", 3.5, 100);
        // Registering again puts the backend back to the seeded zone between rounds; clearing
        // requests makes the counts below cover only this round.
        state().registerDevice("a1b2c3");
        settle();
        backend_.clearRequests();

        holdRequests(true);
        std::vector<bool> magnitudeAccepted;
        state().saveZoneRadius(2, 500);
        state().saveZoneMinMagnitude(2, 4.5f, [&](bool ok) { magnitudeAccepted.push_back(ok); });
        state().saveZoneMinMagnitude(2, 5.0f, [&](bool ok) { magnitudeAccepted.push_back(ok); });
        // Holds the most requests outstanding at once; the expected 1 shows edits of one zone go
        // out one at a time.
        std::size_t mostOut = 0;
        for (auto out = heldRequests(); !out.empty(); out = heldRequests()) {
            mostOut = std::max(mostOut, out.size());
            (newestFirst ? out.back() : out.front())->open();
            settle();
        }
        holdRequests(false);

        EXPECT_EQ(mostOut, 1u);
        // The waiting 4.5 gave way to 5.0 and was never sent.
        EXPECT_EQ(magnitudeAccepted, (std::vector<bool>{false, true}));
        // Two sends: the radius edit, then the 5.0 magnitude. The second still carries radius 500
        // because each request holds the whole zone.
        const auto sent = requestsTo("u/setFilter/2");
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].parameters.at("locationdistance"), "500");
        const auto kept = backend_.device(kVendorId)->zones.at(2);
        EXPECT_EQ(kept.at("locationdistance"), "500");
        EXPECT_EQ(kept.at("magnitude"), "5.0");
        EXPECT_EQ(defaults().integer("Settings.apns2.zoneRadius"), 500);
        EXPECT_EQ(defaults().doubleValue("Settings.apns2.magnMin"), 5.0);
        EXPECT_FALSE(defaults().boolean("State.failureApnsWS"));
    }
}

// Removing zone 2 moves Tokyo from 3 down to 2. The radius edit queued for zone 3 must land on
// backend zone 2 and on "Settings.apns2.zoneRadius", and no local zone 3 remains.
TEST_F(ZoneSyncTest, EditWaitingBehindARemovalFollowsItsZonesNewNumber) {
    setZone(2, "Milano", 4.0, 100);
    setZone(3, "Tokyo", 6.0, 250);
    state().registerDevice("a1b2c3");
    settle();

    holdRequests(true);
    state().saveZonePlace(2, std::nullopt, std::nullopt);
    state().saveZoneRadius(3, 500);  // Tokyo, still zone 3 on screen
    for (auto out = heldRequests(); !out.empty(); out = heldRequests()) {
        out.front()->open();
        settle();
    }
    holdRequests(false);

    EXPECT_EQ(backendPlaces(), (std::map<int, std::string>{{1, "Mondo"}, {2, "Tokyo"}}));
    EXPECT_EQ(backend_.device(kVendorId)->zones.at(2).at("locationdistance"), "500");
    EXPECT_EQ(defaults().integer("Settings.apns2.zoneRadius"), 500);
    EXPECT_FALSE(defaults().contains("Settings.apns3.zoneName"));
}

// This tone forms no request path, so the failure is recorded before saveAlertTone returns: the
// stale mark and the notification are checked before settle(), and nothing is sent afterwards.
TEST_F(ZoneSyncTest, ToneThatFormsNoRequestFailsBeforeTheCallReturns) {
    NotificationRecorder recorder({SETTINGSREFRESH_NOTIFICATION});
    state().saveAlertTone("../register");
    EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
    EXPECT_EQ(recorder.count(SETTINGSREFRESH_NOTIFICATION), 1u);
    EXPECT_FALSE(defaults().contains("State.apns.alertTone"));
    settle();
    EXPECT_TRUE(backend_.requests().empty());
}

// The test expects both saves to send nothing and post nothing. The first names the tone that
// counts as current while no tone is stored; the second matches the tone just stored.
TEST_F(ZoneSyncTest, SameToneSendsNothing) {
    NotificationRecorder recorder({SETTINGSREFRESH_NOTIFICATION});
    state().saveAlertTone("w-e_style");
    defaults().set("State.apns.alertTone", "sci-fi_alarm2");
    state().saveAlertTone("sci-fi_alarm2");
    settle();
    EXPECT_TRUE(backend_.requests().empty());
    EXPECT_EQ(recorder.count(SETTINGSREFRESH_NOTIFICATION), 0u);
}

// Removes zone 2 of four. Tokyo and Lima move down to 2 and 3 on both sides, each keeping its own
// fields. The completion runs once with true, and SETTINGSREFRESH is posted before APNSZONE.
TEST_F(ZoneSyncTest, RemovingAZoneLeavesTheBackendWithTheSameZones) {
    setZone(2, "Milano", 4.0, 100);
    setZone(3, "Tokyo", 6.0, 250);
    setZone(4, "Lima", 5.0, 500);
    // With zone 4's magnitude absent, the moved zone 3 shows what an absent magnitude becomes: 3.5
    // is checked below.
    defaults().remove("Settings.apns4.magnMin");
    state().registerDevice("a1b2c3");
    settle();
    ASSERT_EQ(backendPlaces(), localPlaces());

    std::vector<std::string> order;
    NotificationRecorder recorder({SETTINGSREFRESH_NOTIFICATION, APNSZONE_NOTIFICATION});
    state().saveZonePlace(2, std::nullopt, std::nullopt,
                          [&](bool ok) { order.push_back(ok ? "accepted" : "refused"); });
    settle();
    EXPECT_EQ(order, std::vector<std::string>{"accepted"});
    EXPECT_EQ(recorder.names(),
              (std::vector<std::string>{SETTINGSREFRESH_NOTIFICATION, APNSZONE_NOTIFICATION}));

    const std::map<int, std::string> expected = {{1, "Mondo"}, {2, "Tokyo"}, {3, "Lima"}};
    EXPECT_EQ(localPlaces(), expected);
    EXPECT_EQ(backendPlaces(), expected);
    EXPECT_EQ(defaults().doubleValue("Settings.apns3.magnMin"), 3.5);
    // The critical flag follows Tokyo, the only critical zone, from 3 into 2.
    EXPECT_TRUE(defaults().boolean("Settings.apns2.isCritical"));
    EXPECT_EQ(backend_.device(kVendorId)->zones.at(2).at("iscritical"), "1");
    EXPECT_FALSE(defaults().boolean("State.failureApnsWS"));

    // The removal itself asked for zone 2 without a place.
    const auto removal = requestsTo("u/setFilter/2").front().parameters;
    EXPECT_FALSE(removal.contains("place"));
    EXPECT_EQ(removal.at("magnitude"), "4.0");
}

// With zone 3 unset, removing zone 2 moves only Lima, from 4 to 3.
TEST_F(ZoneSyncTest, RemovalWithAHoleMovesOnlyTheSetZones) {
    setZone(2, "Milano", 4.0, 100);
    setZone(4, "Lima", 5.0, 500);
    state().registerDevice("a1b2c3");
    settle();
    state().saveZonePlace(2, std::nullopt, std::nullopt);
    settle();
    const std::map<int, std::string> expected = {{1, "Mondo"}, {3, "Lima"}};
    EXPECT_EQ(localPlaces(), expected);
    EXPECT_EQ(backendPlaces(), expected);
}

// The move after a removal sends a request for zone 3; dropping that request alone is enough to
// mark the backend's copy stale.
TEST_F(ZoneSyncTest, FailedMoveAfterARemovalMarksTheBackendsCopyStale) {
    setZone(2, "Milano", 4.0, 100);
    setZone(3, "Tokyo", 6.0, 250);
    state().registerDevice("a1b2c3");
    settle();
    backend_.scriptFault(failPath("u/setFilter/3"), sim::Fault::drop());
    state().saveZonePlace(2, std::nullopt, std::nullopt);
    settle();
    EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
}

// A 403 on the edit turns the push switch back on, marks the copy stale and makes one
// authorization request.
TEST_F(ZoneSyncTest, MagnitudeRefusedWith403TurnsPushesBackOn) {
    defaults().set("Settings.apns.disabled", true);
    backend_.scriptFault(failPath("u/setFilter/1"), sim::Fault::withStatus(403));
    state().saveZoneMinMagnitude(1, 4.0f);
    settle();
    EXPECT_FALSE(defaults().boolean("Settings.apns.disabled"));
    EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
    EXPECT_EQ(components::SystemPermissions::shared().notificationRequestOptions(),
              std::vector<unsigned>{kAuthorizationWithCriticalAlerts});
}

// The notification's object is true when the unregister is refused and false when it is accepted.
// Only the accepted call sets the disabled key and the backend's flag, and the request carries the
// stored token.
TEST_F(ZoneSyncTest, PushSwitchOffUnregistersAndReportsTheOutcomeAsObject) {
    backend_.scriptFault(failPath("u/unregister"), sim::Fault::withStatus(500));
    NotificationRecorder refused({SETTINGSREFRESH_NOTIFICATION});
    state().disablePushNotifications();
    settle();
    ASSERT_EQ(refused.records().size(), 1u);
    EXPECT_EQ(refused.records()[0].objectAs<bool>(), true);
    EXPECT_FALSE(defaults().boolean("Settings.apns.disabled"));
    EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));

    NotificationRecorder accepted({SETTINGSREFRESH_NOTIFICATION});
    state().disablePushNotifications();
    settle();
    ASSERT_EQ(accepted.records().size(), 1u);
    EXPECT_EQ(accepted.records()[0].objectAs<bool>(), false);
    EXPECT_TRUE(defaults().boolean("Settings.apns.disabled"));
    EXPECT_TRUE(backend_.device(kVendorId)->pushDisabled);
    EXPECT_EQ(requestsTo("u/unregister").back().parameters.at("apnToken"), "a1b2c3");
}

// A new launch while an edit's reply is held stores the chosen magnitude 2.9, marks the copy
// stale, and removes the "State.zoneEditUnanswered" key. An edit that was answered leaves the
// stale mark false across the next launch.
TEST_F(ZoneSyncTest, EditLeftUnansweredWhenTheAppEndedIsRepairedAtNextLaunch) {
    setZone(1, "Roma", 5.8, 100);
    state().registerDevice("a1b2c3");
    settle();
    ASSERT_FALSE(defaults().boolean("State.failureApnsWS"));

    holdRequests(true);
    state().saveZoneMinMagnitude(1, 2.9f);
    // Runs queued work without answering, so the edit's request stays out with its reply held.
    runUntilIdle();
    ASSERT_EQ(heldRequests().size(), 1u) << "the edit is out, its reply held";

    // The application ends before the reply: the backend may hold the edit, so the next
    // launch stores what the person chose and marks the whole profile to be sent again.
    AppSingleton::resetSharedForTesting(environment());
    EXPECT_EQ(defaults().floatValue("Settings.apns.magnMin"), 2.9f);
    EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
    EXPECT_FALSE(defaults().contains("State.zoneEditUnanswered"));

    holdRequests(false);
    // Opens the reply held from before the relaunch, then settles, before the answered-edit check.
    for (const auto& gate : heldRequests()) {
        gate->open();
    }
    settle();
    // An answered edit leaves nothing to repair at the launch after.
    AppSingleton::resetSharedForTesting(environment());
    // Cleared so the final reading shows whether that launch set the mark again.
    defaults().set("State.failureApnsWS", false);
    state().saveZoneMinMagnitude(1, 3.1f);
    settle();
    AppSingleton::resetSharedForTesting(environment());
    EXPECT_FALSE(defaults().boolean("State.failureApnsWS"));
}

/// A backend-first edit with what it leaves on the device and on the backend.
struct BackendFirstEdit {
    const char* name;
    std::string path;
    std::function<void(AppSingleton&)> save;
    std::string key;
    platform::core::PlistValue chosen;
    /// The backend's copy of the setting, as text.
    std::function<std::optional<std::string>(const sim::DeviceRecord&)> onBackend;
    std::string chosenOnBackend;
};

// Cases for RefusedWritesTest, whose seeding puts Milano at zones 1 and 2 and Tokyo at 3; so
// removing zone 2 leaves "Tokyo" as zone 2's place.
std::vector<BackendFirstEdit> backendFirstEdits() {
    // Builds a reader that returns nullopt when the zone or the field is absent.
    const auto zoneField = [](int zone, const char* field) {
        return [zone, field](const sim::DeviceRecord& device) -> std::optional<std::string> {
            const auto found = device.zones.find(zone);
            if (found == device.zones.end() || !found->second.contains(field)) {
                return std::nullopt;
            }
            return found->second.at(field);
        };
    };
    // The magnitude's stored value is 1.7f widened to double, which differs from the double
    // literal 1.7, so that is the value the case expects.
    return {
        {"magnitude", "u/setFilter/1", [](auto& s) { s.saveZoneMinMagnitude(1, 1.7f); },
         "Settings.apns.magnMin", static_cast<double>(1.7f), zoneField(1, "magnitude"), "1.7"},
        {"place", "u/setFilter/2",
         [](auto& s) {
             s.saveZonePlace(2, "Roma", Coordinate{41.9, 12.5});
         },
         "Settings.apns2.zoneName", "Roma", zoneField(2, "place"), "Roma"},
        {"removal", "u/setFilter/2",
         [](auto& s) { s.saveZonePlace(2, std::nullopt, std::nullopt); }, "Settings.apns2.zoneName",
         "Tokyo", zoneField(2, "place"), "Tokyo"},
        {"tone", "u/setAlertTone/sci-fi_alarm2", [](auto& s) { s.saveAlertTone("sci-fi_alarm2"); },
         "State.apns.alertTone", "sci-fi_alarm2",
         [](const sim::DeviceRecord& device) { return device.alertTone; }, "sci-fi_alarm2"},
        {"volume", "u/setCriticalAlertVolume/0.5", [](auto& s) { s.saveCriticalAlertVolume(0.5f); },
         "State.apns.criticalAlertVolume", 0.5,
         [](const sim::DeviceRecord& device) { return device.criticalAlertVolume; }, "0.5"},
        {"push off", "u/unregister", [](auto& s) { s.disablePushNotifications(); },
         "Settings.apns.disabled", true,
         [](const sim::DeviceRecord& device) {
             // Turns the flag into text so every case compares strings.
             return std::optional<std::string>(device.pushDisabled ? "off" : "on");
         },
         "off"},
    };
}

// Shows a window, seeds zones 1 to 3 and registers them so device and backend start equal, then
// clears the banner history.
class RefusedWritesTest : public ZoneSyncTest {
  protected:
    void SetUp() override {
        ZoneSyncTest::SetUp();
        showWindow(std::make_shared<platform::ui::ViewController>());
        setZone(1, "Milano", 2.9, 100);
        setZone(2, "Milano", 3.5, 100);
        setZone(3, "Tokyo", 6.0, 250);
        state().registerDevice("a1b2c3");
        settle();
        components::BannerView::reset();
    }

    /// The next launch: what the disk holds, read by a new application state.
    void relaunch() {
        platform::core::UserDefaults::resetSharedInstancesForTesting();
        AppSingleton::resetSharedForTesting(environment());
    }

    // Banners without a title appear as empty strings.
    std::vector<std::string> shownErrors() const {
        std::vector<std::string> texts;
        for (const auto& record : components::BannerView::history()) {
            texts.push_back(record.title.value_or(""));
        }
        return texts;
    }
};

// While writes are refused, each edit sends nothing, leaves its key as before and shows one
// "settingNotStoredMsg" banner. A relaunch still finds the old value, so no pending mark was kept.
TEST_F(RefusedWritesTest, EditTheDiskCannotKeepIsNotSentAndSaysSo) {
    for (const auto& c : backendFirstEdits()) {
        SCOPED_TRACE(c.name);
        components::BannerView::reset();
        const auto before = defaults().object(c.key);
        const std::size_t sent = requestsTo(c.path).size();
        {
            // File writes fail only while this object is in scope.
            RefusedFileWrites full;
            c.save(state());
            settle();
        }
        EXPECT_EQ(requestsTo(c.path).size(), sent) << "nothing the device could not keep left";
        EXPECT_EQ(defaults().object(c.key), before);
        EXPECT_EQ(shownErrors(),
                  std::vector<std::string>{platform::core::localized("settingNotStoredMsg")});
        relaunch();
        EXPECT_EQ(defaults().object(c.key), before) << "no edit stored from a mark never kept";
    }
}

// The request goes out first, and the disk refuses only when the reply arrives. The first banner
// is "settingKeptOnServerOnlyMsg" and the state shows the chosen value. The next launch stores it
// and marks the copy stale, registration clears the mark, and a further launch changes nothing.
TEST_F(RefusedWritesTest, EditTheBackendTookButTheDiskRefusedIsStoredAtNextLaunch) {
    for (const auto& c : backendFirstEdits()) {
        SCOPED_TRACE(c.name);
        components::BannerView::reset();
        holdRequests(true);
        c.save(state());
        runUntilIdle();
        ASSERT_EQ(heldRequests().size(), 1u);
        {
            RefusedFileWrites full;
            holdRequests(false);
            heldRequests().front()->open();
            settle();
            // A removal's moves that follow cannot be kept either, and say so too.
            const auto shown = shownErrors();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front(), platform::core::localized("settingKeptOnServerOnlyMsg"));
            EXPECT_EQ(defaults().object(c.key), c.chosen) << "the screen shows the new value";
        }

        // Space again: the launch stores the edit, and the registration it asks for leaves
        // the backend and the device with the same value.
        relaunch();
        EXPECT_EQ(defaults().object(c.key), c.chosen);
        EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
        state().registerDevice("a1b2c3");
        settle();
        EXPECT_FALSE(defaults().boolean("State.failureApnsWS"));
        EXPECT_EQ(c.onBackend(*backend_.device(kVendorId)), c.chosenOnBackend);
        relaunch();
        EXPECT_EQ(defaults().object(c.key), c.chosen) << "stored once, not again";

        // Back as it was for the next case.
        defaults().set("Settings.apns.disabled", false);
        setZone(1, "Milano", 2.9, 100);
        setZone(2, "Milano", 3.5, 100);
        setZone(3, "Tokyo", 6.0, 250);
        state().registerDevice("a1b2c3");
        settle();
    }
}

}  // namespace
}  // namespace riri
