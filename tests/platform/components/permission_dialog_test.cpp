// The permission dialog: rows from the data source, the system's questions, the answers the
// delegate hears, the denied alert and the end of the dialog.
#include <memory>
#include <string>
#include <vector>

#include "components_fixture.hpp"
#include "platform/components/permission_dialog.hpp"
#include "platform/ui/alert_controller.hpp"

namespace platform::components {
namespace {

using testing::ComponentsTest;

// Serves as both data source and delegate. It labels each row with a prefix and the permission
// name so the tests can find rows by text. It titles the button by the system's current
// authorization. It records every delegate call in order.
class Recorder : public PermissionDialogDataSource, public PermissionDialogDelegate {
  public:
    void configure(ui::Label& title, ui::Label& description, ui::Button& button,
                   Permission permission) override {
        title.setText("T:" + std::string(permissionName(permission)));
        description.setText("D:" + std::string(permissionName(permission)));
        // Configure runs again after an answer, so an allowed row's button turns from "Ask" to
        // "Yes".
        button.setTitle(SystemPermissions::shared().isAuthorized(permission) ? "Yes" : "Ask");
    }
    std::optional<PermissionDeniedAlertTexts> deniedAlertTexts(Permission permission) override {
        // Camera gets no denied-alert texts; every other permission gets the same four texts with
        // its name in the message.
        if (permission == Permission::camera) {
            return std::nullopt;
        }
        return PermissionDeniedAlertTexts{
            "Check", "Denied " + std::string(permissionName(permission)), "Settings", "Cancel"};
    }
    void didAllow(Permission p) override { allowed.push_back(p); }
    void didDeny(Permission p) override { denied.push_back(p); }
    void didHide() override { ++hidden; }

    std::vector<Permission> allowed;
    std::vector<Permission> denied;
    int hidden = 0;
};

// Each test presents a dialog for location, notifications and critical alerts, in that order, with
// one Recorder as both its source and its delegate.
class PermissionDialogTest : public ComponentsTest {
  protected:
    void SetUp() override {
        ComponentsTest::SetUp();
        screen = showRoot();
        recorder = std::make_shared<Recorder>();
        dialog = PermissionDialogController::make(
            {Permission::location, Permission::notifications, Permission::criticalAlerts});
        dialog->setDataSource(recorder);
        dialog->setDelegate(recorder);
    }

    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<PermissionDialogController> dialog;
};

TEST_F(PermissionDialogTest, ShowsOneRowPerPermissionWithTheDataSourcesTexts) {
    // The status is set before presenting, so configure already sees notifications as authorized.
    SystemPermissions::shared().setStatus(Permission::notifications, PermissionStatus::authorized);
    dialog->setHeaderText("Header");
    dialog->setFooterText("Footer");
    dialog->setTextStyle(graphics::Color::named("darkLabel"), graphics::Font::boldSystemFont(18));
    dialog->presentOver(screen);

    EXPECT_EQ(screen->presentedViewController(), dialog);
    // No title text was set, so the title label is hidden while the header and footer show.
    EXPECT_TRUE(dialog->titleLabel()->isHidden());
    EXPECT_EQ(dialog->headerLabel()->text(), "Header");
    EXPECT_EQ(dialog->headerLabel()->font(), graphics::Font::boldSystemFont(18));
    EXPECT_EQ(dialog->headerLabel()->textColor().name(), "darkLabel");
    EXPECT_EQ(dialog->footerLabel()->text(), "Footer");
    const auto rows = dialog->rows();
    ASSERT_EQ(rows.size(), 3u);
    // Rows must stack downward in permission order, each starting below the last.
    double lastY = -1;
    for (const auto& row : rows) {
        EXPECT_GT(row->frame().minY(), lastY);
        lastY = row->frame().minY();
        EXPECT_EQ(row->titleLabel()->textColor().name(), "darkLabel");
    }
    EXPECT_EQ(rows[0]->titleLabel()->text(), "T:location");
    EXPECT_EQ(rows[0]->descriptionLabel()->text(), "D:location");
    EXPECT_EQ(rows[0]->allowButton()->title(), "Ask");
    EXPECT_FALSE(rows[0]->isAllowed());
    EXPECT_EQ(rows[1]->allowButton()->title(), "Yes");
    EXPECT_TRUE(rows[1]->isAllowed());
}

TEST_F(PermissionDialogTest, AllowPutsTheSystemsQuestionAndTellsTheDelegateTheAnswer) {
    auto& system = SystemPermissions::shared();
    // Only notifications is given a refusal; location, with no answer set, comes back allowed.
    system.setAnswer(Permission::notifications, false);
    dialog->presentOver(screen);

    dialog->row(Permission::location)->allowButton()->tap();
    dialog->row(Permission::notifications)->allowButton()->tap();
    // The system's replies are delivered on the main queue, so nothing is heard until
    // runUntilIdle.
    EXPECT_TRUE(recorder->allowed.empty());  // the answers arrive on a later turn
    runUntilIdle();
    EXPECT_EQ(recorder->allowed, std::vector<Permission>{Permission::location});
    EXPECT_EQ(recorder->denied, std::vector<Permission>{Permission::notifications});
    EXPECT_TRUE(dialog->row(Permission::location)->isAllowed());
    EXPECT_EQ(dialog->row(Permission::location)->allowButton()->title(), "Yes");

    // Critical alerts: asked through the notification centre with the critical-alert bit;
    // notifications are already answered, so only critical alerts are put to the user.
    system.setStatus(Permission::notifications, PermissionStatus::authorized);
    dialog->row(Permission::criticalAlerts)->allowButton()->tap();
    runUntilIdle();
    const auto requests = system.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].permission, Permission::location);
    EXPECT_EQ(requests[1].permission, Permission::notifications);
    EXPECT_EQ(requests[2].permission, Permission::criticalAlerts);
    EXPECT_EQ(requests[2].notificationOptions, 23u);
    EXPECT_EQ(recorder->allowed.back(), Permission::criticalAlerts);

