#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/device_position.hpp"
#include "app/riridodori_singleton.hpp"
#include "app/search_criteria.hpp"
#include "app/supports_alerts.hpp"
#include "lists/event_section_layout.hpp"
#include "model/backend_response.hpp"
#include "platform/components/date_range_picker.hpp"
#include "platform/components/local_search.hpp"
#include "platform/components/places_client.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/storyboard_segue.hpp"
#include "platform/ui/table_view_controller.hpp"
#include "search/agency_browser_delegate.hpp"
#include "search/base_place_search_delegate.hpp"
#include "search/base_territory_search_delegate.hpp"
#include "search/place_search_answer.hpp"
#include "search/search_menu_host.hpp"

namespace riri {

struct WorldListFilter;

/// The base of every event list (world, tsunami, search results, the tablet's master
/// lists): binds a table to one store, decides when the store's list may be reused (at most
/// 60 s old, not forced, no icon badge) and when to fetch it again, shows a spinner while a
/// fetch runs, extends the list on request, and follows activations and forced reloads.
/// The table side (day sections, rows, previews) and the filter answers live in their own
/// files of this class.
///
/// Everything runs on the main queue; store completions hop to it before they touch the
/// controller. A controller is held by a std::shared_ptr (made through `create`).
class GenericEventListController : public platform::ui::TableViewController,
                                   public platform::components::DateRangePickerDelegate,
                                   public BaseTerritorySearchDelegate,
                                   public AgencyBrowserDelegate,
                                   public SearchMenuHost,
                                   public BasePlaceSearchDelegate,
                                   public platform::components::WebBrowserDelegate,
                                   public SupportsAlerts {
  public:
    using EventList = RiridodoriSingleton::EventList;
    using PlaceSearchCompletion = std::function<void(bool)>;

    /// A row's event detail.
    static constexpr platform::ui::Segue<> kDetailViewSegue{"detailViewSegue"};
    /// The list filter's territory picker, in a navigation controller.
    static constexpr platform::ui::Segue<platform::ui::NavigationController> kRegionFilterSegue{
        "regionFilterSegue"};

    /// The device's position, which the list's filters and rows read.
    DevicePosition position = DevicePosition::application();

    GenericEventListController();
    ~GenericEventListController() override;

    template <class List = GenericEventListController>
    static std::shared_ptr<List> create() {
        auto list = std::make_shared<List>();
        list->awakeFromNib();
        return list;
    }

    // Fields --------------------------------------------------------------------------
    std::optional<platform::ui::SelectionFeedbackGenerator> feedbackGenerator;
    std::shared_ptr<platform::ui::SegmentedControl> segmentedControl;
    const std::shared_ptr<platform::ui::ActivityIndicator> activity;
    platform::core::NotificationCenter& nc;
    std::optional<std::string> sectionHeaderCountryString;
    bool firstLaunch = true;
    const std::shared_ptr<platform::ui::Button> searchFilterBtn;
    const std::shared_ptr<platform::ui::Button> countryFilterBtn;
    std::optional<platform::core::DateInterval> eventTimelineInterval;
    std::optional<platform::core::Date> lastRefresh;
    std::shared_ptr<const EventList> quakes;
    std::optional<EventList> quakesFiltered;
    std::size_t displayIeri = 0;
    std::size_t displayPast = 0;
    std::size_t ieri_fav = 0;
    std::size_t past_fav = 0;
    std::size_t ieri = 0;
    std::size_t past = 0;
    std::vector<std::string> sections;
    std::vector<std::vector<std::shared_ptr<const TsunamiStatement>>> rows;
    std::weak_ptr<platform::ui::ImageView> titleView;
    bool reloading = false;
    std::shared_ptr<platform::ui::BarButtonItem> activityItem;

    const std::shared_ptr<RiridodoriSingleton>& eqs() const override { return eqs_; }
    /// Binds the list to a store: a different store clears the rows' freshness and loads.
    void setEqs(std::shared_ptr<RiridodoriSingleton> store);

    /// Search criteria of the store: any of the five; any of the four place criteria.
    bool searchCriterionSet() const;
    bool placeCriterionSet() const;
    /// The search whose answer the rows show (empty for the latest events): the headers and
    /// the search button name it, not criteria whose answer has not come yet.
    const SearchCriteria& shownSearch() const { return shownSearch_; }
    /// The rows now show another reply of the store: the search button names its search.
    virtual void answerShown() { updateSearchFilterButton(); }

    // Overridable operations ----------------------------------------------------------
    virtual void refreshLeftButton(const platform::core::Notification& notification);
    /// Must fill quakesFiltered, displayIeri and displayPast from quakes, ieri and past.
    virtual void filterEvents() {}
    /// Filters `quakes` with the world list's rules: fills quakesFiltered, displayIeri and
    /// displayPast, and keeps the two counts as ieri_fav and past_fav.
    void applyWorldFilter(const WorldListFilter& filter);
    virtual void loadMoreIfListShort();
    virtual void eventsDidReload() {}
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> leftBarButtonItems();
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> setupSegmentedControl() {
        return {};
    }
    virtual void showLoadingIndicator();
    virtual void hideLoadingIndicator();
    void loadEvents(bool force) override;
    virtual void loadTsunamis(bool force);
    void resetMagnitudeFilter() override;
    virtual std::shared_ptr<const INGVEvent> pendingPushEventInList();
    virtual void openWebBrowser(const std::string& url);
    /// A pushed page that fails to load says why.
    void webBrowserDidFailToLoad(platform::components::WebBrowser&,
                                 const std::optional<platform::core::URL>&,
                                 const std::optional<platform::core::Error>& error) override;
    virtual void updateRefreshControlTitle();
    virtual void reloadEventSections();
    virtual bool updateSearchFilterButton();
    virtual void reloadTsunamiSections();
    virtual void filterDidChange();
    virtual void loadMore();
    virtual void apnsForegroundNotification(const platform::core::Notification& notification);
    virtual void appIsActiveNotification(const platform::core::Notification& notification);
    virtual void clearSearch();
    /// The list as a home-screen quick action shows it: with a country code, that country's
    /// events (stored as the country filter, the magnitude filter reset); without one, the
    /// stored filter's name in the section header. Then it filters and reloads.
    void showQuickActionTimeline(const std::optional<std::string>& countryCode);
    void prepareForCatalogSearch() override {}

    /// Adapter of a single-event reply: an error is shown and nothing passed on; else the
    /// reply's event (none without a reply).
    void pushedEventLoaded(const std::optional<BackendResponse>& response,
                           const std::optional<ServiceError>& error,
                           const std::function<void(std::shared_ptr<const INGVEvent>)>& next);

    // Actions --------------------------------------------------------------------------
    /// Pull to refresh.
    void loadEventsAction();
    virtual void searchEvents(const std::any& /*sender*/) {}
    virtual void countryFilterAction(const std::any& /*sender*/) {}

    // Table side (generic_event_list_table.cpp) -----------------------------------------
    EventSectionLayout sectionLayout() const;
    std::shared_ptr<const INGVEvent> event(const platform::ui::IndexPath& indexPath) const;
    std::shared_ptr<platform::ui::ViewController> previewController(
        const platform::ui::IndexPath& indexPath);

    std::size_t numberOfSections(platform::ui::TableView&) override;
    std::size_t numberOfRows(platform::ui::TableView&, std::size_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    std::optional<std::string> titleForHeader(platform::ui::TableView&,
                                              std::size_t section) override;
    std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView&,
                                                      std::size_t section) override;
    std::optional<double> heightForHeader(platform::ui::TableView&, std::size_t) override;
    std::optional<double> heightForRow(platform::ui::TableView&,
                                       const platform::ui::IndexPath&) override;
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override;
    std::shared_ptr<platform::ui::ContextMenuConfiguration> contextMenuConfiguration(
        platform::ui::TableView&, const platform::ui::IndexPath&,
        platform::graphics::Point) override;
    void willPerformPreviewAction(platform::ui::TableView&,
                                  const platform::ui::ContextMenuConfiguration& configuration,
                                  platform::ui::ContextMenuAnimator& animator) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;

    // Filter answers and search hooks (generic_event_list_filters.cpp) -------------------
    /// The territory picker's answer: a list filter (remoteSearch false) or a catalogue
    /// search by territory (true); a cancel brings neither code nor description.
    void baseTerritorySearch(const std::optional<std::string>& territoryCode,
                             const std::optional<std::string>& description, bool remoteSearch);
    /// The distance filter around the device, named by `description`.
    void baseTerritorySearchWithRadius(const std::string& description);
    void baseTerritorySearch(platform::ui::ViewController& sender,
                             const std::optional<std::string>& territoryCode,
                             const std::optional<std::string>& description,
                             bool remoteSearch) override;
    void baseTerritorySearchWithRadius(platform::ui::ViewController& sender,
                                       const std::string& description) override;
    void agencyBrowser(platform::ui::ViewController& sender, const std::string& agency,
                       const std::string& name) override;
    void basePlaceSearchDidFind(platform::ui::ViewController& sender, const std::string& name,
                                const platform::location::Coordinate& coordinate,
                                const PlaceSearchCompletion& completion) override;
    void basePlaceSearchDidSelect(platform::ui::ViewController& sender,
                                  const platform::components::LocalSearchCompletion& suggestion,
                                  const PlaceSearchCompletion& completion) override;
    void basePlaceSearchDidSelectPlace(platform::ui::ViewController& sender,
                                       const std::string& title, const std::string& placeID,
                                       const platform::components::AutocompleteSessionToken& token,
                                       const PlaceSearchCompletion& completion) override;
    /// The steps of a place search's answer, searching this list.
    PlaceSearchAnswer placeSearchAnswer();
    /// A place name and its coordinate (the device's own position row).
    void basePlaceSearchDidFind(const std::string& name,
                                const platform::location::Coordinate& coordinate,
                                const PlaceSearchCompletion& completion);
    /// A suggestion of the local search: the first place found, searched within at least
    /// 50 km of it.
    void basePlaceSearchDidSelect(const platform::components::LocalSearchCompletion& suggestion,
                                  const PlaceSearchCompletion& completion);
    /// A prediction of the places service: its place, searched within 50 km.
    void basePlaceSearchDidSelectPlace(const std::string& title, const std::string& placeID,
                                       const platform::components::AutocompleteSessionToken& token,
                                       const PlaceSearchCompletion& completion);
    void agencyBrowserDidSelectAgency(const std::string& agency, const std::string& name);
    void dateRangePickerDidPick(platform::components::DateRangePicker& picker,
                                std::optional<platform::core::DateInterval> interval) override;
    void dateRangePickerDidCancel(platform::components::DateRangePicker& picker) override;
    void donateRecentEventsShortcut(const std::string& territoryCode,
                                    const std::string& countryName);

    // Catalogue searches of this list (the operations are SupportsSearch's) -------------
    std::optional<platform::core::DateInterval> searchInterval() const override {
        return eventTimelineInterval;
    }
    void clearCountryFilterForSearch() override { clearTerritoryFilter(); }
    std::shared_ptr<platform::ui::ViewController> searchPresenter() override { return self(); }
    std::shared_ptr<BaseTerritorySearchDelegate> territoryReceiver() override { return self(); }
    std::shared_ptr<AgencyBrowserDelegate> agencyReceiver() override { return self(); }
    std::shared_ptr<BasePlaceSearchDelegate> placeReceiver() override { return self(); }
    std::shared_ptr<platform::components::DateRangePickerDelegate> dateReceiver() override {
        return self();
    }
    void setSearchInterval(std::optional<platform::core::DateInterval> interval) override {
        eventTimelineInterval = std::move(interval);
    }

    // View controller ------------------------------------------------------------------
    void awakeFromNib() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override {
        return platform::ui::orientationPortrait;
    }

  protected:
    /// The fetch's end, on the main queue: the rows it brought, or the error over the rows kept.
    void fetchedEventsShown(const std::optional<ServiceError>& error);
    void tsunamisFetched(const std::optional<ServiceError>& error);
    /// The day split of the store's current list, then filter, reload and load-more check.
    void splitStoreEvents();
    void buildTsunamiSections();
    void reloadTable();
    /// Clears the list's territory filter (settings and section suffix).
    void clearTerritoryFilter();
    bool isPhone() const;
    std::shared_ptr<GenericEventListController> self();
    /// Hands the territory-filter picker of a segue (or the top of its navigation controller)
    /// this list as delegate and the stored filter as its current selection.
    void prepareFilterPicker(platform::ui::StoryboardSegue& segue);
    /// The country-filter button as a bar item 44 points wide, with its spoken texts.
    std::shared_ptr<platform::ui::BarButtonItem> countryFilterItem();

  private:
    /// Who asks for a load. The quiet moments after a failed fetch hold back the screens' own
    /// asks (several may ask at once), never a person's pull.
    enum class LoadAsker { screen, person };
    void loadEventsFor(LoadAsker asker, bool force);
    void loadTsunamisFor(LoadAsker asker, bool force);
    /// Whether a load should not start now; a person's pull that finds the store busy waits
    /// for that fetch's end to end its spinner.
    bool holdsBackLoad(bool force, LoadAsker asker);
    /// Ends the pull-to-refresh spinner, on the main queue after what was dispatched before.
    void endPull();
    void storeFetchEnded();
    /// Hands the store a load held back by its fetch: a search chosen meanwhile is asked for
    /// once the fetch ends, and its rows come through fetchedEventsShown.
    void awaitSearchHeldBack();

    std::shared_ptr<RiridodoriSingleton> eqs_;
    std::vector<platform::core::ObservationToken> observers_;
    bool pullAwaitsStore_ = false;
    /// The store asks for a search of this list's once its fetch ends (awaitSearchHeldBack).
    bool awaitsHeldSearch_ = false;
    SearchCriteria shownSearch_;
};

}  // namespace riri
