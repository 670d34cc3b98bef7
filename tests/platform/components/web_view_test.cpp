// The web view: pages fetched through a URL session, navigation callbacks, policy decisions.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "components_fixture.hpp"
#include "platform/components/web_view.hpp"
#include "platform/core/url_session.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace platform::components {
namespace {

using riri::testing::Gate;
using riri::testing::ScriptedReply;
using riri::testing::ScriptedURLSession;
using testing::ComponentsTest;

// Dereferences the parsed optional without checking it, so it is meant only for addresses written
// out in the tests.
core::URL url(const std::string& text) {
    return *core::URL::fromString(text);
}

// The tests expect this page to yield the title "About & help", body text without head, style,
// script or comment content, and exactly two links. That excludes the anchor inside the script
// string and the one inside the comment, while keeping the uppercase single-quoted anchor with its
// &amp; decoded.
const std::string kPage = R"(<html><head><title>About &amp; help</title>
<style>body { color: red }</style><script>var x = "<a href='/no'>";</script></head>
<body><h1>Riridodori</h1><p>Follow <a href="/help.html">the help</a> or
<A HREF='https://other.example/x?a=1&amp;b=2'>another site</a>.</p><!-- <a href="/hidden"> -->
</body></html>)";

/// Records the navigation callbacks; decides by `policy`, or keeps the handler when
/// `deferDecisions` is set.
class NavigationRecorder : public WebNavigationDelegate {
  public:
    // In deferred mode the handler is stored unanswered. Otherwise it is answered at once with the
    // policy's verdict, or with allow when no policy is set.
    void decidePolicy(WebView&, const NavigationAction& action,
                      std::function<void(NavigationActionPolicy)> handler) override {
        if (deferDecisions) {
            pending.push_back(std::move(handler));
            return;
        }
        handler(policy ? policy(action) : NavigationActionPolicy::allow);
    }
    void didStartProvisionalNavigation(WebView&, const WebNavigation& n) override {
        events.push_back("start " + n.url.absoluteString());
    }
    void didCommit(WebView&, const WebNavigation&) override { events.push_back("commit"); }
    void didFinish(WebView&, const WebNavigation& n) override {
        events.push_back("finish " + n.url.absoluteString());
    }
    void didFailProvisionalNavigation(WebView&, const WebNavigation&,
                                      const core::Error& e) override {
        events.push_back("failProvisional " + std::to_string(e.code));
    }
    void didFail(WebView&, const WebNavigation&, const core::Error& e) override {
        events.push_back("fail " + std::to_string(e.code));
    }

    // Left empty, every navigation is allowed.
    std::function<NavigationActionPolicy(const NavigationAction&)> policy;
    bool deferDecisions = false;
    // Handlers held while deferDecisions is set; a test answers them later, in any order and as
    // many times as it likes.
    std::vector<std::function<void(NavigationActionPolicy)>> pending;
    std::vector<std::string> events;
};

// Each test gets a 390 by 600 web view that fetches through a scripted session and reports to a
// recorder.
class WebViewTest : public ComponentsTest {
  protected:
    void SetUp() override {
        ComponentsTest::SetUp();
        session = std::make_shared<ScriptedURLSession>();
        webView = std::make_shared<WebView>(graphics::Rect(0, 0, 390, 600),
                                            WebViewConfiguration{session});
        recorder = std::make_shared<NavigationRecorder>();
        webView->setNavigationDelegate(recorder);
    }

    void deliver() {
        session->drain();
        runUntilIdle();
    }

    std::shared_ptr<ScriptedURLSession> session;
    std::shared_ptr<WebView> webView;
    std::shared_ptr<NavigationRecorder> recorder;
};