    // An authorized permission puts no question and tells nobody.
    dialog->row(Permission::location)->allowButton()->tap();
    runUntilIdle();
    EXPECT_EQ(system.requests().size(), 3u);
    EXPECT_EQ(recorder->allowed.size(), 2u);
}

TEST_F(PermissionDialogTest, ADeniedPermissionShowsTheDeniedAlertWhichOpensSettings) {
    // A permission already denied is not asked again; the tap shows the delegate's alert instead
    // of calling didDeny.
    SystemPermissions::shared().setStatus(Permission::notifications, PermissionStatus::denied);
    dialog->presentOver(screen);
    dialog->row(Permission::notifications)->allowButton()->tap();
    runUntilIdle();

    auto alert = std::dynamic_pointer_cast<ui::AlertController>(dialog->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Check");
    EXPECT_EQ(alert->message(), "Denied notifications");
    EXPECT_TRUE(SystemPermissions::shared().requests().empty());
    EXPECT_TRUE(recorder->denied.empty());
    // tapAction is true only when the alert has a button with that title; Settings opens the
    // system settings URL.
    ASSERT_TRUE(alert->tapAction("Settings"));
    const auto opened = ui::Application::shared().openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, ui::Application::openSettingsURLString());
    // Opening settings dismisses only the alert, and the dialog stays presented.
    EXPECT_EQ(screen->presentedViewController(), dialog);
}

TEST_F(PermissionDialogTest, LocationMarkedAnsweredIsNotAskedAgain) {
    // With location marked answered, a tap on its row puts no question and goes straight to the
    // denied alert.
    dialog->setLocationAnswered(true);
    dialog->presentOver(screen);
    dialog->row(Permission::location)->allowButton()->tap();
    runUntilIdle();
    EXPECT_TRUE(SystemPermissions::shared().requests().empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::AlertController>(dialog->presentedViewController()));
}

TEST_F(PermissionDialogTest, EveryDismissalTellsTheDelegateOnce) {
    dialog->presentOver(screen);
    // Each way the dialog can end tells didHide exactly once: the close button, the presenter's
    // dismissal, and hide() after an answer.
    ASSERT_TRUE(dialog->closeButton()->tap());
    EXPECT_EQ(recorder->hidden, 1);
    EXPECT_FALSE(screen->presentedViewController());

    dialog->presentOver(screen);  // shown again
    EXPECT_EQ(screen->presentedViewController(), dialog);
    // A dismissal started by the presenting screen, not the dialog, still reaches the delegate.
    screen->dismiss(false);
    EXPECT_EQ(recorder->hidden, 2);

    dialog->presentOver(screen);
    dialog->row(Permission::location)->allowButton()->tap();
    runUntilIdle();
    dialog->hide();
    EXPECT_EQ(recorder->hidden, 3);
}

}  // namespace
}  // namespace platform::components
