// Error presentation and toasts: the message of an error, where and how it is shown.
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "app/supports_alerts.hpp"
#include "app_ui_fixture.hpp"
#include "platform/core/string_table.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace components = platform::components;
using platform::core::Error;
using platform::core::makeURLError;

// A view controller that takes the alerts mixin, so the errors it reports have a screen and a view
// to attach to.
class ReportingScreen : public ui::ViewController, public SupportsAlerts {};

class SupportsAlertsTest : public testing::AppUiTest {
  protected:
    void SetUp() override {
        AppUiTest::SetUp();
        screen = std::make_shared<ReportingScreen>();
    }

    // Counts every error haptic recorded so far in the shared side effects, not just those of the
    // last call.
    std::size_t errorHaptics() const {
        std::size_t count = 0;
        for (const auto& effect : ui::SideEffects::shared().ofKind("haptic.notification")) {
            count += effect.detail == "error" ? 1U : 0U;
        }
        return count;
    }

    std::shared_ptr<ReportingScreen> screen;
};

TEST_F(SupportsAlertsTest, TheMessageOfAnError) {
    const std::string offline = platform::core::localized("loadErrorMessage");
    const std::string connection = platform::core::localized("internetErrorMessage");
    // Both lookups must give real translations, so the cases below cannot pass by comparing keys
    // with keys.
    ASSERT_NE(offline, "loadErrorMessage");
    ASSERT_NE(connection, "internetErrorMessage");
    struct Case {
        Error error;
        std::string message;
    };
    // For URL errors only -1009 gets the offline text, while other codes keep their own
    // description. The CFNetwork connectivity codes -1004 and -1009 get the internet text, but
    // -1011 keeps its description "bad reply". An empty description in an unknown domain becomes
    // the generic text naming the domain and the code.
    const Case cases[] = {
        {makeURLError(-1009), offline},
        {makeURLError(-1004), makeURLError(-1004).localizedDescription},
        {makeURLError(-1001), makeURLError(-1001).localizedDescription},
        {Error{"kCFErrorDomainCFNetwork", -1004, "refused", {}}, connection},
        {Error{"kCFErrorDomainCFNetwork", -1009, "offline", {}}, connection},
        {Error{"kCFErrorDomainCFNetwork", -1011, "bad reply", {}}, "bad reply"},
        {Error{"Other", 7, "", {}}, "The operation couldn\u2019t be completed. (Other error 7.)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SupportsAlerts::messageForError(c.error), c.message)
            << c.error.domain << " " << c.error.code;
    }
}

TEST_F(SupportsAlertsTest, OnAPhoneAnErrorBannerInTheReportingScreenWithOneHaptic) {
    showWindow(screen);
    screen->showError(makeURLError(-1009));
    // showError defers the banner, so nothing is recorded until the queue runs.
    EXPECT_TRUE(components::BannerView::history().empty());  // shown on a later turn
    runUntilIdle();

    const auto banners = components::BannerView::history();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].style, components::BannerStyle::error);
    EXPECT_EQ(banners[0].title, platform::core::localized("loadErrorMessage"));
    // On a phone the banner's host is the reporting screen itself, and the banner sits in that
    // screen's view.
    EXPECT_EQ(banners[0].host.lock(), screen);
    EXPECT_EQ(components::BannerView::current()->superview(), screen->view());
    EXPECT_EQ(errorHaptics(), 1u);
    EXPECT_TRUE(components::Toast::history().empty());

    // The backend client's own kinds read as words, never as a type name and a number (an
    // unknown event's "no data" reply among them).
    const std::pair<ServiceError, std::string> kinds[] = {
        {RiridodoriServiceError::badResponseData, "bad response from server"},
        {RiridodoriBackendError::noData, "no data"},
        {WebServiceError::status(404), WebServiceError::status(404).message()},
    };
    for (const auto& [error, text] : kinds) {
        // Waiting out the previous banner's duration lets each new error bring up a banner of its
        // own. With the first error that makes four banners and four error haptics.
        advance(components::BannerView::defaultDuration);
        screen->showError(error);
        runUntilIdle();
        EXPECT_EQ(components::BannerView::history().back().title, text);
    }
    EXPECT_EQ(components::BannerView::history().size(), 4u);
    EXPECT_EQ(errorHaptics(), 4u);
}

TEST_F(SupportsAlertsTest, OnATabletAToastAtTheBottomOfTheWindowRootForThreeSeconds) {
    // On a tablet errors become toasts on the window root's view rather than on the reporting
    // screen.
    useIdiom(platform::core::DeviceIdiom::tablet);
    auto root = std::make_shared<ui::ViewController>();
    showWindow(root);
    // Errors arrive from network queues: two in quick succession.
    std::thread([this] { screen->showErrorToast("first"); }).join();
    screen->showError(Error{"Other", 3, "second", {}});
    runUntilIdle();

    // The first toast is the active one. The second stays queued until the first's three seconds
    // pass, yet both haptics have already fired.
    auto toast = components::Toast::activeToast(*root->view());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->messageLabel()->text(), "first");
    EXPECT_EQ(toast->messageLabel()->font(),
              graphics::Font::systemFont(18, graphics::FontWeight::medium));
    EXPECT_EQ(toast->messageLabel()->textColor().name(), "toastMessage");
    EXPECT_EQ(toast->backgroundColor()->name(), "toastErrorBackground");
    EXPECT_EQ(toast->style().titleFont,
              graphics::Font::systemFont(22, graphics::FontWeight::semibold));
    EXPECT_EQ(toast->position(), components::ToastPosition::bottom);
    EXPECT_DOUBLE_EQ(toast->duration(), 3.0);
    EXPECT_EQ(errorHaptics(), 2u);
    EXPECT_TRUE(components::BannerView::history().empty());

    advance(3.0);
    const auto toasts = components::Toast::history();
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[1].message, "second");
    // The queued toast is also hosted by the root's view, not the screen.
    EXPECT_EQ(toasts[1].host.lock(), root->view());
}

TEST_F(SupportsAlertsTest, WithoutAWindowRootNoToastButStillTheHaptic) {
    useIdiom(platform::core::DeviceIdiom::tablet);
    // With no window shown there is no root view, so no toast is recorded. The error toast still
    // fires its haptic, while the plain message adds none.
    screen->showErrorToast("lost");
    showToastMessage("plain");
    runUntilIdle();
    EXPECT_TRUE(components::Toast::history().empty());
    EXPECT_EQ(errorHaptics(), 1u);
}

TEST_F(SupportsAlertsTest, PlainToastMessageForFourSecondsWithoutHaptic) {
    auto root = std::make_shared<ui::ViewController>();
    showWindow(root);
    showToastMessage("population density layer enabled");
    // A plain toast message appears at once, without running the queue, in contrast to error
    // toasts.
    auto toast = components::Toast::activeToast(*root->view());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->messageLabel()->text(), "population density layer enabled");
    EXPECT_EQ(toast->backgroundColor()->name(), "toastBackground");
    EXPECT_DOUBLE_EQ(toast->duration(), 4.0);
    EXPECT_EQ(errorHaptics(), 0u);
    advance(4.0);
    // After its four seconds the toast leaves the root view.
    EXPECT_FALSE(components::Toast::activeToast(*root->view()));

    // requestAppReview only records one requestReview side effect here.
    requestAppReview();
    EXPECT_EQ(ui::SideEffects::shared().count("requestReview"), 1u);
}

}  // namespace
}  // namespace riri
