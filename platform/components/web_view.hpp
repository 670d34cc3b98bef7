#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/core/url.hpp"
#include "platform/core/url_request.hpp"
#include "platform/core/url_response.hpp"
#include "platform/core/url_session_protocol.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

class WebView;

/// What started a navigation.
enum class NavigationType {
    linkActivated,
    formSubmitted,
    backForward,
    reload,
    formResubmitted,
    other
};

std::string_view navigationTypeName(NavigationType type);

enum class NavigationActionPolicy { cancel, allow };

/// A navigation about to happen, as the delegate judges it.
struct NavigationAction {
    NavigationType navigationType = NavigationType::other;
    /// The address asked for; none for a link without one.
    std::optional<core::URL> url;
};

/// One navigation of the web view, from its start to its end.
struct WebNavigation {
    std::uint64_t identifier = 0;
    core::URL url;
};

/// A policy decision the web view received, for tests and logs.
struct PolicyDecision {
    NavigationAction action;
    NavigationActionPolicy policy = NavigationActionPolicy::allow;
};

/// Follows the web view's navigations. Every call runs on the main queue.
class WebNavigationDelegate {
  public:
    virtual ~WebNavigationDelegate() = default;
    /// Decides whether the navigation happens; the handler must be called once (a later
    /// call is ignored). The default allows.
    virtual void decidePolicy(WebView& /*webView*/, const NavigationAction& /*action*/,
                              std::function<void(NavigationActionPolicy)> decisionHandler) {
        decisionHandler(NavigationActionPolicy::allow);
    }
    virtual void didStartProvisionalNavigation(WebView&, const WebNavigation&) {}
    /// The response has arrived and the page is being shown.
    virtual void didCommit(WebView&, const WebNavigation&) {}
    virtual void didFinish(WebView&, const WebNavigation&) {}
    /// The load failed before any response arrived.
    virtual void didFailProvisionalNavigation(WebView&, const WebNavigation&, const core::Error&) {}
    /// The load failed after the response had arrived.
    virtual void didFail(WebView&, const WebNavigation&, const core::Error&) {}
};

/// What a web view is made with.
struct WebViewConfiguration {
    /// The session that fetches pages; none: the web view makes its own URL session.
    std::shared_ptr<core::URLSessionProtocol> session;

    static WebViewConfiguration defaultConfiguration() { return {}; }
};

/// A web page inside a view. There is no HTML engine here: the page's bytes are fetched
/// through a URL session, and the view keeps them with the page's title, text and links,
/// which it draws as plain text. Navigations run as a browser's do: the delegate decides
/// each one, then hears start, commit and finish, or the failure.
///
/// A navigation that starts while another is loading replaces it; the replaced one reports
/// nothing more. The view owns its session; destroying the view cancels its loads.
///
/// Main queue only; the session's replies are moved there.
class WebView : public ui::View {
  public:
    explicit WebView(const graphics::Rect& frame, WebViewConfiguration configuration =
                                                      WebViewConfiguration::defaultConfiguration());
    ~WebView() override;

    std::shared_ptr<WebNavigationDelegate> navigationDelegate() const {
        return navigationDelegate_.lock();
    }
    void setNavigationDelegate(std::weak_ptr<WebNavigationDelegate> delegate) {
        navigationDelegate_ = std::move(delegate);
    }

    /// Loads a request (a navigation of type other); none when the delegate's answer is
    /// still pending or was cancel.
    std::optional<WebNavigation> load(core::URLRequest request);
    /// Reloads the page on show (type reload).
    std::optional<WebNavigation> reload();
    /// The user's tap on a link (type link activated), with its address if it has one.
    std::optional<WebNavigation> tapLink(std::optional<core::URL> url);
    /// Any navigation, as the page itself would start it (redirects, forms, scripts).
    std::optional<WebNavigation> navigate(NavigationAction action);
    void stopLoading();

    bool isLoading() const { return loading_.has_value(); }
    /// The address of the page on show.
    const std::optional<core::URL>& url() const { return url_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::string& pageData() const { return data_; }
    const std::optional<core::URLResponse>& response() const { return response_; }
    /// The page's text without markup, as drawn.
    const std::string& text() const { return text_; }
    /// The targets of the page's links, resolved against its address, in page order.
    const std::vector<core::URL>& links() const { return links_; }
    const std::vector<PolicyDecision>& policyDecisions() const { return decisions_; }

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ui::ViewDescription& out) const override;

  private:
    /// Where the page's title (when it has one) and its text are drawn.
    struct PageLayout {
        std::optional<graphics::Rect> title;
        graphics::Rect text;
    };
    PageLayout pageLayout() const;

    std::optional<WebNavigation> ask(NavigationAction action,
                                     std::optional<core::URLRequest> request);
    void decided(const NavigationAction& action, NavigationActionPolicy policy,
                 std::optional<core::URLRequest> request,
                 const std::shared_ptr<std::optional<WebNavigation>>& started);
    WebNavigation start(core::URLRequest request);
    void finished(std::uint64_t identifier, std::optional<std::string> data,
                  std::optional<core::URLResponse> response, std::optional<core::Error> error);
    void showPage(const core::URL& url, std::string data,
                  std::optional<core::URLResponse> response);
    core::URLSessionProtocol& session();

    WebViewConfiguration configuration_;
    std::weak_ptr<WebNavigationDelegate> navigationDelegate_;
    std::optional<WebNavigation> loading_;
    std::shared_ptr<core::URLSessionDataTask> task_;
    std::uint64_t nextIdentifier_ = 1;
    std::optional<core::URL> url_;
    std::optional<std::string> title_;
    std::string data_;
    std::optional<core::URLResponse> response_;
    std::string text_;
    std::vector<core::URL> links_;
    std::vector<PolicyDecision> decisions_;
};

}  // namespace platform::components
