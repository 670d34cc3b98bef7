// The in-app browser screen and the navigation bar's download bar.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "components_fixture.hpp"
#include "platform/components/navigation_progress_bar.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_dump.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace platform::components {
namespace {

using riri::testing::ScriptedReply;
using riri::testing::ScriptedURLSession;
using testing::ComponentsTest;

// Writes each finish or failure callback as one string, in the order they arrive, so a test can
// compare the whole sequence with a single check.
class Listener : public WebBrowserDelegate {
  public:
    void webBrowserDidFinishLoading(WebBrowser&, const core::URL& url) override {
        events.push_back("finish " + url.absoluteString());
    }
    // A missing URL is written as "-" and a missing error as "none", so a failure that has neither
    // still leaves a distinct entry.
    void webBrowserDidFailToLoad(WebBrowser&, const std::optional<core::URL>& url,
                                 const std::optional<core::Error>& error) override {
        events.push_back("fail " + (url ? url->absoluteString() : std::string("-")) + " " +
                         (error ? std::to_string(error->code) : std::string("none")));
    }
    std::vector<std::string> events;
};

// Each test gets a scripted session, a navigation controller whose root browser uses that session,
// and a listener as the browser's delegate. The asserts end setup early if either the controller
// or the root browser is missing.
class WebBrowserTest : public ComponentsTest {
  protected:
    void SetUp() override {
        ComponentsTest::SetUp();
        session = std::make_shared<ScriptedURLSession>();
        navigation = WebBrowser::navigationControllerWithWebBrowser(WebViewConfiguration{session});
        ASSERT_TRUE(navigation);
        browser = WebBrowser::rootBrowser(*navigation);
        ASSERT_TRUE(browser);
        listener = std::make_shared<Listener>();
        browser->setDelegate(listener);
    }

    // Releases the session's queued replies and then runs until idle, so the browser's callbacks
    // have all run before the test checks them.
    void deliver() {
        session->drain();
        runUntilIdle();
    }

