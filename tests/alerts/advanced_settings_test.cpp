// The advanced settings: minor events, units, the push test, the tone row and the voice button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "alerts/advanced_settings_vc.hpp"
#include "alerts/alert_tones_table_vc.hpp"
#include "alerts/base_cell.hpp"
#include "app/riridodori_singleton.hpp"
#include "model/app_group.hpp"
#include "model/constants.hpp"
#include "model/intents/recent_events_in_nation_query.hpp"
#include "platform/components/toast.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/window.hpp"
#include "tests/alerts/alerts_fixture.hpp"
#include "tests/support/notification_recorder.hpp"

namespace riri {
namespace {

namespace components = platform::components;
namespace core = platform::core;
namespace ui = platform::ui;
using testing::AlertsTest;

// Each test starts with the app group's GPS state set to the United States, on an
// advanced-settings screen inside a navigation controller shown in a window, with pending work run
// to idle.
class AdvancedSettingsTest : public AlertsTest {
  protected:
    void SetUp() override {
        AlertsTest::SetUp();
        registerAdvancedSettingsScreens();
        auto group = suite();
        group->set("State.gps.cc", std::string("US"));
        group->set("State.gps.countryName", std::string("United States"));
        screen = std::make_shared<AdvancedSettingsVC>();
        navigation = ui::NavigationController::create(screen);
        window = showWindow(navigation);
        runUntilIdle();
    }
    // The recorded voice shortcuts are cleared so that the next test starts with none. The window
    // is released before the controllers it shows.
    void TearDown() override {
        components::AddVoiceShortcutViewController::reset();
        window.reset();
        navigation.reset();
        screen.reset();
        AlertsTest::TearDown();
    }

    // The app group's defaults, where the units and GPS state are read from.
    static std::shared_ptr<core::UserDefaults> suite() {
        return core::UserDefaults::suite(appGroupSuiteName);
    }
    std::shared_ptr<ui::TableViewCell> row(std::size_t section, std::size_t row) {
        // Asks the controller for the cell directly, without going through the table's visible
        // rows.
        return screen->cellForRow(*screen->tableView(), {section, row});
    }
    void tapRow(std::size_t section, std::size_t row) {
        screen->tableView()->tapRow({section, row});
        // Runs pending work after the tap, so that any segue or presentation it starts has
        // finished.
        runUntilIdle();
    }

