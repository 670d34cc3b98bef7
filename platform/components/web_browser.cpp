/*
 * A view controller that shows a WebView, with a Done item in the navigation bar, refresh and
 * optional share items in the toolbar, and a centred failure label. All browsers share one static
 * record guarded by a mutex. It holds every address asked for, noting whether it went to the
 * desktop opener, and an optional opener that receives http(s) addresses. loadURL rejects other
 * schemes through the failure label and the delegate. Before the view loads, loadURL remembers the
 * address, and viewDidLoad then loads it. The browser is its WebView's navigation delegate and
 * forwards starts, finishes and failures to its own delegate, showing or hiding the failure label
 * to match.
 */
#include "platform/components/web_browser.hpp"

#include <algorithm>
#include <mutex>

#include "platform/core/log.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/desktop_opener.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/side_effects.hpp"

namespace platform::components {

namespace {

struct Record {
    std::mutex mutex;
    std::vector<BrowserOpening> openings;
    WebBrowser::DesktopOpener opener;
};

Record& browserRecord() {
    static Record instance;
    return instance;
}

// Only the exact schemes "http" and "https" count as web addresses.
bool isWebAddress(const core::URL& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

}  // namespace

WebBrowser::WebBrowser(WebViewConfiguration configuration)
    : configuration_(std::move(configuration)) {
    doneButton_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::done);
    refreshButton_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::refresh);
    actionButton_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::action);
}

std::shared_ptr<ui::NavigationController> WebBrowser::navigationControllerWithWebBrowser(
    WebViewConfiguration configuration) {
    // Makes a new browser the root of a new navigation controller. rootBrowser gets it back as the
    // bottom of that stack.
    return ui::NavigationController::create(std::make_shared<WebBrowser>(std::move(configuration)));
}

std::shared_ptr<WebBrowser> WebBrowser::rootBrowser(const ui::NavigationController& navigation) {
    const auto& stack = navigation.viewControllers();
    // Null when the stack is empty or its bottom controller is not a WebBrowser.
    return stack.empty() ? nullptr : std::dynamic_pointer_cast<WebBrowser>(stack.front());
}

void WebBrowser::loadView() {
    // The web view becomes the controller's root view, and the failure label is its subview.
    webView_ = std::make_shared<WebView>(graphics::Rect(0, 0, 390, 844), configuration_);
    // The cast requires that a shared_ptr already owns the browser when loadView runs.
    webView_->setNavigationDelegate(std::static_pointer_cast<WebBrowser>(shared_from_this()));
    failureLabel_ = std::make_shared<ui::Label>();
    failureLabel_->setText(std::string("The page could not be loaded."));
    failureLabel_->setFont(graphics::Font::systemFont(17));
    failureLabel_->setTextColor(graphics::Color::secondaryLabel());
    failureLabel_->setTextAlignment(graphics::TextAlignment::center);
    failureLabel_->setNumberOfLines(0);
    // Starts hidden or shown to match failed_, so a failure recorded before the view loaded is
    // visible once it loads.
    failureLabel_->setHidden(!failed_);
    webView_->addSubview(failureLabel_);
    setView(webView_);
}

void WebBrowser::layoutContainedViews() {
    if (!failureLabel_ || !webView_) {
        return;
    }
    constexpr double kSide = 24;
    const auto area = webView_->bounds();
    const double width = std::max(0.0, area.width() - 2 * kSide);
    const double height = failureLabel_->sizeThatFits({width, area.height()}).height;
    // The label is centred on a third of the height. In an 844-point area with a 40-point label it
    // sits at y 261.3, 24 points in from each side.
    failureLabel_->setFrame(graphics::Rect(kSide, area.height() / 3 - height / 2, width, height));
}

void WebBrowser::setLoadFailureMessage(std::string message) {
    // Loads the view first so the label exists, even when this is called before the browser is
    // shown.
    loadViewIfNeeded();
    failureLabel_->setText(std::move(message));
    layoutContainedViews();
}

