// The permission primer: the dialog's texts, what each answer asks of the system, and the
// notice when the dialog has gone.
#include <memory>
#include <vector>

#include "app/permission_primer.hpp"
#include "app_ui_fixture.hpp"
#include "model/constants.hpp"
#include "tests/support/notification_recorder.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace components = platform::components;
using components::Permission;
using components::PermissionStatus;

class PermissionPrimerTest : public testing::AppUiTest {
  protected:
    void TearDown() override {
        // The authorization completion is static on PermissionPrimer. Clearing it keeps a lambda
        // that captured a finished test's locals by reference from running later.
        PermissionPrimer::setNotificationAuthorizationCompletion({});
        AppUiTest::TearDown();
    }
    // This is the shared permission state that the primer reads and on which the tests set
    // statuses and the system's answers.
    components::SystemPermissions& system() { return components::SystemPermissions::shared(); }
};

TEST_F(PermissionPrimerTest, ConfiguresTheDialogAndSuppliesEveryText) {
    // Notifications are already authorized before create(), which is why that row's button below
    // reads "Allowed" while the other two read "Allow".
    system().setStatus(Permission::notifications, PermissionStatus::authorized);
    auto primer = PermissionPrimer::create();
    auto dialog = primer->controller();
    EXPECT_EQ(primer->permissionSet(),
              (std::vector<Permission>{Permission::location, Permission::notifications,
                                       Permission::criticalAlerts}));
    // The dialog shows the primer's three permissions in the same order.
    EXPECT_EQ(dialog->permissions(), primer->permissionSet());
    EXPECT_EQ(dialog->titleText(), "");
    EXPECT_EQ(dialog->headerText(), "Riridodori works best with some permission");
    EXPECT_EQ(dialog->footerText(),
              "Please grant the above permissions for a better user experience. You can always "
              "turn them off in Settings.");
    EXPECT_EQ(dialog->textColor()->name(), "darkLabel");
    EXPECT_EQ(*dialog->textFont(), graphics::Font::boldSystemFont(18));
    // The primer is both the dialog's data source and its delegate, so the dialog's row taps come
    // back to it as didAllow/didDeny.
    EXPECT_EQ(dialog->dataSource(), primer);
    EXPECT_EQ(dialog->delegate(), primer);
    // Location counts as unanswered here because its status was never set.
    EXPECT_FALSE(dialog->locationAnswered());

    struct Row {
        Permission permission;
        const char* title;
        const char* description;
        const char* button;
    };
    const Row rows[] = {
        {Permission::location, "Location Services",
         "required to filter earthquakes relevant to your geographic area", "Allow"},
        {Permission::notifications, "Push Notifications",
         "receive notification alerts (set up filters by magnitude and location)", "Allowed"},
        {Permission::criticalAlerts, "Critical Alerts",
         "required only if you want important notifications to bypass the device's mute "
         "switch and Do Not Disturb settings",
         "Allow"},
    };
    for (const auto& r : rows) {
        auto row = dialog->row(r.permission);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->titleLabel()->text(), r.title);
        EXPECT_EQ(row->descriptionLabel()->text(), r.description);
        EXPECT_EQ(row->allowButton()->title(), r.button);
    }

    struct Denied {
        Permission permission;
        const char* message;
    };
    for (const auto& d :
         {Denied{Permission::location, "Make sure you enabled Location in your iOS settings"},
          Denied{Permission::notifications,
                 "Make sure you enabled Push Notifications in your iOS settings"},
          Denied{Permission::criticalAlerts,
                 "Make sure you enabled Critical Alerts in your iOS settings"}}) {
        auto texts = primer->deniedAlertTexts(d.permission);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->title, "Check Settings");
        EXPECT_EQ(texts->message, d.message);
        EXPECT_EQ(texts->settingsTitle, "Settings");
        EXPECT_EQ(texts->cancelTitle, "Cancel");
    }
    // Camera is not in the primer's set, so it has no denied-alert texts.
    EXPECT_FALSE(primer->deniedAlertTexts(Permission::camera));
}

// Only allow answers for the two notification rows reach the system, each as one authorization
// request carrying that row's options. Denials and a permission outside the set ask nothing.
TEST_F(PermissionPrimerTest, AllowedNotificationRowsRequestAuthorizationWithTheirOptions) {
    std::vector<bool> completions;
    PermissionPrimer::setNotificationAuthorizationCompletion(
        [&](bool granted, const std::optional<platform::core::Error>&) {
            completions.push_back(granted);
        });
    auto primer = PermissionPrimer::create();

    primer->didAllow(Permission::criticalAlerts);
    primer->didAllow(Permission::notifications);
    primer->didDeny(Permission::notifications);
    primer->didDeny(Permission::criticalAlerts);
    primer->didAllow(Permission::camera);
    // The recorded options follow the order of the two allows, critical alerts first and then
    // notifications.
    EXPECT_EQ(system().notificationRequestOptions(), (std::vector<unsigned>{55, 39}));
    // The completions are delivered on the main queue, so they are counted only after
    // runUntilIdle().
    runUntilIdle();
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
}

TEST_F(PermissionPrimerTest, ThroughTheDialogAnAllowedRowReachesTheSystem) {
    auto root = std::make_shared<ui::ViewController>();
    showWindow(root);
    auto primer = PermissionPrimer::create();
    primer->controller()->presentOver(root);
    // The system is told to refuse, so the tap below leaves notifications denied.
    system().setAnswer(Permission::notifications, false);

    primer->controller()->row(Permission::notifications)->allowButton()->tap();
    runUntilIdle();
    // The dialog's own question, then nothing more: the answer was no.
    EXPECT_EQ(system().notificationRequestOptions().size(), 1u);
    EXPECT_TRUE(system().isDenied(Permission::notifications));

    // A location tap marks location as answered, and the dialog relabels that row's button
    // "Allowed".
    primer->controller()->row(Permission::location)->allowButton()->tap();
    runUntilIdle();
    EXPECT_TRUE(primer->controller()->locationAnswered());
    EXPECT_EQ(primer->controller()->row(Permission::location)->allowButton()->title(), "Allowed");
}