    std::shared_ptr<AdvancedSettingsVC> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

/// The contrast ratio of two colours, by their relative luminance.
double contrast(const platform::graphics::Color& a, const platform::graphics::Color& b) {
    // Linearises an sRGB channel: at or below 0.03928 it is divided by 12.92, above it follows the
    // 2.4 power curve.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const platform::graphics::Color& colour) {
        const auto c = colour.resolved();
        return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger luminance goes on top, so the order of the two colours does not matter; white on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(AdvancedSettingsTest, TheBackButtonStandsOutFromTheBarOnEveryDevice) {
    // Each idiom gets its own screen and window, so the appearance is built fresh for that idiom.
    for (const auto idiom : {core::DeviceIdiom::phone, core::DeviceIdiom::tablet}) {
        SCOPED_TRACE(idiom == core::DeviceIdiom::phone ? "phone" : "tablet");
        useIdiom(idiom);
        auto page = std::make_shared<AdvancedSettingsVC>();
        auto pages = ui::NavigationController::create(page);
        auto shown = showWindow(pages);
        runUntilIdle();
        const auto& background = page->navigationItem().standardAppearance->backgroundColor;
        const auto& tint = pages->navigationBar()->tintColor();
        ASSERT_TRUE(background);
        // The bar's background must reach a 3:1 contrast with the tint, and the title must use
        // that same tint.
        EXPECT_GE(contrast(*background, tint), 3.0);
        EXPECT_EQ(page->navigationItem().standardAppearance->titleTextAttributes.foregroundColor,
                  tint);
    }
}

TEST_F(AdvancedSettingsTest, MinorEventsSwitchTheFeedAndReloadTheLists) {
    testing::NotificationRecorder reloads({FORCERELOAD_NOTIFICATION});
    EXPECT_FALSE(screen->minorEventsSwitch->isOn());
    // Switching on selects the world0.json feed and switching off returns to world.json; each tap
    // posts one reload, giving two in all.
    screen->minorEventsSwitch->tap();
    EXPECT_TRUE(defaults().boolean("State.events.zeromag"));
    EXPECT_EQ(RiridodoriSingleton::worldStore()->datafile(), "world0.json");
    screen->minorEventsSwitch->tap();
    EXPECT_FALSE(defaults().boolean("State.events.zeromag"));
    EXPECT_EQ(RiridodoriSingleton::worldStore()->datafile(), "world.json");
    EXPECT_EQ(reloads.records().size(), 2u);
}

TEST_F(AdvancedSettingsTest, UnitsGoToTheAppGroupAndShowBack) {
    struct Case {
        std::size_t segment;
        std::optional<std::string> stored;
    };
    // Segment 2 stores metric, 1 stores imperial, and 0 removes the key.
    const Case cases[] = {{2, "metric"}, {1, "imperial"}, {0, std::nullopt}};
    for (const auto& c : cases) {
        screen->preferredUnits->tapSegment(c.segment);
        EXPECT_EQ(suite()->string("State.units"), c.stored) << c.segment;
    }
    // An unknown stored value is shown as segment 0 once the settings-refresh notification is
    // handled.
    suite()->set("State.units", std::string("furlongs"));
    state().nc.post(SETTINGSREFRESH_NOTIFICATION);
    runUntilIdle();
    EXPECT_EQ(screen->preferredUnits->selectedSegmentIndex(), 0);
    suite()->set("State.units", std::string("imperial"));
    // A direct refresh also reads the stored value, so imperial selects segment 1.
    screen->refresh();
    runUntilIdle();
    EXPECT_EQ(screen->preferredUnits->selectedSegmentIndex(), 1);
}

TEST_F(AdvancedSettingsTest, TheControlsFollowTheirRowsWidthWhenThePhoneTurns) {
    // What stands at a row's trailing end keeps its distance to the safe area's side, and the
    // voice button spans its row, as the tone row does.
    auto margins = [&] {
        std::vector<double> found;
        const auto safe = window->safeAreaInsets();
        const double right = window->bounds().width() - safe.right;
        auto inWindow = [&](const ui::View& part, ui::IndexPath row) {
            // On the phone's side the lower rows wait below the fold.
            screen->tableView()->scrollToRow(row, ui::TableViewScrollPosition::middle, false);
            window->layoutIfNeeded();
            return part.drawnRectInWindow(part.bounds());
        };
        found.push_back(right - inWindow(*screen->minorEventsSwitch, {1, 0}).maxX());
        found.push_back(right - inWindow(*screen->preferredUnits, {1, 1}).maxX());
        const auto voice = inWindow(*screen->siriShortcutButton, {3, 0});
        found.push_back(right - voice.maxX());
        found.push_back(voice.minX() - safe.left);
        return found;
    };
    const auto upright = margins();
    // Turning the device must succeed and give a window 844 points wide before the distances are
    // compared.
    ASSERT_TRUE(window->turnDevice(ui::DeviceTurn::left));
    ASSERT_EQ(window->bounds().width(), 844);
    const auto turned = margins();
    const char* const parts[] = {"the minor-events switch", "the units", "the voice button's end",
                                 "the voice button's start"};
    for (std::size_t i = 0; i < upright.size(); ++i) {
        // Each distance may move by at most half a point after the turn.
        EXPECT_NEAR(turned[i], upright[i], 0.5) << parts[i];
    }
}

TEST_F(AdvancedSettingsTest, PushTestAndToneRowFollowThePushState) {
    auto table = screen->tableView();
    // With push on, section 0 has no footer and the push-test row takes taps.
    EXPECT_FALSE(screen->titleForFooter(*table, 0));
    EXPECT_TRUE(row(0, 1)->isUserInteractionEnabled());

    // Disabling push in the app's own settings disables the push-test row, greys its title and
    // explains this in the footer.
    defaults().set("Settings.apns.disabled", true);
    auto test = std::dynamic_pointer_cast<BaseCell>(row(0, 1));
    ASSERT_TRUE(test);
    EXPECT_FALSE(test->isUserInteractionEnabled());
    auto title = test->customCellTitle.lock();
    ASSERT_TRUE(title);
    EXPECT_EQ(colorName(title->textColor()), "labelDisabled");
    EXPECT_EQ(screen->titleForFooter(*table, 0),
              core::localized("Notification feature disabled in app settings, go back and "
                              "enable it"));
    tapRow(2, 0);
    // The tone row does not open its picker while push is off.
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "no tone picker with push off";

    permissions().setStatus(components::Permission::notifications,
                            components::PermissionStatus::denied);
    // With system permission also denied, the footer speaks of permission not being granted
    // instead.
    EXPECT_NE(screen->titleForFooter(*table, 0).value_or("").find("not granted"), std::string::npos)
        << "the system's refusal comes first";

    permissions().setStatus(components::Permission::notifications,
                            components::PermissionStatus::authorized);
    defaults().set("Settings.apns.disabled", false);
    tapRow(2, 0);
    // With permission granted and push on again, tapping the tone row pushes the tone picker.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<AlertTonesTableVC>(navigation->topViewController()));
}

TEST_F(AdvancedSettingsTest, PushTestAsksThenSendsAndReports) {
    tapRow(0, 1);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    // Cancelling the confirmation alert sends no test request.
    alert->tapAction(core::localized("cancelMessage"));
    settle();
    EXPECT_TRUE(requestsTo("u/testNotification").empty());

    tapRow(0, 1);
    alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    alert->tapAction(core::localized("Proceed"));
    settle();
    // Proceeding sends one request and leaves a toast reporting the test notifications.
    EXPECT_EQ(requestsTo("u/testNotification").size(), 1u);
    const auto toasts = components::Toast::history();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().message,
              core::localized("3 test notifications have been sent to your device"));
}

TEST_F(AdvancedSettingsTest, VoiceButtonAsksForTheDevicesCountryInItsAppearance) {
    ASSERT_TRUE(screen->siriShortcutButton);
    // Held: a change of appearance makes a new button, and the old one's shortcut goes with it.
    const auto shortcut = screen->siriShortcutButton->shortcut();
    const auto* intent = dynamic_cast<const RecentEventsInNationQuery*>(shortcut.get());
    ASSERT_TRUE(intent);
    // The phrase is built from two localized pieces around the country name stored in the app
    // group, with "the" placed before it.
    EXPECT_EQ(intent->suggestedInvocationPhrase(),
              core::localized("What are the latest earthquakes in") + " the United States" +
                  core::localized("?"));
    EXPECT_EQ(intent->territoryCode(), "US");
    EXPECT_EQ(intent->countryLocalizedName(), "the United States");
    EXPECT_EQ(screen->siriShortcutButton->style(), components::VoiceShortcutButtonStyle::white);

    // Switching the window to the dark style turns the button black, with a single button left in
    // its container.
    window->setUserInterfaceStyle(platform::graphics::UserInterfaceStyle::dark);
    EXPECT_EQ(screen->siriShortcutButton->style(), components::VoiceShortcutButtonStyle::black);
    EXPECT_EQ(screen->siriButtonView->subviews().size(), 1u) << "one button at a time";

    screen->siriShortcutButton->tap();
    auto sheet = std::dynamic_pointer_cast<components::AddVoiceShortcutViewController>(
        screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::formSheet);
    // Adding from the form sheet dismisses it and records exactly the suggested phrase.
    sheet->userAdd();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(components::AddVoiceShortcutViewController::added(),
              std::vector<std::string>{*intent->suggestedInvocationPhrase()});
}

TEST_F(AdvancedSettingsTest, AnAddedVoiceShortcutCanBeEditedAndDeleted) {
    auto button = screen->siriShortcutButton;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "Add to Siri");
    button->tap();
    auto add = std::dynamic_pointer_cast<components::AddVoiceShortcutViewController>(
        screen->presentedViewController());
    ASSERT_TRUE(add);
    // After an add, the button's title changes to show the shortcut exists.
    add->userAdd("quakes at home");
    EXPECT_EQ(button->title(), "Added to Siri");

