/*
 * Tests the alerts settings screen through its table data-source and delegate methods. It covers
 * zone row counts and heights, and footers, selection and swipe actions for each permission and
 * switch state. It also covers zone deletion and the about and support page addresses. Each call
 * to open() builds a fresh settings controller inside a navigation controller and a window, runs
 * until idle, and dismisses any presented primer so that only the table is inspected. Zone removal
 * is checked both when the backend refuses and when it accepts, and the stored region memory must
 * change only after the backend accepts.
 */
#include <gtest/gtest.h>

#include "alerts/apns_zone_cells.hpp"
#include "alerts/settings_view_controller.hpp"
#include "app/web_view_controller.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/window.hpp"
#include "tests/alerts/alerts_fixture.hpp"

namespace riri {
namespace {

namespace components = platform::components;
namespace ui = platform::ui;
using platform::location::Coordinate;
using testing::AlertsTest;
using testing::kPushUsableCases;

class SettingsScreenTest : public AlertsTest {
  protected:
    void SetUp() override {
        AlertsTest::SetUp();
        registerSettingsScreens();
    }

    std::shared_ptr<SettingsViewController> open() {
        settings_ = std::make_shared<SettingsViewController>();
        navigation_ = ui::NavigationController::create(settings_);
        window_ = showWindow(navigation_);
        runUntilIdle();
        // The permission primer may have come up over the window: it is not the subject.
        if (window_->rootViewController()->presentedViewController()) {
            window_->rootViewController()->dismiss(false);
        }
        return settings_;
    }

    ui::TableView& table() { return *settings_->tableView(); }

