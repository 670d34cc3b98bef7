// The in-app web page: where each tapped link goes, the bar, the spinner, failures, and how
// the screen leaves its navigation stack.
#include <memory>
#include <string>

#include "app/web_view_controller.hpp"
#include "app_ui_fixture.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "tests/platform/ui/recording_opener.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace riri {
namespace {

namespace ui = platform::ui;
namespace components = platform::components;
using platform::core::URL;
using testing::ScriptedReply;
using testing::ScriptedURLSession;

// Each test gets a scripted URL session that answers every request with a small HTML page titled
// Help, a page controller bound to that session and pointed at the help address, and a
// RecordingOpener installed as the shared desktop opener.
class WebViewControllerTest : public testing::AppUiTest {
  protected:
    void SetUp() override {
        AppUiTest::SetUp();
        session = std::make_shared<ScriptedURLSession>();
        session->setHandler([](const platform::core::URLRequest&) {
            return ScriptedReply::http(200, "<title>Help</title><p>text</p>",
                                       {{"Content-Type", "text/html"}});
        });
        page = std::make_shared<WebViewController>();
        page->setWebViewConfiguration({session});
        page->setWebUrl(URL::fromString("https://riridodori.orvandi.org/help.html"));
        ui::DesktopOpener::setShared(opener);
    }
    void TearDown() override {
        // The shared opener is cleared so a later test never reaches this fixture's recorder.
        ui::DesktopOpener::setShared(nullptr);
        AppUiTest::TearDown();
    }

    /// The settings screen with the page pushed on its stack, in the second tab.
    void showInStack() {
        settings = std::make_shared<ui::ViewController>();
        stack = ui::NavigationController::create(settings);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<ui::ViewController>(), stack});
        showWindow(tabs);
        // The second tab is made current before the push, so the page lands on the visible stack;
        // the leave-the-screen test later switches away from this tab.
        tabs->tapTab(1);
        stack->pushViewController(page, true);
    }

    // Scripted replies stay queued until drained, so a load is still pending until deliver runs;
    // the idle run then lets completions reach the page before any expectation.
    void deliver() {
        session->drain();
        runUntilIdle();
    }

    // Created with the fixture so SetUp can install it before any test taps a link.
    std::shared_ptr<ui::testing::RecordingOpener> opener =
        std::make_shared<ui::testing::RecordingOpener>();
    std::shared_ptr<ScriptedURLSession> session;
    std::shared_ptr<WebViewController> page;
    std::shared_ptr<ui::ViewController> settings;
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabs;
};

// Each tap records a navigation policy: a foreign link is cancelled and handed to both the
// application and the desktop opener, while the product's own hosts stay in the page, including
// www, capitals and a trailing dot, but not other subdomains or hosts that only start or end with
// the same name.
TEST_F(WebViewControllerTest, TappedLinksStayInThePageOnlyForTheProductsOwnSites) {
    showInStack();
    deliver();
    auto& application = ui::Application::shared();
    struct Case {
        std::optional<std::string> link;
        bool opensOutside;
    };
    const Case cases[] = {
        {"https://orvandi.org/faq.html", false},
        {"https://riridodori.orvandi.org/about", false},  // the site the KML export names
        {"https://www.riridodori.orvandi.org/about", false},
        {"https://ORVANDI.org./upper", false},
        {"https://other.example/page", true},
        {"https://orvandi.org.attacker.net/phish", true},
        {"https://orvandi.orgx.net/", true},
        {"https://m.orvandi.org/sub", true},
        {"https://notorvandi.org/", true},
        {"mailto:help@orvandi.org", true},
        {"ftp://files.other.example/x", false},  // the system cannot open it: stays in the page
        {std::nullopt, false},
    };
    // Running count of expected outside opens, so each step checks that a foreign link adds
    // exactly one opened URL and any other link adds none.
    std::size_t opened = 0;
    for (const auto& c : cases) {
        const std::optional<URL> url = c.link ? URL::fromString(*c.link) : std::nullopt;
        // Guards the table: every given string must parse, or the later checks would test the
        // no-address path by mistake.
        ASSERT_TRUE(!c.link || url) << *c.link;
        page->webView()->tapLink(url);
        const auto decision = page->webView()->policyDecisions().back();
        EXPECT_EQ(decision.policy, c.opensOutside ? components::NavigationActionPolicy::cancel
                                                  : components::NavigationActionPolicy::allow)
            << c.link.value_or("no address");
        opened += c.opensOutside ? 1 : 0;
        ASSERT_EQ(application.openedURLs().size(), opened) << c.link.value_or("no address");
        if (c.opensOutside) {
            // The absolute string goes both to the application's record and to the desktop opener.
            EXPECT_EQ(application.openedURLs().back().url, url->absoluteString());
            EXPECT_EQ(opener->opened.back(), url->absoluteString()) << "to the desktop";
        }
        // An allowed link may start a load; settling it here keeps its reply out of the next case.
        deliver();
    }
    EXPECT_EQ(opener->opened.size(), opened);
    // With no desktop to hand it to, a foreign link stays in the page.
    opener->available = false;
    page->webView()->tapLink(URL::fromString("https://other.example/page"));
    EXPECT_EQ(page->webView()->policyDecisions().back().policy,
              components::NavigationActionPolicy::allow);
    deliver();
    opener->available = true;
    // Navigations that are not link taps stay in the page, foreign or not.
    page->webView()->navigate(
        {components::NavigationType::other, URL::fromString("https://other.example/r")});
    page->webView()->navigate(
        {components::NavigationType::formSubmitted, URL::fromString("https://other.example/f")});
    EXPECT_EQ(page->webView()->policyDecisions().back().policy,
              components::NavigationActionPolicy::allow);
    EXPECT_EQ(application.openedURLs().size(), opened);
}

