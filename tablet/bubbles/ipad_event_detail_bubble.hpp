#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/supports_alerts.hpp"
#include "backend/riridodori_service.hpp"
#include "lists/detail/event_share_sheet.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "model/ingv_event.hpp"
#include "platform/core/error.hpp"
#include "platform/location/placemark.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/storyboard_segue.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_controller.hpp"
#include "tablet/bubbles/detail_map_actions.hpp"

namespace riri {

/// The popover a tablet shows next to a selected earthquake marker: flag, place and locality
/// above the event's two fact pages, and a toolbar with the past events nearby (drawn on the
/// detail map), sharing and the event's official page. The presenter sets `event` before the
/// view loads and presents the bubble's navigation controller as a popover on the marker,
/// which the share sheet reuses as its anchor.
///
/// Main queue only. Held by a std::shared_ptr.
class iPadEventDetailBubble : public platform::ui::ViewController, public SupportsAlerts {
  public:
    /// The bubble's scene: a navigation controller topped by the bubble.
    static constexpr platform::ui::Scene<platform::ui::NavigationController> kScene{
        "Storyboard7-iPad", "quakeBubbleVC"};

    /// The detail map is the last controller of the split view at the window's root.
    iPadEventDetailBubble();
    std::string className() const override { return "iPadEventDetailBubble"; }

    std::shared_ptr<const INGVEvent> event;
    std::optional<std::string> localityText;
    std::optional<platform::location::Placemark> currentPlacemark;

    std::weak_ptr<platform::ui::BarButtonItem> storicoBtn;
    std::weak_ptr<platform::ui::ActivityIndicator> activityInd;
    std::weak_ptr<platform::ui::Toolbar> theToolbar;
    std::weak_ptr<platform::ui::BarButtonItem> openExternalLinkBtn;
    std::weak_ptr<platform::ui::BarButtonItem> shareBarBtn;
    std::weak_ptr<platform::ui::ImageView> flag;
    std::weak_ptr<platform::ui::Label> distretto;
    std::weak_ptr<platform::ui::Label> locality;
    std::weak_ptr<platform::ui::View> hairline;
    /// The detail map found at creation; null outside the tablet's split view.
    std::weak_ptr<DetailMapActions> detailvc;
    /// How the history request is made (tests give it a session).
    WebServiceOptions serviceOptions = WebServiceOptions::application();

    /// The past events the bubbles last drew on the detail map, for the whole process: the
    /// next history display takes them off first. None at start.
    static std::optional<std::vector<std::shared_ptr<EventAnnotation>>>& historyAnnotations();

    // Toolbar actions.
    void storico(const std::any& sender);
    void share(const std::any& sender);
    void openExternalLink(const std::any& sender);

    /// Asks the backend for the events of magnitude 3.5 or more within 50 km since 2013, up
    /// to three days ago. Once per bubble.
    void requestHistory();
    /// The history reply, on any queue: the summary toast, then the events on the map.
    void showHistory(const std::optional<BackendResponse>& response,
                     const std::optional<ServiceError>& error);
    /// Closes the bubble and draws the found events around this one in place of the last
    /// history shown.
    void showHistoryOnMap(const BackendResponse& response);
    /// Closes the bubble and opens the share sheet where the bubble stood.
    void shareEvent();
    void shareDidFinish(ShareOutcome outcome);

    void loadView() override;
    void viewDidLoad() override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;

  private:
    std::shared_ptr<iPadEventDetailBubble> self();
    void style();
    void describeForAccessibility();
    void showLocality();
    void applyPlacemark(const std::optional<platform::location::Placemark>& placemark,
                        const std::optional<platform::core::Error>& error);
    std::shared_ptr<platform::ui::BarButtonItem> toolbarItem(
        const char* imageName, platform::ui::BarButtonSystemItem fallback,
        void (iPadEventDetailBubble::*action)(const std::any&));

    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> items_;
};

}  // namespace riri