    std::shared_ptr<SettingsViewController> settings_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(SettingsScreenTest, ZoneRowsAppearOneAfterTheOther) {
    struct Case {
        std::vector<std::int64_t> named;
        std::size_t rows;
    };
    // The row count is one leading row, plus each zone named in a run starting from zone 1, plus
    // one unset row, with at most four zone rows. So {1,3} gives 3, because zone 3 is past the
    // unnamed zone 2, and {1,2,3,4} gives 5.
    const Case cases[] = {{{}, 2}, {{1}, 3}, {{1, 3}, 3}, {{1, 2}, 4}, {{1, 2, 3, 4}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        nameOnlyZones(c.named);
        open();
        EXPECT_EQ(settings_->numberOfRows(table(), 0), c.rows);
    }
}

TEST_F(SettingsScreenTest, ZoneRowsAreAsHighAsTheirCells) {
    nameZone(1, "Roma");
    open();
    runUntilIdle();
    // The named zone's row takes the height with radius. The unset zone row that follows it takes
    // the unset height.
    EXPECT_EQ(settings_->heightForRow(table(), {0, 1}), APNSZoneCell::kHeightWithRadius);
    EXPECT_EQ(settings_->heightForRow(table(), {0, 2}), APNSZoneCell::kHeightUnset);
}

TEST_F(SettingsScreenTest, FootersAndSelectionFollowThePermissionAndTheSwitch) {
    nameZone(1, "Roma");
    nameZone(2, "Lima");
    // Each case pairs a permission and a stored switch value with the expected footer key and
    // whether the zone rows can be used.
    for (const auto& c : kPushUsableCases) {
        SCOPED_TRACE(c.footer);
        permissions().setStatus(components::Permission::notifications, c.permission);
        defaults().set("Settings.apns.disabled", c.pushDisabled);
        open();
        EXPECT_EQ(settings_->titleForFooter(table(), 0), platform::core::localized(c.footer));
        // The footer of section 2 is the same in every case.
        EXPECT_EQ(settings_->titleForFooter(table(), 2), "Riridodori (0.1)");
        EXPECT_EQ(settings_->cellForRow(table(), {0, 2})->selectionStyle(),
                  c.usable ? ui::TableViewCellSelectionStyle::gray
                           : ui::TableViewCellSelectionStyle::none);
        EXPECT_EQ(settings_->canEditRow(table(), {0, 2}), c.usable);
        EXPECT_EQ(settings_->trailingSwipeActions(table(), {0, 2}) != nullptr, c.usable);
        // Zone 1 never gets swipe actions, and the unset zone 3 is never editable, in any case.
        EXPECT_EQ(settings_->trailingSwipeActions(table(), {0, 1}), nullptr);  // zone 1
        EXPECT_FALSE(settings_->canEditRow(table(), {0, 3}));                  // unset zone 3
    }
}

TEST_F(SettingsScreenTest, SwipeRemovesTheRegionMemoryOnlyAfterTheBackendCleared) {
    nameZone(2, "Roma");
    nameZone(3, "Lima");
    defaults().set("State.apns.lastRegion3", "|Europa");
    state().registerDevice("a1b2c3");
    settle();
    open();

    // The first setFilter/3 call fails with 503. The failed delete must leave the local zones
    // equal to the backend's zones and keep the region memory.
    backend_.scriptFault(apiPath("u/setFilter/3"), sim::Fault::withStatus(503));
    std::optional<bool> performed;
    auto swipe = settings_->trailingSwipeActions(table(), {0, 3});
    ASSERT_NE(swipe, nullptr);
    // A full swipe does not delete; the action's handler has to run.
    EXPECT_FALSE(swipe->performsFirstActionWithFullSwipe);
    // The handler receives the action, a source view (null here), and a completion that reports
    // whether the delete was carried out.
    swipe->actions[0]->handler(*swipe->actions[0], nullptr, [&](bool ok) { performed = ok; });
    settle();
    EXPECT_EQ(performed, false);
    EXPECT_EQ(defaults().string("State.apns.lastRegion3"), "|Europa");
    EXPECT_EQ(localZones(), backendZones());

    performed.reset();
    swipe->actions[0]->handler(*swipe->actions[0], nullptr, [&](bool ok) { performed = ok; });
    settle();
    EXPECT_EQ(performed, true);
    EXPECT_FALSE(defaults().contains("State.apns.lastRegion3"));
    EXPECT_EQ(localZones(), backendZones());
    EXPECT_EQ(settings_->numberOfRows(table(), 0), 4u);
}

TEST_F(SettingsScreenTest, EditDeleteKeepsTheRegionMemoryWhenTheBackendRefuses) {
    nameZone(2, "Roma");
    defaults().set("State.apns.lastRegion2", "|IT");
    open();
    backend_.scriptFault(apiPath("u/setFilter/2"), sim::Fault::withStatus(500));
    // Deleting through the edit commit also waits for the backend. When the backend refuses, both
    // the region memory and the zone name survive; the second attempt succeeds and removes both.
    settings_->commitEditing(table(), ui::TableViewCellEditingStyle::deleteStyle, {0, 2});
    settle();
    EXPECT_EQ(defaults().string("State.apns.lastRegion2"), "|IT");
    EXPECT_EQ(defaults().string("Settings.apns2.zoneName"), "Roma");

    settings_->commitEditing(table(), ui::TableViewCellEditingStyle::deleteStyle, {0, 2});
    settle();
    EXPECT_FALSE(defaults().contains("State.apns.lastRegion2"));
    EXPECT_FALSE(defaults().contains("Settings.apns2.zoneName"));
    EXPECT_EQ(localZones(), backendZones());
}

TEST_F(SettingsScreenTest, WebPagesCarryLanguageAndStyleButNoDeviceId) {
    struct Case {
        const char* language;
        const char* supportCode;
    };
    // For the support page, a supported language keeps its code: pt from pt-BR, fr from fr-CA, and
    // zh-Hant as it is. sv-SE and zh-Hant-TW fall back to en. The about page always receives the
    // full preferred language.
    const Case cases[] = {{"pt-BR", "pt"},
                          {"sv-SE", "en"},
                          {"zh-Hant-TW", "en"},
                          {"zh-Hant", "zh-Hant"},
                          {"fr-CA", "fr"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        changeSettings([&](auto& settings) { settings.preferredLanguages = {c.language}; });
        open();
        const std::string about = settings_->aboutPageAddress();
        const std::string support = settings_->supportPageAddress();
        EXPECT_NE(about.find("/app_html/about.php?lang=" + std::string(c.language) + "&dark="),
                  std::string::npos);
        EXPECT_NE(support.find("/help/faq-" + std::string(c.supportCode) + ".html?dark=false"),
                  std::string::npos);
        // Neither address contains a d= parameter.
        EXPECT_EQ(about.find("d="), std::string::npos);
        EXPECT_EQ(support.find("d="), std::string::npos);
    }
    // Switching the window to dark turns on the dark parameter in both addresses, which are built
    // fresh on each call.
    window_->setUserInterfaceStyle(platform::graphics::UserInterfaceStyle::dark);
    EXPECT_NE(settings_->aboutPageAddress().find("dark=true"), std::string::npos);
    EXPECT_NE(settings_->supportPageAddress().find("dark=true"), std::string::npos);
}

TEST_F(SettingsScreenTest, InformationRowsOpenTheirPages) {
    open();
    // Section 2, row 0 pushes the web page titled About & Legal.
    table().tapRow({2, 0});
    auto about = std::dynamic_pointer_cast<WebViewController>(navigation_->topViewController());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->title(), "About & Legal");
    navigation_->popViewController(false);

    // With no openable schemes, row 4 opens the web address through the application, which is
    // recorded as an openURL side effect.
    ui::Application::shared().setOpenableSchemes({});
    table().tapRow({2, 4});
    auto opened = platform::ui::SideEffects::shared().ofKind("openURL");
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().detail, "https://www.facebook.com/riridodori");
}

}  // namespace
}  // namespace riri
