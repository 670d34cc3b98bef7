#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maps/annotations/event_annotation.hpp"
#include "maps/screens/base_map_controller.hpp"
#include "platform/components/date_range_picker.hpp"
#include "platform/components/document_interaction_controller.hpp"
#include "platform/components/local_search.hpp"
#include "platform/components/places_client.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/toolbar.hpp"
#include "search/place_search_answer.hpp"

namespace riri {

/// The map tab: the world store's events over the base map, a magnitude filter and three
/// centring buttons in a toolbar, a notice of the span a catalogue search covers, the
/// download spinner and progress, the catalogue search's answers, the views, renderers and
/// callouts of its annotations and overlays, and the KML export.
///
/// It refreshes the store only for the searches started from it; otherwise it redraws when a
/// refresh made elsewhere ends with a newer list. Main queue only.
class EventsMapController : public BaseMapController,
                            public platform::components::DateRangePickerDelegate,
                            public platform::components::DocumentInteractionDelegate,
                            public platform::components::WebBrowserDelegate {
  public:
    using EventList = RiridodoriSingleton::EventList;
    using PlaceSearchCompletion = std::function<void(bool)>;

    /// Segment titles of the magnitude filter and the least magnitude each one draws.
    static constexpr float kFilterThresholds[] = {0.0f, 2.0f, 4.0f, 5.0f};
    /// Name of the exported file in the Documents folder.
    static constexpr const char* kKmlFileName = "quake_events.kml";

    EventsMapController();
    ~EventsMapController() override;
    std::string className() const override { return "EventsMapController"; }
    /// A map of the world store (or `store`) as its storyboard makes it.
    static std::shared_ptr<EventsMapController> create(
        std::shared_ptr<RiridodoriSingleton> store = nullptr);

    // Outlets and fields ---------------------------------------------------------------
    std::shared_ptr<platform::ui::BarButtonItem> worldBtn;
    std::shared_ptr<platform::ui::BarButtonItem> centerOnRFBtn;
    std::shared_ptr<platform::ui::Toolbar> toolBar;
    std::shared_ptr<platform::ui::View> copribordo;
    std::shared_ptr<platform::ui::BarButtonItem> italyBarBtn;
    std::shared_ptr<platform::ui::Label> pointInTimeNoticeLabel;
    std::shared_ptr<platform::ui::View> pointInTimeNoticeView;
    const std::shared_ptr<platform::ui::SegmentedControl> filterSC;
    platform::core::NotificationCenter& nc;
    std::shared_ptr<const EventList> displayQuakeEvents;
    std::optional<platform::core::Date> displayQuakeEvents_lastRefresh;
    std::shared_ptr<platform::components::DocumentInteractionController> docController;
    std::optional<platform::ui::SelectionFeedbackGenerator> feedbackGenerator;

    // Own operations ---------------------------------------------------------------------
    void addEventAnnotations();
    void redisplayIfNewer();
    void redisplayEvents();
    void resetMagnitudeFilter();
    /// The annotations now standing for `displayQuakeEvents`, in list order.
    const std::vector<std::shared_ptr<EventAnnotation>>& eventAnnotations() const {
        return eventAnnotations_;
    }

    // Actions ------------------------------------------------------------------------------
    void filterValueChanged(platform::ui::SegmentedControl& sender);
    void centerOnWorld(const std::any& sender);
    void centerOnItaly(const std::any& sender);
    void centerOnRegionFormat(const std::any& sender);
    void searchEvents(const std::any& sender) override;
    void shareKml(const std::any& sender);

    // Load notifications -------------------------------------------------------------------
    void quakesLoadEndNotification(const platform::core::Notification& notification);
    void quakesLoadStartNotification(const platform::core::Notification& notification);
    void updateProgressView(const platform::core::Notification& notification);
    void showProgressView(const platform::core::Notification& notification);
    void hideProgressView(const platform::core::Notification& notification);

    // Catalogue searches in their map form (events_map_search.cpp) -----------------------
    void searchByRegion(const std::optional<platform::location::CircularRegion>& region,
                        const std::optional<std::string>& description);
    void searchByAgency(const std::string& agency, const std::string& name);
    void searchByTerritoryCode(const std::optional<std::string>& code,
                               const std::optional<std::string>& description);
    void searchByMapBounds(platform::location::Coordinate topLeftCorner,
                           platform::location::Coordinate bottomRightCorner, float minMagnitude);

    // Answers of the catalogue's pickers (events_map_search.cpp) --------------------------
    /// The steps of a place search's answer, searching this map and zooming to the area.
    PlaceSearchAnswer placeSearchAnswer();
    void basePlaceSearchDidFind(const std::string& name, double latitude, double longitude,
                                const PlaceSearchCompletion& completion);
    void basePlaceSearchDidSelect(const platform::components::LocalSearchCompletion& suggestion,
                                  const PlaceSearchCompletion& completion);
    void basePlaceSearchDidSelectPlace(const std::string& title, const std::string& placeID,
                                       const platform::components::AutocompleteSessionToken& token,
                                       const PlaceSearchCompletion& completion);
    void baseTerritorySearch(const std::optional<std::string>& territoryCode,
                             const std::optional<std::string>& description, bool remoteSearch);
    void agencyBrowserDidSelectAgency(const std::string& agency, const std::string& name);
    void dateRangePickerDidPick(platform::components::DateRangePicker& picker,
                                std::optional<platform::core::DateInterval> interval) override;
    void dateRangePickerDidCancel(platform::components::DateRangePicker& picker) override;

    // Map answers (events_map_views.cpp) ---------------------------------------------------
    std::shared_ptr<platform::map::AnnotationView> viewForAnnotation(
        platform::map::MapView& map,
        const std::shared_ptr<platform::map::Annotation>& annotation) override;
    void calloutAccessoryControlTapped(
        platform::map::MapView& map, const std::shared_ptr<platform::map::AnnotationView>& view,
        const std::shared_ptr<platform::ui::Control>& control) override;
    /// The event detail screen of an event of the map, with the map's list around it.
    void openEventDetail(const std::shared_ptr<const INGVEvent>& event);
    /// Opens an http or https address in the in-app browser; any other text opens nothing.
    void presentWebBrowser(const std::string& urlString);
    /// What the in-app browser fetches its pages with (tests give it a scripted session).
    platform::components::WebViewConfiguration browserConfiguration;
    void webBrowserDidFailToLoad(platform::components::WebBrowser& browser,
                                 const std::optional<platform::core::URL>& url,
                                 const std::optional<platform::core::Error>& error) override;
    /// The page of a volcano of the catalogue.
    static std::string volcanoPageAddress(std::int64_t volcanoNumber);

    // KML export (events_map_kml.cpp) --------------------------------------------------------
    std::shared_ptr<platform::ui::ViewController>
    documentInteractionControllerViewControllerForPreview(
        platform::components::DocumentInteractionController&) override;
    void documentInteractionControllerDidEndPreview(
        platform::components::DocumentInteractionController&) override;
    void documentInteractionControllerDidDismissOpenInMenu(
        platform::components::DocumentInteractionController&) override {}
    void documentInteractionControllerDidEndOpening(
        platform::components::DocumentInteractionController& controller, bool opened) override;

    // View controller ------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override {
        return platform::ui::orientationPortrait;
    }

  private:
    std::shared_ptr<EventsMapController> mapSelf();
    void styleFilter();
    void observeStore();
    void setInitialRegion();
    void setPointInTimeNotice(const SearchCriteria& shownSearch);
    void setProgress(double percent, bool finish);

    std::vector<std::shared_ptr<EventAnnotation>> eventAnnotations_;
    std::vector<platform::core::ObservationToken> observers_;
};

/// The magnitude that segment `segment` of the filter draws from; none: every event.
std::optional<float> filterThreshold(int segment);

/// The point-in-time notice for the store's criteria and the list drawn: none hides it.
struct PointInTimeCriteria {
    bool placeCriterion = false;
    std::optional<platform::core::DateInterval> byDate;
    std::optional<std::string> searchDescription;
};
std::optional<std::string> pointInTimeNotice(const PointInTimeCriteria& criteria,
                                             const RiridodoriSingleton::EventList& events,
                                             platform::core::Date now);

}  // namespace riri
