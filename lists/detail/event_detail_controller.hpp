#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/detail_screens.hpp"
#include "app/riridodori_singleton.hpp"
#include "app/supports_alerts.hpp"
#include "backend/web_service.hpp"
#include "lists/detail/event_share_sheet.hpp"
#include "lists/detail/launch_map_info_controller.hpp"
#include "lists/detail/styled_pull_panel.hpp"
#include "lists/my_cl_geocoder.hpp"
#include "maps/annotations/sv_pulsing_annotation_view.hpp"
#include "model/ingv_event.hpp"
#include "platform/components/floating_button_bar.hpp"
#include "platform/components/heat_map.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/pointer_index.hpp"
#include "platform/graphics/image.hpp"
#include "platform/location/placemark.hpp"
#include "platform/map/map_view.hpp"
#include "platform/map/map_view_delegate.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/storyboard_segue.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The phone screen of one earthquake: a full-screen map centred on the epicentre with a
/// pulsing marker and the other events of the opener, a panel pulled down from the top with
/// the event's facts, the place texts and flag, navigation buttons to share the event and to
/// open the agency's page (and the felt map when the event has one), and a floating bar with
/// the population layer switch and the nearby-history search.
///
/// The opener fills `event` (required), `events`, `eqs`, `historyAllowed` and
/// `disablePullDown` before the view loads. Made with create() (or from the storyboard
/// "Storyboard7", identifier "EventDetailController").
class EventDetailController : public platform::ui::ViewController,
                              public platform::map::MapViewDelegate,
                              public platform::components::PullPanelDelegate,
                              public platform::ui::PresentationControllerDelegate,
                              public platform::components::WebBrowserDelegate,
                              public LaunchMapInfoControllerDelegate,
                              public SupportsAlerts,
                              public EventDetailScreen {
  public:
    static std::shared_ptr<EventDetailController> create();
    EventDetailController();
    ~EventDetailController() override;
    std::string className() const override { return "EventDetailController"; }

    // Outlets: parts of the screen's own view, made when it loads.
    std::weak_ptr<platform::map::MapView> mapView;
    std::weak_ptr<platform::components::FloatingButtonBar> hoverbar;
    std::weak_ptr<platform::ui::ActivityIndicator> activityIndicator;
    std::weak_ptr<platform::ui::View> detailView;
    std::weak_ptr<platform::ui::Label> distretto;
    std::weak_ptr<platform::ui::ImageView> flag;
    std::weak_ptr<platform::ui::Label> locality;
    std::weak_ptr<platform::ui::ImageView> title_localized;

    std::shared_ptr<platform::ui::Button> shareBtn;
    std::optional<std::string> localityText;
    bool popLayerEnabled = false;
    bool launchLayerEnabled = false;
    std::shared_ptr<platform::components::HeatMap> heatmap;

    // Input, set by the opener.
    std::shared_ptr<const INGVEvent> event;
    std::shared_ptr<const RiridodoriSingleton::EventList> events;
    std::shared_ptr<RiridodoriSingleton> eqs;

    std::optional<platform::location::Placemark> currentPlacemark;
    std::shared_ptr<MyCLGeocoder> gcrev;
    std::shared_ptr<StyledPullPanel> pullDownView;
    bool once = false;
    bool historyAllowed = false;
    bool disablePullDown = false;
    bool needsWide = false;
    std::shared_ptr<SVPulsingAnnotationView> pulsingAnnotation;
    std::optional<platform::graphics::Image> theScreen;
    std::shared_ptr<platform::ui::BarButtonItem> launchBarBtn;
    std::shared_ptr<platform::ui::Button> stoBtn;
    std::shared_ptr<platform::ui::Button> popBtn;
    platform::core::NotificationCenter& nc;

    /// The item of the official page, enabled only for an event with a link.
    std::shared_ptr<platform::ui::BarButtonItem> officialPageItem;
    /// The item of the share button.
    std::shared_ptr<platform::ui::BarButtonItem> shareItem;
    /// How the felt-map and history requests are made (tests give them a session).
    WebServiceOptions serviceOptions = WebServiceOptions::application();

    // Overridable operations.
    virtual void addEventAnnotations();
    /// Takes the opener's request; a committed preview also shows the buttons and the bar and
    /// places the events.
    void receive(const EventDetailRequest& request) override;
    virtual void reAnimatePulse();
    void openExternalLink(const std::string& url) override;
    virtual void toggleFeltMap(const std::shared_ptr<platform::ui::View>& sender);

    // Actions.
    void togglePopLayer(const std::any& sender);
    void storico(const std::any& sender);
    void share(const std::any& sender);
    void openExternalLinkAction(const std::any& sender);
    void launchMap(const std::any& sender);
    void back(const std::any& sender);
    void pullItDown(const std::any& sender);
    void reAnimate(const std::any& sender);
    void openDetailData(const std::any& object);

    // Steps, open to the tablet and to tests.
    void zoomToEvent(const INGVEvent& shown);
    void applyPlacemark(const std::optional<platform::location::Placemark>& placemark,
                        const std::optional<platform::core::Error>& error);
    void togglePopulationLayer();
    /// The share sheet with the event's text, a half-size screenshot and the event's link.
    void shareEvent();
    /// The application's windows drawn as the screen shows them, the top 20 points cut.
    std::optional<platform::graphics::Image> screenshot() const;
    void shareDidFinish(ShareOutcome outcome);
    /// Records a completed share of the event with the analytics service; the phone shares a
    /// screenshot, the tablet's bubble a text.
    static void logShare(const std::string& eventID, const std::string& contentType = "screenshot");

    // Felt map and nearby history.
    /// The felt-map reply, on the backend client's queue.
    void feltMapDidLoad(const std::optional<BackendResponse>& response,
                        const std::optional<ServiceError>& error);
    /// The reply's points as map points of weight 1, each place once; malformed entries
    /// skipped. None when the reply has no list of objects under "result".
    static std::optional<std::vector<platform::components::WeightedMapPoint>> feltMapWeights(
        const std::optional<BackendResponse>& response);
    void showFeltMap(std::vector<platform::components::WeightedMapPoint> weights);
    void searchHistory();
    void historySearchDidFinish(const std::optional<BackendResponse>& response,
                                const std::optional<ServiceError>& error);
    void endHistoryActivity();
    void showHistoryEvents(const std::vector<std::shared_ptr<const INGVEvent>>& found);
    /// The felt-map information popover on show, if any.
    std::weak_ptr<LaunchMapInfoController> feltMapInfo;
    /// The in-app browser last opened.
    std::weak_ptr<platform::components::WebBrowser> browser;
    /// What the in-app browser is made with (tests give it a session).
    platform::components::WebViewConfiguration webViewConfiguration;
    /// The visible rectangle of the zoom rules around the event's map point.
    static platform::map::MapRect closeSquare(platform::map::MapPoint point);
    static platform::map::MapRect wideSquare(platform::map::MapPoint point);
    static platform::map::MapRect placemarkSquare(platform::map::MapPoint point);
    static platform::map::MapRect historySquare(platform::map::MapPoint point);
    /// Whether the coordinate lies in the close-zoom area (latitudes 34.66 to 49.45,
    /// longitudes 1.1 to 21.62, bounds included).
    static bool inCloseZoomArea(platform::location::Coordinate coordinate);
    /// needsWide, or an epicentre outside the close-zoom area.
    bool wideRuleHolds() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;

    std::shared_ptr<platform::map::AnnotationView> viewForAnnotation(
        platform::map::MapView& map,
        const std::shared_ptr<platform::map::Annotation>& annotation) override;
    std::shared_ptr<platform::map::OverlayRenderer> rendererForOverlay(
        platform::map::MapView& map,
        const std::shared_ptr<platform::map::Overlay>& overlay) override;
    void pullPanelDidChangeState(platform::components::PullPanel& panel, bool opened) override;
    platform::ui::ModalPresentationStyle adaptivePresentationStyle(
        platform::ui::PresentationController& controller,
        const platform::graphics::TraitCollection& traits) override;
    void webBrowserDidFailToLoad(platform::components::WebBrowser& browser,
                                 const std::optional<platform::core::URL>& url,
                                 const std::optional<platform::core::Error>& error) override;

  protected:
    std::shared_ptr<EventDetailController> self();
    /// Adds the event annotations, skipping records already on the map.
    void addEvents(const std::vector<std::shared_ptr<const INGVEvent>>& shown);
    void embedDetailPages();
    void setUpNavigationItems();
    void lookUpLocality();

  private:
    /// Shows `rect` on the part of the map the open panel leaves free.
    void showMapRect(const platform::map::MapRect& rect, bool animated);
    /// What the panel and the place strip cover of the map's edges while the panel stands
    /// aside; none otherwise.
    platform::graphics::EdgeInsets panelCover() const;
    /// The panel, the buttons over the map and the place strip's texts for the view's size.
    void layOutOverMap();

    std::vector<platform::core::ObservationToken> observers_;
    /// The last rectangle the zoom rules asked for, shown again when the panel moves aside.
    std::optional<platform::map::MapRect> zoomedRect_;
    /// Whether the panel stands on the leading side of a screen wider than tall.
    bool panelAside_ = false;
    /// The records placed on the map, each once.
    platform::core::PointerIndex<INGVEvent> shownRecords_;
    std::shared_ptr<platform::ui::BarButtonItem> backItem_;
};

}  // namespace riri
