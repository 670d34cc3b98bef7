// The alert-tone row and picker: marks, saves against the backend stand-in, previews.

#include <gtest/gtest.h>

#include <algorithm>

#include "alerts/alert_tones_table_vc.hpp"
#include "alerts/apns_alert_tones_cell.hpp"
#include "model/constants.hpp"
#include "platform/components/audio_session.hpp"
#include "platform/components/sound_output.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/ui/table_view.hpp"
#include "tests/alerts/alerts_fixture.hpp"

namespace riri {
namespace {

namespace components = platform::components;
namespace ui = platform::ui;
using testing::AlertsTest;

// Directory prefix for the preview files; play and stop below build the exact player log entries
// from it, so the log must name each tone by its full path with the ".caf" extension.
const std::string kSounds = std::string(RIRI_RESOURCES) + "/sounds/";

// Each test starts with a loaded picker whose loading work has been drained, with sound output off
// and the player log empty, so log comparisons see only that test's previews.
class AlertTonesTest : public AlertsTest {
  protected:
    void SetUp() override {
        AlertsTest::SetUp();
        // Sound output is turned off, and the tests check the AudioPlayer log and the audio
        // session instead.
        components::SoundOutput::setEnabled(false);
        components::AudioPlayer::clearLog();
        picker = std::make_shared<AlertTonesTableVC>();
        picker->loadViewIfNeeded();
        runUntilIdle();
    }
    void TearDown() override {
        // The picker is destroyed before the log is cleared, so the stop its destruction logs for
        // a running preview does not reach the next test; resetting the session leaves the next
        // test with an inactive one.
        picker.reset();
        components::AudioPlayer::clearLog();
        components::AudioSession::shared().reset();
        AlertsTest::TearDown();
    }

    /// The tones whose rows carry the checkmark.
    std::vector<std::string> checked() {
        std::vector<std::string> tones;
        auto table = picker->tableView();
        // Builds every row of section 0 in toneOrder through cellForRow and takes the tone name
        // from the reuse identifier of each checkmarked cell; an empty result means no row matches
        // the stored tone.
        for (std::size_t row = 0; row < AlertTonesTableVC::toneOrder().size(); ++row) {
            auto cell = picker->cellForRow(*table, {0, row});
            if (cell->accessoryType() == ui::TableViewCellAccessoryType::checkmark) {
                tones.push_back(*cell->reuseIdentifier());
            }
        }
        return tones;
    }

    void pick(const std::string& tone) {
        const auto& order = AlertTonesTableVC::toneOrder();
        // Row index of the tone in toneOrder; a tone that is not listed yields order.size(), one
        // past the last row, so callers must pass a listed tone.
        const auto row =
            static_cast<std::size_t>(std::find(order.begin(), order.end(), tone) - order.begin());
        // Tapping through the table view runs the same selection path as a user tap, which both
        // starts the preview and starts the save.
        picker->tableView()->tapRow({0, row});
    }

    /// The tone requests the stand-in received.
    std::size_t toneRequests() {
        const std::string prefix = apiPath("u/setAlertTone/");
        std::size_t count = 0;
        for (const auto& request : backend_.requests()) {
            // rfind with position 0 is a starts-with test, so requests for every tone are counted,
            // whichever tone they name.
            count += request.path.rfind(prefix, 0) == 0 ? 1u : 0u;
        }
        return count;
    }

    // For example, play("silent") gives "play " followed by RIRI_RESOURCES, "/sounds/silent.caf".
    static std::string play(const std::string& tone) { return "play " + kSounds + tone + ".caf"; }
    static std::string stop(const std::string& tone) { return "stop " + kSounds + tone + ".caf"; }

