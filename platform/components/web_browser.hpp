#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/web_view.hpp"
#include "platform/core/error.hpp"
#include "platform/core/url.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

class WebBrowser;

/// Hears how the browser's pages load. Every call runs on the main queue.
class WebBrowserDelegate {
  public:
    virtual ~WebBrowserDelegate() = default;
    virtual void webBrowserDidStartLoading(WebBrowser&, const core::URL&) {}
    virtual void webBrowserDidFinishLoading(WebBrowser&, const core::URL&) {}
    /// A page could not be loaded; the error is none when the browser knows no reason.
    virtual void webBrowserDidFailToLoad(WebBrowser&, const std::optional<core::URL>&,
                                         const std::optional<core::Error>&) {}
};

/// An address a browser was asked to open, as tests and logs read it back.
struct BrowserOpening {
    std::string address;
    /// Handed to the desktop's own browser as well.
    bool handedToDesktop = false;
};

/// A small web browser screen around a WebView: a done button on the right of its
/// navigation bar that closes it, a toolbar with reload and (unless hidden) share, the
/// page title in the bar when asked, and bar colours of its own. It is meant to be
/// presented inside its own navigation controller (navigationControllerWithWebBrowser).
///
/// Every address it is asked to open is recorded (history()). Here it may also hand web
/// addresses (http and https only) to the desktop's browser, but only when a desktop opener
/// was set: by default nothing leaves the process but the page fetch itself.
///
/// Main queue only.
class WebBrowser : public ui::ViewController, public WebNavigationDelegate {
  public:
    using DesktopOpener = std::function<void(const core::URL&)>;

    explicit WebBrowser(WebViewConfiguration configuration = {});
    std::string className() const override { return "WebBrowser"; }

    /// A browser at the root of its own navigation controller; null when none can be made.
    static std::shared_ptr<ui::NavigationController> navigationControllerWithWebBrowser(
        WebViewConfiguration configuration = {});
    /// The browser at the root of a navigation controller, if there is one.
    static std::shared_ptr<WebBrowser> rootBrowser(const ui::NavigationController& navigation);

    std::shared_ptr<WebBrowserDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebBrowserDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Opens the address: recorded, then loaded. A text that is not a URL of a scheme the
    /// web view fetches fails at once through the delegate (bad URL), and loads nothing.
    void loadURLString(const std::string& address);
    void loadURL(const core::URL& url);

    const std::optional<graphics::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<graphics::Color> color);
    const std::optional<graphics::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<graphics::Color> color);
    bool actionButtonHidden() const { return actionButtonHidden_; }
    void setActionButtonHidden(bool hidden);
    /// With the page title off, the browser's title stays what its presenter set.
    bool showsPageTitleInNavigationBar() const { return showsPageTitle_; }
    void setShowsPageTitleInNavigationBar(bool shows);

    /// The button that closes the browser (its navigation item's right item at first).
    const std::shared_ptr<ui::BarButtonItem>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::BarButtonItem>& actionButton() const { return actionButton_; }
    const std::shared_ptr<ui::BarButtonItem>& refreshButton() const { return refreshButton_; }
    /// The done button's action: the browser's presenter dismisses it.
    void doneButtonPressed();

    const std::shared_ptr<WebView>& webView() const { return webView_; }

    /// The text shown over the page when a page cannot be loaded (offline, refused, a bad
    /// address), so that the browser is never left blank without a word.
    void setLoadFailureMessage(std::string message);
    /// The label of that text; hidden while a page loads or is on show.
    const std::shared_ptr<ui::Label>& loadFailureLabel() const { return failureLabel_; }

    /// Every address opened since the last reset(), in order.
    static std::vector<BrowserOpening> history();
    /// Forgets the history and the desktop opener (tests).
    static void reset();
    /// Hands web addresses to the desktop as well; none (the default) hands nothing.
    static void setDesktopOpener(DesktopOpener opener);
    /// An opener that hands the address to the desktop's opener (ui::DesktopOpener::shared()).
    static DesktopOpener systemDesktopOpener();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void layoutContainedViews() override;

    void didStartProvisionalNavigation(WebView& webView, const WebNavigation& navigation) override;
    void didFinish(WebView& webView, const WebNavigation& navigation) override;
    void didFailProvisionalNavigation(WebView& webView, const WebNavigation& navigation,
                                      const core::Error& error) override;
    void didFail(WebView& webView, const WebNavigation& navigation,
                 const core::Error& error) override;

  private:
    void applyBarColors();
    void showLoadFailure(bool shown);
    void updateToolbar();
    void updateTitle();

    WebViewConfiguration configuration_;
    std::weak_ptr<WebBrowserDelegate> delegate_;
    std::shared_ptr<WebView> webView_;
    std::shared_ptr<ui::BarButtonItem> doneButton_;
    std::shared_ptr<ui::BarButtonItem> actionButton_;
    std::shared_ptr<ui::BarButtonItem> refreshButton_;
    std::optional<graphics::Color> barTintColor_;
    std::optional<graphics::Color> tintColor_;
    bool actionButtonHidden_ = false;
    bool showsPageTitle_ = true;
    /// Whether the title on show is the page's (and not the presenter's).
    bool pageTitleShown_ = false;
    std::optional<core::URL> pending_;
    std::shared_ptr<ui::Label> failureLabel_;
    bool failed_ = false;
};

}  // namespace platform::components