// load returns true and reports start right away. After delivery come commit and then finish, and
// the single request keeps its 60-second timeout. The page yields its decoded title, its text and
// its two links, and pageData returns the source unchanged. One policy decision is logged, of type
// other.
TEST_F(WebViewTest, LoadsAPageThroughItsSessionAndReadsItsTitleTextAndLinks) {
    session->enqueue(ScriptedReply::http(200, kPage, {{"Content-Type", "text/html"}}));
    core::URLRequest request(url("https://orvandi.example/about.html"));
    request.timeoutInterval = 60;
    ASSERT_TRUE(webView->load(request));
    EXPECT_TRUE(webView->isLoading());
    EXPECT_EQ(recorder->events,
              std::vector<std::string>{"start https://orvandi.example/about.html"});
    deliver();

    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"start https://orvandi.example/about.html", "commit",
                                        "finish https://orvandi.example/about.html"}));
    ASSERT_EQ(session->requests().size(), 1u);
    EXPECT_EQ(session->requests()[0].timeoutInterval, 60);
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(webView->url()->absoluteString(), "https://orvandi.example/about.html");
    EXPECT_EQ(webView->title(), "About & help");
    // Only body text counts; the heading and the paragraph are joined by a single space.
    EXPECT_EQ(webView->text(), "Riridodori Follow the help or another site.");
    ASSERT_EQ(webView->links().size(), 2u);
    // The relative /help.html is resolved against the page's own address.
    EXPECT_EQ(webView->links()[0].absoluteString(), "https://orvandi.example/help.html");
    EXPECT_EQ(webView->links()[1].absoluteString(), "https://other.example/x?a=1&b=2");
    EXPECT_EQ(webView->pageData(), kPage);
    ASSERT_EQ(webView->policyDecisions().size(), 1u);
    EXPECT_EQ(webView->policyDecisions()[0].action.navigationType, NavigationType::other);
}

// A failure before any response ends in failProvisional with the error's code, leaves no url, and
// stops loading. A reply that starts and then drops is committed first and then ends in fail.
TEST_F(WebViewTest, ReportsFailuresBeforeAndAfterTheResponse) {
    session->enqueue(ScriptedReply::failure(core::url_error::notConnectedToInternet));
    webView->load(core::URLRequest(url("https://orvandi.example/a")));
    deliver();
    EXPECT_EQ(recorder->events.back(), "failProvisional -1009");
    EXPECT_FALSE(webView->isLoading());
    EXPECT_FALSE(webView->url());

    // A 200 reply with a partial body that then fails, so a response did arrive and commit comes
    // before the failure.
    auto dropped = ScriptedReply::http(200, "<p>half");
    dropped.thenFail(core::makeURLError(core::url_error::networkConnectionLost));
    session->enqueue(dropped);
    webView->load(core::URLRequest(url("https://orvandi.example/b")));
    deliver();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{
                                    "start https://orvandi.example/a", "failProvisional -1009",
                                    "start https://orvandi.example/b", "commit", "fail -1005"}));
}

// The policy cancels only link taps to another host. tapLink returns false when cancelled or when
// there is no URL, while an other-type navigation to another host is allowed. All four decisions
// are logged, but only two requests are sent.
TEST_F(WebViewTest, TheDelegatesDecisionGovernsEachNavigation) {
    recorder->policy = [](const NavigationAction& action) {
        const bool foreignLink = action.navigationType == NavigationType::linkActivated &&
                                 action.url && action.url->host() != "orvandi.example";
        return foreignLink ? NavigationActionPolicy::cancel : NavigationActionPolicy::allow;
    };
    session->setHandler([](const core::URLRequest&) { return ScriptedReply::http(200, "ok"); });

    // Cancelled by the policy, so this makes neither a request nor a start event.
    EXPECT_FALSE(webView->tapLink(url("https://other.example/")));
    EXPECT_TRUE(webView->tapLink(url("https://orvandi.example/help")));
    EXPECT_TRUE(webView->navigate({NavigationType::other, url("https://other.example/redirect")}));
    // A missing URL still produces a logged decision, but nothing is loaded.
    EXPECT_FALSE(webView->tapLink(std::nullopt));  // allowed, but nothing to load
    deliver();

    const auto& decisions = webView->policyDecisions();
    ASSERT_EQ(decisions.size(), 4u);
    EXPECT_EQ(decisions[0].policy, NavigationActionPolicy::cancel);
    EXPECT_EQ(decisions[0].action.navigationType, NavigationType::linkActivated);
    EXPECT_EQ(decisions[1].policy, NavigationActionPolicy::allow);
    EXPECT_EQ(decisions[2].policy, NavigationActionPolicy::allow);
    EXPECT_FALSE(decisions[3].action.url);
    ASSERT_EQ(session->requests().size(), 2u);
    EXPECT_EQ(session->requests()[0].url.absoluteString(), "https://orvandi.example/help");
    // The second navigation replaced the first before its reply arrived: only it finishes.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"start https://orvandi.example/help",
                                        "start https://other.example/redirect", "commit",
                                        "finish https://other.example/redirect"}));
}

