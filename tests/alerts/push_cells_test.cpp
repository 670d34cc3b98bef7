/*
 * Tests the push on/off cell and the critical-alert volume cell against the fixture's simulated
 * defaults, permission store and backend. In each fixture, cell() builds a cell for the
 * application zone and then runs the loop until idle, so the cell's first reads of the permission
 * and the stored values are done before any check. The switch tests check three things: the cell's
 * look follows the notification permission, switching off is announced at once but stored only
 * after the backend answers, and a missing device token sends the switch back. The volume tests
 * drag the slider, wait out the debounce, and check what is sent and what is stored.
 */
#include <gtest/gtest.h>

#include "alerts/apns_cell.hpp"
#include "alerts/apns_critical_volume_cell.hpp"
#include "model/constants.hpp"
#include "platform/core/app_notifications.hpp"
#include "tests/alerts/alerts_fixture.hpp"
#include "tests/support/notification_recorder.hpp"

namespace riri {
namespace {

namespace components = platform::components;
using testing::AlertsTest;
using testing::NotificationRecorder;

class PushSwitchTest : public AlertsTest {
  protected:
    std::shared_ptr<APNSCell> cell() {
        auto made = APNSCell::make(ZoneOperations::application());
        runUntilIdle();
        return made;
    }
};

TEST_F(PushSwitchTest, LookFollowsTheNotificationPermission) {
    struct Case {
        components::PermissionStatus permission;
        bool enabled;
        bool disabledAfter;
    };
    const Case cases[] = {
        {components::PermissionStatus::authorized, true, false},
        {components::PermissionStatus::notDetermined, false, false},  // setting unchanged
        {components::PermissionStatus::denied, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.permission));
        // Removing the key first stops one case's stored disabled flag from carrying over into the
        // next case, so only the permission decides the result.
        defaults().remove("Settings.apns.disabled");
        permissions().setStatus(components::Permission::notifications, c.permission);
        auto row = cell();
        EXPECT_EQ(row->onOffSwitch->isEnabled(), c.enabled);
        EXPECT_EQ(defaults().boolean("Settings.apns.disabled"), c.disabledAfter);
        // The switch is on exactly when the setting was not written as disabled. For notDetermined
        // the switch stays on even though it is greyed out.
        EXPECT_EQ(row->onOffSwitch->isOn(), !c.disabledAfter);
        EXPECT_EQ(colorName(row->titleLabel->textColor()), c.enabled ? "label" : "labelDisabled");
    }
}

TEST_F(PushSwitchTest, DenyingInTheSystemSettingsTurnsPushOffOnReturn) {
    auto row = cell();
    ASSERT_TRUE(row->onOffSwitch->isEnabled());
    permissions().setStatus(components::Permission::notifications,
                            components::PermissionStatus::denied);
    // Posting become-active makes the cell read the permission again. runUntilIdle lets that read
    // and the write that follows from it finish.
    state().nc.post(platform::core::kApplicationDidBecomeActiveNotification);
    runUntilIdle();
    EXPECT_FALSE(row->onOffSwitch->isEnabled());
    EXPECT_FALSE(row->onOffSwitch->isOn());
    EXPECT_TRUE(defaults().boolean("Settings.apns.disabled"));
}

TEST_F(PushSwitchTest, SwitchingOffAnnouncesAtOnceAndStoresOnlyAfterTheBackend) {
    auto row = cell();
    NotificationRecorder recorder({APNSONOFF_NOTIFICATION});
    // Only the first tap runs into the scripted 500 on unregister; the later tap's success shows
    // the fault is used once.
    backend_.scriptFault(apiPath("u/unregister"), sim::Fault::withStatus(500));
    row->onOffSwitch->tap();
    // The announcement is sent in step with the tap. It is counted before settle() runs the
    // backend request, and its object is false.
    ASSERT_EQ(recorder.records().size(), 1u);
    EXPECT_EQ(recorder.records()[0].objectAs<bool>(), false);
    EXPECT_FALSE(defaults().boolean("Settings.apns.disabled"));
    settle();
    // Refused: the switch returns to on.
    EXPECT_TRUE(row->onOffSwitch->isOn());
    EXPECT_FALSE(defaults().boolean("Settings.apns.disabled"));

    row->onOffSwitch->tap();
    settle();
    // The unregister request carries the device token held in the fixture's state.
    EXPECT_EQ(requestsTo("u/unregister").back().parameters.at("apnToken"), "a1b2c3");
    EXPECT_TRUE(defaults().boolean("Settings.apns.disabled"));
    EXPECT_FALSE(row->onOffSwitch->isOn());
    EXPECT_TRUE(backend_.device(kVendorId)->pushDisabled);

    // On again: the stored switch is cleared and the authorization is asked for.
    row->onOffSwitch->tap();
    settle();
    EXPECT_FALSE(defaults().boolean("Settings.apns.disabled"));
    // Turning the switch back on sets State.failureApnsWS and sends one notification authorization
    // request with the critical-alert option set.
    EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
    EXPECT_EQ(permissions().notificationRequestOptions(),
              std::vector<unsigned>{kAuthorizationWithCriticalAlerts});
}

TEST_F(PushSwitchTest, WithoutTokenTheSwitchReturnsToTheStoredState) {
    // With no stored device token, a tap sends nothing. The switch goes back to on, and the
    // disabled key is never created, not even as false.
    defaults().remove("State.deviceToken");
    auto row = cell();
    row->onOffSwitch->tap();
    settle();
    EXPECT_TRUE(backend_.requests().empty());
    EXPECT_TRUE(row->onOffSwitch->isOn());
    EXPECT_FALSE(defaults().contains("Settings.apns.disabled"));
}

class VolumeCellTest : public AlertsTest {
  protected:
    std::shared_ptr<APNSCriticalVolumeCell> cell() {
        auto made = APNSCriticalVolumeCell::make(ZoneOperations::application());
        runUntilIdle();
        return made;
    }
    // Performs one full user gesture. It drags through the steps, lets the slider callbacks run,
    // moves the clock past the debounce so the pending send fires, and then settles the backend
    // reply.
    void rest(APNSCriticalVolumeCell& row, std::vector<float> steps) {
        row.volumeSlider->userDrag(steps);
        runUntilIdle();
        advance(APNSCriticalVolumeCell::kVolumeDebounce);
        settle();
    }
};

TEST_F(VolumeCellTest, StoredVolumeIsShownInSteps) {
    // The slider holds tenths, so a value of 2.0 shows as 20%. A missing or zero stored volume
    // shows the 20% minimum; 0.5 shows as 50%.
    const std::pair<std::optional<double>, const char*> cases[] = {{std::nullopt, "Volume: 20%"},
                                                                   {0.0, "Volume: 20%"},
                                                                   {0.5, "Volume: 50%"},
                                                                   {1.0, "Volume: 100%"}};
    for (const auto& [stored, title] : cases) {
        SCOPED_TRACE(title);
        if (stored) {
            defaults().set("State.apns.criticalAlertVolume", *stored);
        } else {
            defaults().remove("State.apns.criticalAlertVolume");
        }
        auto row = cell();
        EXPECT_EQ(row->titleLabel->text(), title);
        // substr(8) cuts off the eight-character "Volume: " prefix, leaving only the percentage as
        // the accessibility value.
        EXPECT_EQ(row->volumeSlider->accessibilityValue(), std::string(title).substr(8));
    }
    // A stored string is not a number, so the cell treats it as no stored volume and the slider
    // falls back to 2.0.
    defaults().set("State.apns.criticalAlertVolume", "loud");  // wrong kind: none stored
    EXPECT_FLOAT_EQ(cell()->volumeSlider->value(), 2.0f);
}

TEST_F(VolumeCellTest, DraggingSendsTheRestingStepOnce) {
    auto row = cell();
    platform::ui::SideEffects::shared().clear();
    // The eight drag positions fall on six distinct steps. A haptic fires only when the step
    // changes, not for each position.
    row->volumeSlider->userDrag({2.0f, 2.6f, 3.2f, 4.0f, 5.1f, 5.9f, 6.5f, 7.0f});
    runUntilIdle();
    EXPECT_EQ(selectionHaptics(), 6u);  // 20, 30, 40, 50, 60, 70
    EXPECT_EQ(row->titleLabel->text(), "Volume: 70%");
    advance(APNSCriticalVolumeCell::kVolumeDebounce);
    settle();
    // Only the step where the slider comes to rest reaches the backend, and only once. The stored
    // value is the float 0.7 widened to double, which is why the test compares against
    // static_cast<double>(0.7f) rather than 0.7.
    EXPECT_EQ(backend_.requests().size(), 1u);
    EXPECT_EQ(requestsTo("u/setCriticalAlertVolume/0.7").size(), 1u);
    EXPECT_EQ(defaults().doubleValue("State.apns.criticalAlertVolume"), static_cast<double>(0.7f));

    // 7.2 falls on the 70% step, which the backend has already acknowledged, so the debounce ends
    // without a request.
    rest(*row, {7.2f});  // the value the backend has: nothing sent
    EXPECT_EQ(backend_.requests().size(), 1u);
}

TEST_F(VolumeCellTest, ZeroPercentIsSentAsTheLowestAudibleVolume) {
    auto row = cell();
    // Resting at 0% stores 0.0 locally but sends 0.2 to the backend. The label and the slider
    // clamp to the 20% minimum.
    rest(*row, {0.0f});
    EXPECT_EQ(requestsTo("u/setCriticalAlertVolume/0.2").size(), 1u);
    EXPECT_EQ(defaults().doubleValue("State.apns.criticalAlertVolume"), 0.0);
    EXPECT_EQ(row->titleLabel->text(), "Volume: 20%");
    EXPECT_FLOAT_EQ(row->volumeSlider->value(), 2.0f);
}

TEST_F(VolumeCellTest, RefusedOrUnregisteredVolumeCanBeSentAgain) {
    defaults().set("State.apns.criticalAlertVolume", 0.5);
    auto row = cell();
    // drop() makes the 0.9 request fail with no answer. The label and the stored value stay at
    // 50%, and because 0.9 was never acknowledged, resting on the same step sends it again.
    backend_.scriptFault(apiPath("u/setCriticalAlertVolume/0.9"), sim::Fault::drop());
    rest(*row, {9.0f});
    EXPECT_EQ(row->titleLabel->text(), "Volume: 50%");
    EXPECT_EQ(defaults().doubleValue("State.apns.criticalAlertVolume"), 0.5);
    rest(*row, {9.0f});
    EXPECT_EQ(requestsTo("u/setCriticalAlertVolume/0.9").size(), 2u);
    EXPECT_EQ(defaults().doubleValue("State.apns.criticalAlertVolume"), static_cast<double>(0.9f));

    // Without a device token, a rest asks for authorization instead of calling the backend. Each
    // of the two rests asks again, and the request count stays at the earlier two.
    defaults().remove("State.deviceToken");
    rest(*row, {3.0f});
    rest(*row, {3.0f});
    EXPECT_EQ(permissions().notificationRequestOptions(),
              std::vector<unsigned>(2, kAuthorizationWithCriticalAlerts));
    EXPECT_EQ(backend_.requests().size(), 2u);
}

}  // namespace
}  // namespace riri