    std::shared_ptr<AlertTonesTableVC> picker;
};

TEST_F(AlertTonesTest, PickingSavesWithTheBackendAndPreviewsAtOnce) {
    EXPECT_EQ(checked(), std::vector<std::string>{"w-e_style"});
    auto first = picker->cellForRow(*picker->tableView(), {0, 0});
    EXPECT_EQ(first->textLabel()->text(), platform::core::localized("Default"));

    pick("dingaling");
    // The preview is logged right at the tap, before settle, and it switches the shared audio
    // session to the "playback" category and makes it active.
    EXPECT_EQ(components::AudioPlayer::log(), std::vector<std::string>{play("dingaling")});
    EXPECT_EQ(components::AudioSession::shared().category(), "playback");
    EXPECT_TRUE(components::AudioSession::shared().isActive());
    // Only after the request completes do the defaults, the backend_ device record and the
    // checkmark all show the new tone.
    settle();
    EXPECT_EQ(requestsTo("u/setAlertTone/dingaling").size(), 1u);
    EXPECT_EQ(defaults().string("State.apns.alertTone"), "dingaling");
    EXPECT_EQ(backend_.device(kVendorId)->alertTone, "dingaling");
    EXPECT_EQ(checked(), std::vector<std::string>{"dingaling"});

    // The tone already chosen: no request, the preview still plays (from the start).
    pick("dingaling");
    settle();
    // The total is still one, from the first pick.
    EXPECT_EQ(toneRequests(), 1u);
    // Silent: saved, and nothing played, so the preview under way plays on.
    pick("silent");
    settle();
    EXPECT_EQ(toneRequests(), 2u);
    EXPECT_EQ(defaults().string("State.apns.alertTone"), "silent");
    // The repeated pick of "dingaling" logged a stop and a fresh play; "silent" logged nothing.
    EXPECT_EQ(components::AudioPlayer::log(),
              (std::vector<std::string>{play("dingaling"), stop("dingaling"), play("dingaling")}));
    EXPECT_TRUE(picker->player->isPlaying());
}

TEST_F(AlertTonesTest, ANewPreviewCutsTheOldOneOff) {
    pick("fire_house_alarm");
    pick("sci-fi_alarm2");
    // The old preview is stopped before the new one plays, with no settle needed between the taps.
    EXPECT_EQ(components::AudioPlayer::log(),
              (std::vector<std::string>{play("fire_house_alarm"), stop("fire_house_alarm"),
                                        play("sci-fi_alarm2")}));
    picker.reset();
    EXPECT_EQ(components::AudioPlayer::log().back(), stop("sci-fi_alarm2"))
        << "closing the picker stops its preview";
    EXPECT_FALSE(components::AudioSession::shared().isActive());
}

TEST_F(AlertTonesTest, RefusedOrUnregisteredTheMarkStays) {
    // Only requests for "dingaling" fail with status 500; the mark stays on the old tone and the
    // failure flag is stored.
    backend_.scriptFault(apiPath("u/setAlertTone/dingaling"), sim::Fault::withStatus(500));
    pick("dingaling");
    settle();
    EXPECT_EQ(checked(), std::vector<std::string>{"w-e_style"});
    EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));

    defaults().remove("State.deviceToken");
    pick("dingaling");
    settle();
    EXPECT_EQ(checked(), std::vector<std::string>{"w-e_style"});
    // The failed request of the first pick is still counted, so the count of one means that the
    // second pick sent nothing.
    EXPECT_EQ(toneRequests(), 1u) << "no token: nothing sent";
    EXPECT_EQ(components::AudioPlayer::log().back(), play("dingaling"));
}

TEST_F(AlertTonesTest, HeadersFootersAndAnUnknownStoredTone) {
    auto table = picker->tableView();
    EXPECT_EQ(picker->titleForHeader(*table, 0), platform::core::localized("Alert Tones"));
    EXPECT_EQ(picker->titleForHeader(*table, 1),
              platform::core::localized("Critical Alerts volume"));
    EXPECT_FALSE(picker->titleForFooter(*table, 0));
    // Only section 1, the Critical Alerts volume section, has a footer.
    EXPECT_TRUE(picker->titleForFooter(*table, 1));

    // A stored tone that no row lists: no row is marked, and the row shows an empty detail.
    defaults().set("State.apns.alertTone", "bagpipes");
    EXPECT_TRUE(checked().empty());
    auto row = APNSAlertTonesCell::make(AppSingleton::shared().defaults);
    runUntilIdle();
    EXPECT_EQ(row->detailLabel->text(), "");
}

TEST_F(AlertTonesTest, TheRowNamesTheToneAndGreysOutWithPushOff) {
    // make reads the given defaults; runUntilIdle lets the row fill in its labels before they are
    // read.
    auto row = APNSAlertTonesCell::make(AppSingleton::shared().defaults);
    runUntilIdle();
    EXPECT_EQ(row->titleLabel->text(), platform::core::localized("Alert Tones"));
    EXPECT_EQ(row->detailLabel->text(), platform::core::localized("Default"));
    EXPECT_EQ(colorName(row->detailLabel->textColor()), "label");

    struct Case {
        const char* name;
        std::any object;
        bool storedDisabled;
        bool allowed;
        const char* colour;
    };
    // The cases run in order on the same row: each one stores the disabled flag, sets the
    // notification permission, then posts its notification with its object, and both labels must
    // take the case's colour. The first case greys the row out although nothing stored is off, so
    // that notification goes by its object. A refresh with the permission denied greys the row out
    // as well.
    const Case cases[] = {
        // The switch announces off before anything is stored.
        {APNSONOFF_NOTIFICATION, false, false, true, "labelDisabled"},
        {APNSONOFF_NOTIFICATION, true, false, true, "label"},
        // Back in the application the stored flag counts, whatever the object says.
        {platform::core::kApplicationDidBecomeActiveNotification, true, true, true,
         "labelDisabled"},
        {SETTINGSREFRESH_NOTIFICATION, {}, false, false, "labelDisabled"},
        {SETTINGSREFRESH_NOTIFICATION, {}, false, true, "label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().set("Settings.apns.disabled", c.storedDisabled);
        permissions().setStatus(components::Permission::notifications,
                                c.allowed ? components::PermissionStatus::authorized
                                          : components::PermissionStatus::denied);
        state().nc.post(c.name, c.object);
        runUntilIdle();
        EXPECT_EQ(colorName(row->titleLabel->textColor()), c.colour);
        EXPECT_EQ(colorName(row->detailLabel->textColor()), c.colour);
    }
}

}  // namespace
}  // namespace riri
