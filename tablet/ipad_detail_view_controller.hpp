#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/marker_bubble.hpp"
#include "maps/annotations/tsunami_annotation_view.hpp"
#include "maps/screens/base_map_controller.hpp"
#include "platform/components/document_interaction_controller.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/interface_orientation.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/toolbar.hpp"
#include "tablet/bubbles/detail_map_actions.hpp"

namespace riri {

class iPadSearchPopover;

class GenericEventListController;

/// The tablet's detail pane: the world store's events over the base map with a toolbar of
/// centring buttons, the magnitude filter shared with the master list, the KML export and the
/// split-view toggle; a thin progress line along the toolbar while the stores download; the
/// event of a push or link, and the web page of a push. Main queue only.
class iPadDetailViewController : public BaseMapController,
                                 public platform::ui::SplitViewControllerDelegate,
                                 public platform::components::DocumentInteractionDelegate,
                                 public platform::components::WebBrowserDelegate,
                                 public DetailMapActions,
                                 public MarkerBubbleHost,
                                 public platform::ui::RotationResponder {
  public:
    using EventList = RiridodoriSingleton::EventList;

    /// The view tag of the toolbar's progress line.
    static constexpr int kToolbarProgressTag = 222122323;
    /// The tags of the navigation-bar progress line and its mask.
    static constexpr int kNavigationProgressLineTag = 221222321;
    static constexpr int kNavigationProgressMaskTag = 221222322;

    iPadDetailViewController();
    ~iPadDetailViewController() override;
    std::string className() const override { return "iPadDetailViewController"; }
    /// A detail of the world store (or `store`) as its storyboard makes it.
    static std::shared_ptr<iPadDetailViewController> create(
        std::shared_ptr<RiridodoriSingleton> store = nullptr);

    // Outlets and fields ---------------------------------------------------------------
    platform::core::NotificationCenter& nc;
    std::shared_ptr<platform::ui::Toolbar> toolBar;
    std::shared_ptr<platform::ui::BarButtonItem> worldBtn;
    std::shared_ptr<platform::ui::BarButtonItem> actionBtn;
    std::shared_ptr<platform::ui::BarButtonItem> centerOnRFBtn;
    std::shared_ptr<platform::ui::BarButtonItem> magnLimitBtn;
    std::shared_ptr<platform::ui::BarButtonItem> settingsBarButton;
    std::shared_ptr<platform::ui::BarButtonItem> infoBarButton;
    std::shared_ptr<platform::ui::BarButtonItem> italyBarButton;
    std::shared_ptr<platform::ui::ImageView> title_localized;
    /// The magnitude control, custom view of `magnLimitBtn`.
    const std::shared_ptr<platform::ui::SegmentedControl> magnitudeControl;
    std::shared_ptr<const EventList> displayQuakeEvents;
    std::optional<platform::core::Date> displayQuakeEvents_lastRefresh;
    /// The one bulletin on the map, and its marker.
    std::shared_ptr<TsunamiAnnotation> cachedTsunamiAnnotation;
    std::shared_ptr<TsunamiAnnotationView> cachedTsunamiAnnotationView;
    std::shared_ptr<platform::ui::BarButtonItem> toggleDisplayModeButton;
    std::shared_ptr<platform::components::DocumentInteractionController> docController;
    bool once = false;
    /// What the in-app browser fetches its pages with (tests give it a scripted session).
    platform::components::WebViewConfiguration browserConfiguration;

    // Own operations ---------------------------------------------------------------------
    void centerOnWorld(bool animated);
    void centerOnRegionFormat(bool animated);
    void filterChanged(int segment);
    void showOnMap(const std::shared_ptr<const INGVEvent>& event);
    /// Shows a bulletin chosen in the master list; it replaces the one shown before.
    void showOnMap(const std::shared_ptr<const TsunamiStatement>& bulletin);
    /// Deselects the last selected marker, which closes its bubble; a bulletin leaves the map.
    void deselectCurrentAnnotation() override;
    void applyListSelection();
    void updateProgress(const platform::core::Notification& notification);
    void showProgress();
    void hideProgress();
    void installDisplayModeButton();
    void hideMasterOverlay();
    void redisplayIfNewer();
    void showPendingPushedEvent();
    std::shared_ptr<const INGVEvent> pushedEventInList() const;
    void addEventAnnotations();
    /// The annotations now standing for `displayQuakeEvents`, in list order.
    const std::vector<std::shared_ptr<EventAnnotation>>& eventAnnotations() const {
        return eventAnnotations_;
    }
    /// Opens an http or https address in the in-app browser; any other text opens nothing.
    void presentWebBrowser(const std::string& urlString) override;

    // Toolbar progress line (toolbar_progress.cpp) ----------------------------------------
    void setToolbarProgress(float percentage, const platform::graphics::Color& tint);
    std::shared_ptr<platform::ui::View> toolbarProgressLine(const platform::graphics::Color& tint);
    void finishToolbarProgress();

    // Actions and observers ------------------------------------------------------------
    void centerOnWorld(const std::any& sender);
    void centerOnItaly(const std::any& sender);
    void centerOnRegionFormat(const std::any& sender);
    void filterValueChanged(platform::ui::SegmentedControl& sender);
    void shareKml(const std::any& sender);
    /// Open the settings and information popovers from their toolbar buttons.
    void showSettingsPopover(const std::any& sender);
    void showInfoPopover(const std::any& sender);
    void quakesLoadEndNotification(const platform::core::Notification& notification);
    void appIsActiveNotification(const platform::core::Notification& notification);

    // Delegate answers ---------------------------------------------------------------------
    void willChangeTo(platform::ui::SplitViewController& split,
                      platform::ui::SplitDisplayMode mode) override;
    std::shared_ptr<platform::ui::ViewController>
    documentInteractionControllerViewControllerForPreview(
        platform::components::DocumentInteractionController&) override;
    void documentInteractionControllerDidEndPreview(
        platform::components::DocumentInteractionController& controller) override;
    void documentInteractionControllerDidDismissOpenInMenu(
        platform::components::DocumentInteractionController&) override;
    void documentInteractionControllerDidEndOpening(
        platform::components::DocumentInteractionController& controller, bool opened) override;
    void webBrowserDidFailToLoad(platform::components::WebBrowser& browser,
                                 const std::optional<platform::core::URL>& url,
                                 const std::optional<platform::core::Error>& error) override;

    // Map answers (ipad_detail_map_views.cpp) ------------------------------------------------
    std::shared_ptr<platform::map::AnnotationView> viewForAnnotation(
        platform::map::MapView& map,
        const std::shared_ptr<platform::map::Annotation>& annotation) override;
    void calloutAccessoryControlTapped(
        platform::map::MapView& map, const std::shared_ptr<platform::map::AnnotationView>& view,
        const std::shared_ptr<platform::ui::Control>& control) override;
    void regionWillChange(platform::map::MapView& map, bool animated) override;
    void regionDidChange(platform::map::MapView& map, bool animated) override;
    void didFinishRenderingMap(platform::map::MapView& map, bool fullyRendered) override;
    std::shared_ptr<platform::ui::View> bubblePassthroughToolBar() const override {
        return toolBar;
    }

    // View controller ------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return 30; }
    void willRotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation,
                                          double duration) override;