    // Once added, the button opens the edit sheet: a new phrase replaces the old one.
    const auto editSheet = [&] {
        button->tap();
        auto edit = std::dynamic_pointer_cast<components::EditVoiceShortcutViewController>(
            screen->presentedViewController());
        EXPECT_TRUE(edit);
        if (edit) {
            EXPECT_EQ(edit->modalPresentationStyle(), ui::ModalPresentationStyle::formSheet);
        }
        return edit;
    };
    auto edit = editSheet();
    ASSERT_TRUE(edit);
    // An update replaces the recorded phrase rather than adding a second one.
    edit->userUpdate("latest quakes");
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(components::AddVoiceShortcutViewController::added(),
              std::vector<std::string>{"latest quakes"});

    // Cancelling changes nothing; deleting removes it and the button offers to add again.
    edit = editSheet();
    ASSERT_TRUE(edit);
    edit->userCancel();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(components::AddVoiceShortcutViewController::added().size(), 1u);
    edit = editSheet();
    ASSERT_TRUE(edit);
    // Deleting empties the record and resets the title, and the next tap presents the add sheet
    // again instead of the edit sheet.
    edit->userDelete();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(components::AddVoiceShortcutViewController::added().empty());
    EXPECT_EQ(button->title(), "Add to Siri");
    button->tap();
    EXPECT_TRUE(std::dynamic_pointer_cast<components::AddVoiceShortcutViewController>(
        screen->presentedViewController()));
}

}  // namespace
}  // namespace riri