// An allow or a deny for location marks it answered, while an answer for another row does not.
TEST_F(PermissionPrimerTest, LocationAnswersSetTheLocationOption) {
    auto allowed = PermissionPrimer::create();
    allowed->didAllow(Permission::location);
    EXPECT_TRUE(allowed->controller()->locationAnswered());

    auto denied = PermissionPrimer::create();
    denied->didDeny(Permission::notifications);
    EXPECT_FALSE(denied->controller()->locationAnswered());
    denied->didDeny(Permission::location);
    EXPECT_TRUE(denied->controller()->locationAnswered());

    // A primer made while location already has a status starts out answered.
    system().setStatus(Permission::location, PermissionStatus::denied);
    EXPECT_TRUE(PermissionPrimer::create()->controller()->locationAnswered());
}

// The primer keeps no copy of the statuses; each call reads the system again, so changes made
// after create() are seen.
TEST_F(PermissionPrimerTest, AuthorizationTestsReadTheSystemAtEveryCall) {
    auto primer = PermissionPrimer::create();
    // With no statuses set, every permission is both not authorized and not determined.
    EXPECT_TRUE(primer->anyNotAuthorized());
    EXPECT_TRUE(primer->anyNotDetermined());
    system().setStatus(Permission::location, PermissionStatus::authorized);
    system().setStatus(Permission::notifications, PermissionStatus::denied);
    system().setStatus(Permission::criticalAlerts, PermissionStatus::denied);
    EXPECT_TRUE(primer->anyNotAuthorized());
    // Once all three have a status, nothing is undetermined, even though two of them are denied.
    EXPECT_FALSE(primer->anyNotDetermined());
    system().setStatus(Permission::notifications, PermissionStatus::authorized);
    system().setStatus(Permission::criticalAlerts, PermissionStatus::authorized);
    // anyNotAuthorized turns false only when all three are authorized.
    EXPECT_FALSE(primer->anyNotAuthorized());
}

// The close button and a dismissal by the presenting screen each post the notice once, so two
// presentations give two notices.
TEST_F(PermissionPrimerTest, EveryDismissalPostsOneNotice) {
    testing::NotificationRecorder notices({DIDHIDEPERMPRIMING_NOTIFICATION});
    auto root = std::make_shared<ui::ViewController>();
    showWindow(root);
    auto primer = PermissionPrimer::create();

    primer->controller()->presentOver(root);
    primer->controller()->closeButton()->tap();
    primer->controller()->presentOver(root);
    root->dismiss(true);
    ASSERT_EQ(notices.count(DIDHIDEPERMPRIMING_NOTIFICATION), 2u);
    // The notice's object is the primer itself.
    EXPECT_EQ(notices.records()[0].objectAs<std::shared_ptr<PermissionPrimer>>(), primer);
}

// The only outside owner of the primer goes out of scope while its dialog is shown. The
// presentation must keep the primer alive so that later taps still reach the system, and must let
// go of it once the dialog has closed.
TEST_F(PermissionPrimerTest, ADialogOnShowKeepsAPrimerThatNobodyElseHolds) {
    testing::NotificationRecorder notices({DIDHIDEPERMPRIMING_NOTIFICATION});
    auto root = std::make_shared<ui::ViewController>();
    showWindow(root);
    std::weak_ptr<PermissionPrimer> weak;
    std::shared_ptr<components::PermissionDialogController> dialog;
    {
        auto primer = PermissionPrimer::create();  // as a settings screen does, then lets go
        weak = primer;
        dialog = primer->controller();
        dialog->presentOver(root);
    }
    ASSERT_FALSE(weak.expired());
    dialog->row(Permission::notifications)->allowButton()->tap();
    runUntilIdle();
    // The allow reaches the system through a primer that no caller holds, with the same options as
    // the notifications row in the direct-call test.
    EXPECT_EQ(system().notificationRequestOptions().back(), 39u);
    dialog->closeButton()->tap();
    EXPECT_EQ(notices.count(DIDHIDEPERMPRIMING_NOTIFICATION), 1u);
    notices.clear();  // the notice held the primer as its object
    EXPECT_TRUE(weak.expired());
}

// The window is dropped without any dismissal, yet the primer and its dialog still go, so the
// ownership between them forms no cycle that outlives the screen.
TEST_F(PermissionPrimerTest, ADialogLeftOnShowGoesWithItsScreen) {
    std::weak_ptr<PermissionPrimer> primer;
    std::weak_ptr<components::PermissionDialogController> dialog;
    {
        auto root = std::make_shared<ui::ViewController>();
        showWindow(root);
        auto made = PermissionPrimer::create();
        made->controller()->presentOver(root);
        primer = made;
        dialog = made->controller();
    }
    ASSERT_FALSE(primer.expired());  // the window's screen presents the dialog
    // Clearing the window drops the last owner of `root`, which ends its presentation of the
    // dialog.
    ui::Application::shared().setWindow(nullptr);
    // Nobody dismissed the dialog: the primer owns it and the presentation kept the primer.
    EXPECT_TRUE(primer.expired());
    EXPECT_TRUE(dialog.expired());
}

}  // namespace
}  // namespace riri