void WebBrowser::showLoadFailure(bool shown) {
    // failed_ is recorded even without a label, so loadView can apply it later.
    failed_ = shown;
    if (failureLabel_) {
        failureLabel_->setHidden(!shown);
        layoutContainedViews();
    }
}

void WebBrowser::viewDidLoad() {
    ViewController::viewDidLoad();
    std::weak_ptr<WebBrowser> weak = std::static_pointer_cast<WebBrowser>(shared_from_this());
    doneButton_->setAction([weak](ui::BarButtonItem&) {
        if (auto browser = weak.lock()) {
            browser->doneButtonPressed();
        }
    });
    refreshButton_->setAction([weak](ui::BarButtonItem&) {
        if (auto browser = weak.lock()) {
            browser->webView_->reload();
        }
    });
    actionButton_->setAction([weak](ui::BarButtonItem&) {
        auto browser = weak.lock();
        if (browser && browser->webView_->url()) {
            // Sharing only records the page's address as a side effect. Nothing happens while the
            // web view has no URL.
            ui::SideEffects::shared().record("share", browser->webView_->url()->absoluteString());
        }
    });
    navigationItem().setRightBarButtonItem(doneButton_);
    updateToolbar();
    if (pending_) {
        // The URL is moved out and pending_ cleared before loading, so pending_ is empty once the
        // pending load has started.
        auto url = std::move(*pending_);
        pending_.reset();
        webView_->load(core::URLRequest(url));
    }
}

void WebBrowser::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // The refresh and share items live in the navigation controller's toolbar, so the toolbar
        // is turned on every time the browser appears.
        navigation->setToolbarHidden(false);
    }
    applyBarColors();
}

void WebBrowser::loadURLString(const std::string& address) {
    const auto url = core::URL::fromString(address);
    // A string that does not parse is recorded as not sent to the desktop. The failure label
    // shows, and the delegate hears badURL with no URL.
    if (!url) {
        {
            std::lock_guard lock(browserRecord().mutex);
            browserRecord().openings.push_back({address, false});
        }
        showLoadFailure(true);
        if (auto listener = delegate()) {
            listener->webBrowserDidFailToLoad(*this, std::nullopt,
                                              core::makeURLError(core::url_error::badURL));
        }
        return;
    }
    loadURL(*url);
}

void WebBrowser::loadURL(const core::URL& url) {
    DesktopOpener opener;
    {
        std::lock_guard lock(browserRecord().mutex);
        // The opener is copied under the lock and called after the lock is released. An opener
        // that calls history or setDesktopOpener would otherwise block on the same mutex.
        opener = browserRecord().opener;
    }
    // The opener only ever receives web addresses. Other schemes are recorded as not sent to the
    // desktop.
    const bool toDesktop = opener && isWebAddress(url);
    {
        std::lock_guard lock(browserRecord().mutex);
        browserRecord().openings.push_back({url.absoluteString(), toDesktop});
    }
    if (toDesktop) {
        opener(url);
    }
    // Other schemes, such as mailto, fail with unsupportedURL and are never loaded.
    if (!isWebAddress(url)) {
        showLoadFailure(true);
        if (auto listener = delegate()) {
            listener->webBrowserDidFailToLoad(*this, url,
                                              core::makeURLError(core::url_error::unsupportedURL));
        }
        return;
    }
    if (!isViewLoaded()) {
        // Only the latest address is kept, so a second call before the view loads replaces the
        // first.
        pending_ = url;
        return;
    }
    webView_->load(core::URLRequest(url));
}

void WebBrowser::setBarTintColor(std::optional<graphics::Color> color) {
    barTintColor_ = std::move(color);
    applyBarColors();
}

void WebBrowser::setTintColor(std::optional<graphics::Color> color) {
    tintColor_ = std::move(color);
    applyBarColors();
}

void WebBrowser::setActionButtonHidden(bool hidden) {
    actionButtonHidden_ = hidden;
    updateToolbar();
}

void WebBrowser::setShowsPageTitleInNavigationBar(bool shows) {
    showsPageTitle_ = shows;
    updateTitle();
}