// Until the stored handler is answered, load returns false and no events fire. The first answer,
// allow, lets the page load. A second answer changes nothing and adds no record.
TEST_F(WebViewTest, ADecisionMayComeLaterAndCountsOnce) {
    recorder->deferDecisions = true;
    session->enqueue(ScriptedReply::http(200, "<title>Later</title>"));
    EXPECT_FALSE(webView->load(core::URLRequest(url("https://orvandi.example/"))));
    EXPECT_TRUE(recorder->events.empty());
    ASSERT_EQ(recorder->pending.size(), 1u);

    recorder->pending[0](NavigationActionPolicy::allow);
    recorder->pending[0](NavigationActionPolicy::cancel);  // ignored
    deliver();
    EXPECT_EQ(webView->title(), "Later");
    ASSERT_EQ(webView->policyDecisions().size(), 1u);
    EXPECT_EQ(webView->policyDecisions()[0].policy, NavigationActionPolicy::allow);
}

/// A real URL session that tells the test when a completion has run (and so has queued
/// the web view's main-queue hop).
class NotifyingSession : public core::URLSessionProtocol {
  public:
    // Wraps the completion so that done_ is set right after the web view's completion has run, and
    // the test thread can wait on that.
    std::shared_ptr<core::URLSessionDataTask> dataTask(core::URLRequest request,
                                                       DataTaskCompletion completion) override {
        return inner_.dataTask(
            std::move(request), [this, completion](auto data, auto response, auto error) {
                completion(std::move(data), std::move(response), std::move(error));
                done_.set_value();
            });
    }
    // The overload without a completion goes straight through and never signals.
    std::shared_ptr<core::URLSessionDataTask> dataTask(core::URLRequest request) override {
        return inner_.dataTask(std::move(request));
    }
    core::SerialQueue& delegateQueue() override { return inner_.delegateQueue(); }
    void invalidateAndCancel() override { inner_.invalidateAndCancel(); }

    // Waits at most 20 seconds and returns false on timeout. get_future may be called only once
    // per promise, so this is called once per session.
    bool waitForCompletion() {
        return done_.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }

  private:
    core::URLSession inner_;
    // Fulfilled when the first data task that has a completion finishes.
    std::promise<void> done_;
};

// End to end: a loopback server serves the test page through a real session. The test waits for
// the completion, then runs the main-queue work it queued, and checks the finish event, the title,
// and the first link resolved against the server's address.
TEST_F(WebViewTest, FetchesFromAServerWithARealSession) {
    riri::testing::LoopbackServer server;
    server.route("GET", "/page.html",
                 riri::testing::ScriptedResponse::text(200, kPage, "text/html; charset=utf-8"));
    auto real = std::make_shared<NotifyingSession>();
    auto view =
        std::make_shared<WebView>(graphics::Rect(0, 0, 320, 480), WebViewConfiguration{real});
    view->setNavigationDelegate(recorder);

    view->load(core::URLRequest(server.url("/page.html")));
    // Asserted so that a timeout stops the test instead of letting it check a page that never
    // loaded.
    ASSERT_TRUE(real->waitForCompletion());
    // The completion only queued the web view's main-queue work; running until idle carries it
    // out, so the delegate callbacks arrive.
    runUntilIdle();
    EXPECT_EQ(recorder->events.back(), "finish " + server.url("/page.html").absoluteString());
    EXPECT_EQ(view->title(), "About & help");
    EXPECT_EQ(view->links()[0], server.url("/help.html"));
}

}  // namespace
}  // namespace platform::components
