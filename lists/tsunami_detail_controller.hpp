#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/supports_alerts.hpp"
#include "maps/annotations/tsunami_annotation_view.hpp"
#include "model/tsunami_statement.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// One tsunami bulletin on its own screen: its title in the bar, the bulletin text in a
/// fixed-pitch font, the place, the issue time and its age, the territory's flag, a small
/// map with the pulsing marker zoomed by the alert level, and a bar button that opens the
/// bulletin's official web page in the in-app browser. The presenter sets `statement`
/// before the view loads.
///
/// Main queue only. Held by a std::shared_ptr.
class TsunamiDetailController : public platform::ui::ViewController,
                                public platform::map::MapViewDelegate,
                                public platform::ui::GestureRecognizerDelegate,
                                public platform::components::WebBrowserDelegate,
                                public SupportsAlerts {
  public:
    TsunamiDetailController();
    std::string className() const override { return "TsunamiDetailController"; }

    std::weak_ptr<platform::ui::TextView> textView;
    std::weak_ptr<platform::ui::Label> locLabel;
    std::weak_ptr<platform::map::MapView> map;
    std::weak_ptr<platform::ui::Label> timeLabel;
    std::weak_ptr<platform::ui::Label> timeAgoLabel;
    std::weak_ptr<platform::ui::ImageView> flag;
    std::weak_ptr<platform::ui::BarButtonItem> webviewButton;
    std::shared_ptr<const TsunamiStatement> statement;
    std::shared_ptr<TsunamiAnnotationView> cachedTsunamiAnnotationView;
    bool once = false;

    /// Side, in map points, of the square the map shows around a statement of the category.
    static double visibleSquareSide(const std::string& category);

    /// Action of the web button: the statement's page in the in-app browser.
    void openExternalLink();
    /// What the browser's web view is made with (tests give it a scripted session).
    void setWebViewConfiguration(platform::components::WebViewConfiguration configuration) {
        webViewConfiguration_ = std::move(configuration);
    }
    /// The browser on show (presented by the last openExternalLink), if any.
    std::shared_ptr<platform::components::WebBrowser> presentedBrowser() const {
        return browser_.lock();
    }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<platform::map::AnnotationView> viewForAnnotation(
        platform::map::MapView& mapView,
        const std::shared_ptr<platform::map::Annotation>& annotation) override;
    void didFinishRenderingMap(platform::map::MapView& mapView, bool fullyRendered) override;
    void regionDidChange(platform::map::MapView& mapView, bool animated) override;

    bool shouldRecognizeSimultaneously(platform::ui::GestureRecognizer&,
                                       platform::ui::GestureRecognizer&) override {
        return true;
    }

    void webBrowserDidFailToLoad(platform::components::WebBrowser& browser,
                                 const std::optional<platform::core::URL>& url,
                                 const std::optional<platform::core::Error>& error) override;

  private:
    void fillFromStatement();
    void setUpMap(platform::map::MapView& mapView);
    /// Puts the marker's pulse back on top of the marker's layers.
    void raisePulsator();

    std::shared_ptr<platform::ui::BarButtonItem> webButton_;
    std::weak_ptr<platform::components::WebBrowser> browser_;
    platform::components::WebViewConfiguration webViewConfiguration_;
};

}  // namespace riri
