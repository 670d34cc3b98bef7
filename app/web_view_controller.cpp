/*
 * A screen that shows one web page in a web view, with a spinner in the navigation bar while it
 * loads. loadView builds the web view and makes the screen its navigation delegate; viewDidLoad
 * colours the bar and loads webUrl_ when set. decidePolicy hands tapped links to other hosts, and
 * mail links, to the system. The screen takes itself off its stack when it disappears without a
 * pop, and reports load failures through showError.
 */
#include "app/web_view_controller.hpp"

#include <algorithm>

#include "platform/core/ascii_text.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar_appearance.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace components = platform::components;

namespace {

constexpr double kPageTimeout = 60.0;

std::optional<graphics::Color> named(const char* name) {
    return graphics::Color::named(name);
}

}  // namespace

WebViewController::WebViewController()
    : pageLoadIndicator_(
          std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::white)) {}

// Built once on first use; hosts are compared exactly, so a subdomain not in the list counts as
// foreign.
const std::vector<std::string>& WebViewController::ownWebDomains() {
    // The maker's domain and the product's site on it, which the KML export names too.
    static const std::vector<std::string> domains = {
        "orvandi.org", "www.orvandi.org", "riridodori.orvandi.org", "www.riridodori.orvandi.org"};
    return domains;
}

bool WebViewController::isOwnWebHost(std::string_view host) {
    std::string normalized(host);
    if (!normalized.empty() && normalized.back() == '.') {
        normalized.pop_back();
    }
    normalized = platform::core::asciiLowercased(normalized);
    const auto& domains = ownWebDomains();
    return std::find(domains.begin(), domains.end(), normalized) != domains.end();
}

void WebViewController::loadView() {
    ViewController::loadView();
    webView_ = std::make_shared<components::WebView>(graphics::Rect(), configuration_);
    // shared_from_this needs this screen to be owned by a shared_ptr already when its view loads.
    webView_->setNavigationDelegate(
        std::static_pointer_cast<WebViewController>(shared_from_this()));
    webView_->setOpaque(false);
    webView_->setBackgroundColor(named("whiteOrBlack"));
    setView(webView_);
}

void WebViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The spinner sits in the bar's right item, so starting and stopping it needs no other view
    // work.
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(pageLoadIndicator_));
    auto stack = navigationController();
    if (stack) {
        stack->navigationBar()->setBarTintColor(named("navBarTint"));
        stack->navigationBar()->setTintColor(named("navTint"));
    }
    ui::NavigationBarAppearance appearance;
    appearance.backgroundColor = named("navBarTint");
    appearance.titleTextAttributes.foregroundColor = named("navTint");
    navigationItem().standardAppearance = appearance;
    navigationItem().scrollEdgeAppearance = appearance;
    // Without a URL the view stays blank; the 60 s timeout applies only to this first request.
    if (webUrl_) {
        platform::core::URLRequest request(*webUrl_);
        request.timeoutInterval = kPageTimeout;
        webView_->load(std::move(request));
    }
    if (stack) {
        // As the back swipe's delegate, with shouldRecognizeSimultaneously returning true, the
        // screen lets the swipe run alongside other gestures.
        stack->interactivePopGestureRecognizer()->setDelegate(
            std::static_pointer_cast<WebViewController>(shared_from_this()));
    }
}

void WebViewController::viewWillDisappear(bool animated) {
    // Leaving the screen any other way than by a pop (another tab, a screen over it) takes
    // the page off its stack. A pop already under way is not asked for again: that would
    // take the screen beneath off as well.
    if (auto stack = navigationController();
        stack && !isMovingFromParent() && stack->topViewController().get() == this) {
        stack->popViewController(true);
    }
    ViewController::viewWillDisappear(animated);
}

void WebViewController::dismiss(const std::any&) {
    // Does nothing when the screen was not presented, just as back does nothing outside a
    // navigation stack; the sender is ignored by both.
    if (auto presenter = presentingViewController()) {
        presenter->dismiss(true);
    }
}

void WebViewController::back(const std::any&) {
    if (auto stack = navigationController()) {
        stack->popViewController(true);
    }
}

void WebViewController::decidePolicy(
    components::WebView&, const components::NavigationAction& action,
    std::function<void(components::NavigationActionPolicy)> decisionHandler) {
    using Policy = components::NavigationActionPolicy;
    // Only tapped links that carry a URL are examined; every other kind of navigation loads here.
    if (action.navigationType != components::NavigationType::linkActivated || !action.url) {
        decisionHandler(Policy::allow);
        return;
    }
    auto& application = ui::Application::shared();
    const platform::core::URL& url = *action.url;
    const std::string address = url.absoluteString();
    const auto host = url.host();
    // A tapped link to a host outside the own list goes to the system when it can open it; a
    // foreign link it cannot open falls through and loads here.
    if (host && !host->empty() && !isOwnWebHost(*host) && application.canOpenURL(address)) {
        application.openURL(address);
        decisionHandler(Policy::cancel);
        return;
    }
    // Mail links have no host, so they are caught separately and handed to the system when it has
    // a handler for them.
    if (url.scheme() == "mailto" && application.canOpenURL(address)) {
        application.openURL(address);
        decisionHandler(Policy::cancel);
        return;
    }
    // Links to the own hosts, and anything the system cannot open, load inside this view.
    decisionHandler(Policy::allow);
}

void WebViewController::didStartProvisionalNavigation(components::WebView&,
                                                      const components::WebNavigation&) {
    pageLoadIndicator_->startAnimating();
}

void WebViewController::didFinish(components::WebView&, const components::WebNavigation&) {
    pageLoadIndicator_->stopAnimating();
}

void WebViewController::didFail(components::WebView&, const components::WebNavigation&,
                                const platform::core::Error& error) {
    // The spinner stops on failure as on success, before the error is shown.
    pageLoadIndicator_->stopAnimating();
    showError(error);
}

void WebViewController::didFailProvisionalNavigation(components::WebView& webView,
                                                     const components::WebNavigation& navigation,
                                                     const platform::core::Error& error) {
    // A page that could not be fetched at all is reported as a failed page.
    didFail(webView, navigation, error);
}

bool WebViewController::shouldRecognizeSimultaneously(ui::GestureRecognizer&,
                                                      ui::GestureRecognizer&) {
    return true;
}

}  // namespace riri