void WebBrowser::doneButtonPressed() {
    // Dismisses only when this browser, or its navigation controller, was presented. In a stack
    // that nothing presents, Done does nothing.
    if (presentingViewController() ||
        (navigationController() && navigationController()->presentingViewController())) {
        dismiss(true);
    }
}

void WebBrowser::applyBarColors() {
    auto navigation = navigationController();
    // Without a navigation controller the colours are only stored. viewWillAppear applies them
    // later.
    if (!navigation) {
        return;
    }
    // Only colours that have been set are applied. A nullopt colour leaves that bar setting as it
    // is.
    if (barTintColor_) {
        navigation->navigationBar()->setBarTintColor(barTintColor_);
        navigation->toolbar()->setBarTintColor(barTintColor_);
    }
    if (tintColor_) {
        navigation->navigationBar()->setTintColor(tintColor_);
        navigation->toolbar()->setTintColor(tintColor_);
    }
}

void WebBrowser::updateToolbar() {
    // Refresh is always first. When sharing is on, a new flexible space pushes the share item to
    // the far end.
    std::vector<std::shared_ptr<ui::BarButtonItem>> items{refreshButton_};
    if (!actionButtonHidden_) {
        items.push_back(
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::flexibleSpace));
        items.push_back(actionButton_);
    }
    setToolbarItems(std::move(items));
}

void WebBrowser::updateTitle() {
    // Before the view loads there is no page title to show. A setting made then takes effect at
    // the next finished load.
    if (!webView_) {
        return;
    }
    // Without the page title the bar keeps the title the presenter gave, if any.
    if (showsPageTitle_) {
        setTitle(webView_->title());
        pageTitleShown_ = true;
    } else if (pageTitleShown_) {
        setTitle(std::nullopt);
        pageTitleShown_ = false;
    }
    if (auto navigation = navigationController()) {
        navigation->refreshBars();
    }
}

void WebBrowser::didStartProvisionalNavigation(WebView&, const WebNavigation& navigation) {
    // A new load hides the label from an earlier failure.
    showLoadFailure(false);
    if (auto listener = delegate()) {
        listener->webBrowserDidStartLoading(*this, navigation.url);
    }
}

void WebBrowser::didFinish(WebView&, const WebNavigation& navigation) {
    // The title is refreshed when a load finishes, so it always belongs to the finished page.
    updateTitle();
    if (auto listener = delegate()) {
        listener->webBrowserDidFinishLoading(*this, navigation.url);
    }
}

void WebBrowser::didFailProvisionalNavigation(WebView&, const WebNavigation& navigation,
                                              const core::Error& error) {
    showLoadFailure(true);
    if (auto listener = delegate()) {
        listener->webBrowserDidFailToLoad(*this, navigation.url, error);
    }
}

void WebBrowser::didFail(WebView&, const WebNavigation& navigation, const core::Error& error) {
    // Failures after the page has committed are handled the same way as provisional failures.
    showLoadFailure(true);
    if (auto listener = delegate()) {
        listener->webBrowserDidFailToLoad(*this, navigation.url, error);
    }
}

std::vector<BrowserOpening> WebBrowser::history() {
    std::lock_guard lock(browserRecord().mutex);
    return browserRecord().openings;
}

// Clears both the record of openings and the opener, so later loads stay in the web view.
void WebBrowser::reset() {
    std::lock_guard lock(browserRecord().mutex);
    browserRecord().openings.clear();
    browserRecord().opener = nullptr;
}

void WebBrowser::setDesktopOpener(DesktopOpener opener) {
    std::lock_guard lock(browserRecord().mutex);
    browserRecord().opener = std::move(opener);
}

WebBrowser::DesktopOpener WebBrowser::systemDesktopOpener() {
    // The returned opener ignores addresses that are not web addresses. It logs a warning when the
    // desktop reports that it could not open the page.
    return [](const core::URL& url) {
        if (isWebAddress(url)) {
            ui::DesktopOpener::shared().open(url.absoluteString(), [](bool opened) {
                if (!opened) {
                    core::logWarning("browser", "the desktop did not open the page");
                }
            });
        }
    };
}

}  // namespace platform::components
