#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/supports_alerts.hpp"
#include "platform/components/web_view.hpp"
#include "platform/core/url.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// One web page of the product inside the application, under a navigation bar in the
/// application's colours, with a small spinner while a page loads. Tapped links that leave
/// the product's own sites, and e-mail links, go to the system instead.
class WebViewController : public platform::ui::ViewController,
                          public platform::components::WebNavigationDelegate,
                          public platform::ui::GestureRecognizerDelegate,
                          public SupportsAlerts {
  public:
    WebViewController();

    /// The page to open; set before the view loads.
    const std::optional<platform::core::URL>& webUrl() const { return webUrl_; }
    void setWebUrl(std::optional<platform::core::URL> url) { webUrl_ = std::move(url); }
    std::shared_ptr<platform::components::WebView> webView() const { return webView_; }
    std::shared_ptr<platform::ui::ActivityIndicator> pageLoadIndicator() const {
        return pageLoadIndicator_;
    }
    /// What the web view is made with (tests give it a scripted session).
    void setWebViewConfiguration(platform::components::WebViewConfiguration configuration) {
        configuration_ = std::move(configuration);
    }

    /// The product's own web hosts.
    static const std::vector<std::string>& ownWebDomains();
    /// Whether a host is one of them: compared whole (ignoring case and a final dot), so that
    /// neither "attacker.example" nor a name that merely begins with an own domain passes.
    static bool isOwnWebHost(std::string_view host);

    using ViewController::dismiss;
    /// Action: the presenter, if any, dismisses this screen.
    void dismiss(const std::any& sender);
    /// Action: the navigation stack, if any, pops.
    void back(const std::any& sender);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void decidePolicy(
        platform::components::WebView& webView,
        const platform::components::NavigationAction& action,
        std::function<void(platform::components::NavigationActionPolicy)> decisionHandler) override;
    void didStartProvisionalNavigation(
        platform::components::WebView& webView,
        const platform::components::WebNavigation& navigation) override;
    void didFinish(platform::components::WebView& webView,
                   const platform::components::WebNavigation& navigation) override;
    void didFail(platform::components::WebView& webView,
                 const platform::components::WebNavigation& navigation,
                 const platform::core::Error& error) override;
    void didFailProvisionalNavigation(platform::components::WebView& webView,
                                      const platform::components::WebNavigation& navigation,
                                      const platform::core::Error& error) override;

    bool shouldRecognizeSimultaneously(platform::ui::GestureRecognizer& recognizer,
                                       platform::ui::GestureRecognizer& other) override;

  private:
    std::optional<platform::core::URL> webUrl_;
    std::shared_ptr<platform::components::WebView> webView_;
    std::shared_ptr<platform::ui::ActivityIndicator> pageLoadIndicator_;
    platform::components::WebViewConfiguration configuration_;
};

}  // namespace riri