TEST_F(WebViewControllerTest, LoadsItsPageUnderTheApplicationsBarWithASpinner) {
    showInStack();
    auto webView = page->webView();
    // The web view is the controller's own view, transparent over a background color that is
    // looked up by name.
    EXPECT_EQ(page->view(), webView);
    EXPECT_FALSE(webView->isOpaque());
    EXPECT_EQ(webView->backgroundColor()->name(), "whiteOrBlack");
    // The spinner sits in the right bar item as its custom view.
    auto rightItem = page->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(rightItem);
    EXPECT_EQ(rightItem->customView(), page->pageLoadIndicator());
    EXPECT_EQ(page->pageLoadIndicator()->style(), ui::ActivityIndicatorStyle::white);
    EXPECT_EQ(stack->navigationBar()->barTintColor()->name(), "navBarTint");
    EXPECT_EQ(stack->navigationBar()->ownTintColor()->name(), "navTint");
    ASSERT_TRUE(page->navigationItem().standardAppearance);
    EXPECT_EQ(page->navigationItem().standardAppearance->backgroundColor->name(), "navBarTint");
    EXPECT_EQ(
        page->navigationItem().scrollEdgeAppearance->titleTextAttributes.foregroundColor->name(),
        "navTint");
    // The page is the stack's back-swipe delegate; the check at the end shows it lets a pan and an
    // edge pan be recognized together.
    EXPECT_EQ(stack->interactivePopGestureRecognizer()->delegate(), page);

    // The scripted reply has not been drained yet, so the load is still pending and the spinner
    // turns.
    EXPECT_TRUE(page->pageLoadIndicator()->isAnimating());
    deliver();
    EXPECT_FALSE(page->pageLoadIndicator()->isAnimating());
    ASSERT_EQ(session->requests().size(), 1u);
    EXPECT_EQ(session->requests()[0].url.absoluteString(),
              "https://riridodori.orvandi.org/help.html");
    // Exactly one request, for the configured address, with a 60-second timeout; the page title
    // comes from the HTML's title element.
    EXPECT_EQ(session->requests()[0].timeoutInterval, 60.0);
    EXPECT_EQ(webView->title(), "Help");

    ui::GestureRecognizer a(ui::GestureKind::pan);
    ui::GestureRecognizer b(ui::GestureKind::screenEdgePan);
    EXPECT_TRUE(page->shouldRecognizeSimultaneously(a, b));
}

TEST_F(WebViewControllerTest, AFailedPageStopsTheSpinnerAndShowsTheError) {
    // Every request fails as not connected, so the load ends in an error instead of a page.
    session->setHandler([](const platform::core::URLRequest&) {
        return ScriptedReply::failure(platform::core::url_error::notConnectedToInternet);
    });
    showInStack();
    deliver();
    EXPECT_FALSE(page->pageLoadIndicator()->isAnimating());
    const auto banners = components::BannerView::history();
    // One error banner, hosted by the page, whose title is the shared alert text for the same URL
    // error.
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].style, components::BannerStyle::error);
    EXPECT_EQ(banners[0].host.lock(), page);
    EXPECT_EQ(banners[0].title, SupportsAlerts::messageForError(platform::core::makeURLError(
                                    platform::core::url_error::notConnectedToInternet)));
}

TEST_F(WebViewControllerTest, LeavingTheScreenTakesItOffItsStackButABackPopTakesOnlyIt) {
    showInStack();
    // Switching to another tab removes the page from its stack, leaving only the settings screen.
    tabs->tapTab(0);
    EXPECT_EQ(stack->viewControllers(),
              (std::vector<std::shared_ptr<ui::ViewController>>{settings}));

    tabs->tapTab(1);
    auto second = std::make_shared<WebViewController>();
    second->setWebViewConfiguration({session});
    stack->pushViewController(second, true);
    // A back pop of a second page removes only that page and leaves settings alone.
    stack->popViewController(true);  // the user's back button
    EXPECT_EQ(stack->viewControllers(),
              (std::vector<std::shared_ptr<ui::ViewController>>{settings}));

    auto third = std::make_shared<WebViewController>();
    third->setWebViewConfiguration({session});
    stack->pushViewController(third, true);
    // back() pops the page it is called on, so settings is on top again.
    third->back(std::any{});
    EXPECT_EQ(stack->topViewController(), settings);
}

TEST_F(WebViewControllerTest, DismissActionAsksThePresenter) {
    auto root = std::make_shared<ui::ViewController>();
    showWindow(root);
    root->present(page, false);
    ASSERT_EQ(root->presentedViewController(), page);
    page->dismiss(std::any{});
    EXPECT_FALSE(root->presentedViewController());
    // A second dismiss finds no presenter and must do nothing.
    page->dismiss(std::any{});  // nothing presents it any more: nothing happens
}

}  // namespace
}  // namespace riri