    std::shared_ptr<ScriptedURLSession> session;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<WebBrowser> browser;
    std::shared_ptr<Listener> listener;
};

// A load asked for before the screen is on show starts when the browser is presented. It finishes
// with the page's title and body text and one history entry that was not handed to the desktop.
// Hiding page titles clears title(), and Done closes the presented browser.
TEST_F(WebBrowserTest, LoadsTheAddressShowsThePageTitleAndClosesWithDone) {
    session->enqueue(ScriptedReply::http(200, "<title>Bulletin 7</title><p>Waves</p>"));
    auto screen = showRoot();
    // Asked for before the screen is on show: the page loads with the view.
    browser->loadURLString("https://tsunami.example/b7");
    screen->present(navigation, true);
    deliver();

    EXPECT_EQ(listener->events, std::vector<std::string>{"finish https://tsunami.example/b7"});
    EXPECT_EQ(browser->title(), "Bulletin 7");
    EXPECT_EQ(browser->webView()->text(), "Waves");
    ASSERT_EQ(WebBrowser::history().size(), 1u);
    EXPECT_EQ(WebBrowser::history()[0].address, "https://tsunami.example/b7");
    EXPECT_FALSE(WebBrowser::history()[0].handedToDesktop);

    // With page titles hidden, title() becomes empty instead of keeping the loaded page's title.
    browser->setShowsPageTitleInNavigationBar(false);
    EXPECT_FALSE(browser->title());

    ASSERT_EQ(browser->navigationItem().rightBarButtonItem(), browser->doneButton());
    // Done is the right bar item; after tapping it, the root screen presents nothing.
    EXPECT_TRUE(browser->doneButton()->tap());
    EXPECT_FALSE(screen->presentedViewController());
}

// In landscape and full screen, the toolbar's Refresh item must stay inside the left and bottom
// safe insets, and each text the page draws must lie horizontally within the safe area.
TEST_F(WebBrowserTest, OnAPhonesSideThePageAndItsRefreshStandInsideTheSafeArea) {
    session->enqueue(ScriptedReply::http(200, "<title>Bulletin 7</title><p>Waves</p>"));
    auto screen = showRoot();
    auto window = ui::Application::shared().window();
    ASSERT_TRUE(window->turnDevice(ui::DeviceTurn::left));
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    screen->present(navigation, true);
    browser->loadURLString("https://tsunami.example/b7");
    deliver();
    window->layoutIfNeeded();
    const auto safe = window->safeAreaInsets();
    // The right edge of the safe area in window coordinates, used as the limit for each drawn
    // text's right side.
    const double right = window->bounds().width() - safe.right;

    auto toolbar = navigation->toolbar();
    const auto refresh = toolbar->rectNamed("Refresh");
    ASSERT_TRUE(refresh);
    const auto refreshInWindow = toolbar->convert(*refresh, nullptr);
    EXPECT_GE(refreshInWindow.minX(), safe.left) << "beside the sensor housing";
    EXPECT_LE(refreshInWindow.maxY(), window->bounds().height() - safe.bottom)
        << "above the home indicator";

    // Each drawn text's windowFrame is read here as x at index 0 and width at index 2, so its
    // right edge is x plus width.
    const auto page = nlohmann::json::parse(ui::ViewDump::json(*browser->webView()));
    ASSERT_EQ(page["drawnTexts"].size(), 2u) << "the title and the text";
    for (const auto& drawn : page["drawnTexts"]) {
        const auto frame = drawn["windowFrame"];
        EXPECT_GE(frame[0].get<double>(), safe.left) << drawn["text"];
        EXPECT_LE(frame[0].get<double>() + frame[2].get<double>(), right) << drawn["text"];
    }
}

// Three failing loads: a fetched address that gets a connection error, a string that is not an
// address, and an ftp address. Each gives one fail event with its code, and the unparsable one has
// no URL. Only one request reaches the session, yet history holds all three attempts.
TEST_F(WebBrowserTest, FailuresReachTheDelegate) {
    // Loads the view first, so the loads below start at once rather than waiting for the view to
    // appear.
    browser->loadViewIfNeeded();
    session->enqueue(ScriptedReply::failure(core::url_error::notConnectedToInternet));
    browser->loadURLString("https://tsunami.example/offline");
    deliver();
    // Neither of these reaches the session; the second deliver only lets their failure callbacks
    // run.
    browser->loadURLString("not an address at all");
    browser->loadURLString("ftp://tsunami.example/file");
    deliver();

    EXPECT_EQ(listener->events,
              (std::vector<std::string>{"fail https://tsunami.example/offline -1009",
                                        "fail - -1000", "fail ftp://tsunami.example/file -1002"}));
    EXPECT_EQ(session->requests().size(), 1u) << "only the web address was fetched";
    // History counts every attempt, including the two that never made a request.
    EXPECT_EQ(WebBrowser::history().size(), 3u);
}

// The failure label is hidden before any load. It shows the configured message after a refused
// connection, placed on the page with a positive height. A successful load hides it, and a bad
// address shows it again.
TEST_F(WebBrowserTest, APageThatCannotLoadSaysSoUntilAPageLoads) {
    auto screen = showRoot();
    screen->present(navigation, true);
    browser->setLoadFailureMessage("No connection");
    const auto& message = browser->loadFailureLabel();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isHidden()) << "nothing to say before a load";

    session->enqueue(ScriptedReply::failure(core::url_error::cannotConnectToHost));
    browser->loadURLString("https://tsunami.example/refused");
    deliver();
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(message->text(), "No connection");
    const auto area = browser->webView()->bounds();
    EXPECT_TRUE(area.contains(message->frame().origin) && message->frame().maxX() <= area.maxX() &&
                message->frame().height() > 0)
        << "on the page, with room for its text";

    session->enqueue(ScriptedReply::http(200, "<p>Waves</p>"));
    browser->loadURLString("https://tsunami.example/b7");
    deliver();
    EXPECT_TRUE(message->isHidden()) << "the page is on show";