    // The master list's side (ipad_detail_master.cpp) ------------------------------------------
    static constexpr platform::ui::Segue<iPadSearchPopover> kSearchSegue{"searchSegue"};
    /// Opens the search popover from the search button.
    void searchEvents(const std::any& sender) override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;

  private:
    std::shared_ptr<iPadDetailViewController> detailSelf();
    void buildToolbar();
    void setUpMagnitudeControl();
    void observe();
    void setInitialRegion();
    void fetchPushedEvent(const std::string& eventID);
    void removeShownEvents();
    /// Before showing a record: the floating master list closes, the bulletin marker is let go.
    void clearTheWayToShow();
    /// Performs a toolbar popover's segue from its button; nothing when it is not registered.
    /// The master list: the top of the split view's first child when that is a navigation
    /// controller topped by an event list; none otherwise.
    std::shared_ptr<GenericEventListController> masterList() const;
    void performToolbarSegue(platform::ui::Segue<> segue,
                             const std::shared_ptr<platform::ui::BarButtonItem>& item);
    /// Puts the bulletin marker's pulse back on its layer after the map redrew.
    void relayoutTsunamiPulse();
    void installSearchButton();
    /// A pending quick action shown on the master list.
    void applyPendingQuickAction();

    std::vector<std::shared_ptr<EventAnnotation>> eventAnnotations_;
    std::vector<platform::core::ObservationToken> observers_;
};

/// The least magnitude a segment of the tablet's magnitude control draws; none: every event.
std::optional<float> tabletFilterThreshold(std::int64_t segment);

}  // namespace riri