    browser->loadURLString("not an address at all");
    // There is no deliver here, so a bad address must show the message at once.
    EXPECT_FALSE(message->isHidden()) << "a bad address loads nothing either";
}

// Only after a desktop opener is set is an http address handed to it and marked as handed in
// history. The https load before that and the mailto address after it are neither passed on nor
// marked.
TEST_F(WebBrowserTest, HandsWebAddressesToTheDesktopOnlyWhenAsked) {
    // Every request gets a 200 "ok", so no reply has to be queued for each load.
    session->setHandler([](const core::URLRequest&) { return ScriptedReply::http(200, "ok"); });
    browser->loadViewIfNeeded();
    browser->loadURLString("https://tsunami.example/1");
    std::vector<std::string> handed;
    // Set only after the first load, so the first record is made while no opener is installed.
    WebBrowser::setDesktopOpener(
        [&handed](const core::URL& url) { handed.push_back(url.absoluteString()); });
    browser->loadURLString("http://tsunami.example/2");
    browser->loadURLString("mailto:someone@example.org");
    deliver();

    EXPECT_EQ(handed, std::vector<std::string>{"http://tsunami.example/2"});
    const auto history = WebBrowser::history();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_FALSE(history[0].handedToDesktop);
    EXPECT_TRUE(history[1].handedToDesktop);
    EXPECT_FALSE(history[2].handedToDesktop);
}

// The action button is among the toolbar items by default and is removed when hidden. The bar tint
// colour reaches both the navigation bar and the toolbar, while the tint colour is checked on the
// navigation bar.
TEST_F(WebBrowserTest, BarColoursAndTheHiddenActionButton) {
    browser->loadViewIfNeeded();
    EXPECT_NE(std::find(browser->toolbarItems().begin(), browser->toolbarItems().end(),
                        browser->actionButton()),
              browser->toolbarItems().end());
    browser->setActionButtonHidden(true);
    EXPECT_EQ(std::find(browser->toolbarItems().begin(), browser->toolbarItems().end(),
                        browser->actionButton()),
              browser->toolbarItems().end());
    browser->setBarTintColor(graphics::Color::red());
    browser->setTintColor(graphics::Color::white());
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), graphics::Color::red());
    EXPECT_EQ(navigation->toolbar()->barTintColor(), graphics::Color::red());
    EXPECT_EQ(navigation->navigationBar()->tintColor(), graphics::Color::white());
}

// existing() finds no bar until of() creates one, and of() then returns that same bar, placed in
// the navigation bar and hidden. Any setProgress shows the bar and clamps its value, and
// finishProgress sets it to 1 and hides it.
TEST_F(ComponentsTest, NavigationProgressBarFollowsTheFractionAndFinishes) {
    auto navigation = ui::NavigationController::create(std::make_shared<ui::ViewController>());
    showRoot(navigation);
    EXPECT_FALSE(NavigationProgressBar::existing(*navigation));
    auto bar = NavigationProgressBar::of(*navigation);
    EXPECT_EQ(NavigationProgressBar::of(*navigation), bar) << "one bar per navigation bar";
    EXPECT_EQ(bar->superview(), navigation->navigationBar());
    EXPECT_TRUE(bar->isHidden());

    const struct {
        double asked;
        double shown;
    } cases[] = {{0.25, 0.25}, {-1, 0}, {7, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        bar->setProgress(c.asked);
        EXPECT_EQ(bar->progress(), c.shown) << c.asked;
        EXPECT_FALSE(bar->isHidden());
    }
    bar->finishProgress();
    EXPECT_TRUE(bar->isFinished());
    EXPECT_EQ(bar->progress(), 1.0);
    EXPECT_TRUE(bar->isHidden());
    // Setting progress after a finish clears the finished state and shows the bar again.
    bar->setProgress(0);
    EXPECT_FALSE(bar->isFinished());
    EXPECT_FALSE(bar->isHidden());
}

}  // namespace
}  // namespace platform::components
