#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/search_criteria.hpp"
#include "backend/riridodori_errors.hpp"
#include "backend/riridodori_service.hpp"
#include "model/backend_response.hpp"
#include "model/ingv_event.hpp"
#include "model/riridodori_configuration.hpp"
#include "model/tsunami_statement.hpp"
#include "platform/core/date.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/location/coordinate.hpp"

namespace platform::components {
class KMLParser;
}

namespace riri {

class WMSTileOverlay;

/// The store of one event list and of the catalogue search that produced it: the world
/// store (earthquakes) and the tsunami store live for the whole process. A refresh asks the
/// backend for the feed file or the search that the criteria describe, keeps the list, the
/// time and the country codes of the reply, and announces its start and end on the main queue
/// ("LOADSTART_NOTIFICATION" with the store as object, "LOADEND_NOTIFICATION" without; the
/// "TSUN..." names for tsunami statements).
///
/// Refreshes may overlap: they are numbered, and only the reply of the latest one started for
/// a list is kept, so an older search finishing late never replaces a newer one. Every refresh
/// still posts its end notification and calls its completion, in this order: fields updated,
/// end notification queued, completion called (on the backend client's queue, or at once when
/// nothing could be sent).
///
/// Every member may be called from any thread: the fields are read and written under the
/// store's lock, and the lists are immutable snapshots shared by reference.
class RiridodoriSingleton : public std::enable_shared_from_this<RiridodoriSingleton> {
  protected:
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

  public:
    using EventList = std::vector<std::shared_ptr<const INGVEvent>>;
    using TsunamiList = std::vector<std::shared_ptr<const TsunamiStatement>>;
    using Completion = std::function<void(std::optional<ServiceError>)>;

    /// The world store: "world0.json" when the standard default "State.events.zeromag" (minor
    /// events shown) is true when it is first asked for, else "world.json"; scope "any".
    static std::shared_ptr<RiridodoriSingleton> worldStore();
    /// The tsunami store: "tsunami.json", scope "any".
    static std::shared_ptr<RiridodoriSingleton> tsunamiStore();

    static std::shared_ptr<RiridodoriSingleton> create(std::string datafile, bool isTsunami,
                                                       std::string scope);
    RiridodoriSingleton(ConstructionKey, std::string datafile, bool isTsunami, std::string scope);
    RiridodoriSingleton(const RiridodoriSingleton&) = delete;
    RiridodoriSingleton& operator=(const RiridodoriSingleton&) = delete;

    /// Starts a refresh and returns at once: the feed file of the store when no search
    /// criterion is set, else the search (with a limit of 8000 when it has a date interval).
    /// A tsunami store refreshes its tsunami feed. The completion runs once.
    void refresh(Completion completion);
    /// The refresh of the tsunami lists: the store's feed file, whatever the criteria, into
    /// `tsunamis`, with the tsunami notifications; `config` stays as it is.
    void refreshTsunamis(Completion completion);

    /// The KML 2.2 document of the current events; none when there are none.
    std::optional<std::string> kmlForEvents() const;

    /// The plate-boundary overlays of the resource "plate-boundaries.kml", parsed on first
    /// use and shared by both stores. A missing or unreadable resource gives a parser without
    /// overlays (and a message on the console).
    std::shared_ptr<platform::components::KMLParser> kmlParser() const;
    /// The population-density tile layer, made on first use (half transparent, over the map)
    /// and shared by every map of the process.
    std::shared_ptr<WMSTileOverlay> populationOverlay() const;
    /// The application's unit choice (see riri::usesMetric()).
    static bool usesMetric();

    // State read by the screens.
    bool isTsunami() const { return isTsunami_; }
    /// True while a refresh of this store is in flight.
    bool isRefreshing() const;
    /// True while some store hands a reply to its caller: the end notification is queued
    /// already, the caller's completion has not yet returned (what it queues on the main
    /// queue is there once this turns false).
    static bool isAnyStoreHandingOverAReply();
    /// When the list now kept arrived; none before the first successful refresh.
    std::optional<platform::core::Date> lastRefresh() const;
    /// The world list of the last kept reply, in the reply's order; null when absent.
    std::shared_ptr<const EventList> events() const;
    /// The tsunami list of the last kept reply; null when absent.
    std::shared_ptr<const TsunamiList> tsunamis() const;
    /// The country codes ("geocode_cc") of the list kept by the last refresh.
    std::set<std::string> countryCodes() const;
    /// Whether a list screen may show the kept list instead of refreshing: it arrived at most
    /// `refreshInterval` (60 s) ago, the load is not forced and the icon badge is 0.
    bool canReuseList(bool force, std::int64_t badgeNumber) const;
    /// Whether the latest refresh failed less than kFailedRefreshQuietSeconds ago and the load
    /// is not forced: asking again would only repeat the failure, so a failing feed is asked
    /// once when several screens come on show together (at launch), not once per screen.
    bool failedMomentsAgo(bool force) const;
    static constexpr double kFailedRefreshQuietSeconds = 10.0;
    /// The description of the last refresh's request.
    std::optional<RiridodoriConfiguration> config() const;
    /// The search criteria set now, with their description.
    SearchCriteria searchCriteria() const;
    /// The search whose answer `events()` holds (empty for the feed or before any list): what
    /// a screen names the list by, as the criteria may already ask for another one.
    SearchCriteria listedSearch() const;
    /// `events()` and `listedSearch()` read together, so that they belong to one reply.
    std::pair<std::shared_ptr<const EventList>, SearchCriteria> eventsWithTheirSearch() const;
    /// Whether a refresh of the events is under way that asks for other events than the
    /// criteria set now: a load held back by it would leave the person's choice unasked.
    bool isFetchingAnotherSearch() const;
    /// For a load that a screen holds back because a refresh of the events is under way
    /// (which is never doubled). When the criteria ask for other events than that refresh, the
    /// store asks for them itself once every refresh under way has ended, unless they ask
    /// then for what was asked last (a choice taken back): the last choice wins, whichever
    /// screen made it. `completion` runs once, with the outcome of that search, or of the
    /// refresh waited for when nothing was left to ask. One completion is kept per `asker`, the
    /// latest, so that a screen that asked several times is told once. Returns whether the
    /// caller waits: not without a refresh under way that asks for other events.
    bool refreshOnceFetchEnds(const void* asker, Completion completion);
    platform::core::NotificationCenter& nc() const { return *nc_; }

    // Settings and search criteria, set by the screens.
    std::string datafile() const;
    void setDatafile(std::string datafile);
    std::string scope() const;
    bool extendedMode() const;
    void setExtendedMode(bool extended);
    std::optional<platform::core::DateInterval> search_byDate() const;
    void setSearch_byDate(std::optional<platform::core::DateInterval> interval);
    std::optional<platform::location::CircularRegion> search_byCircularRegion() const;
    void setSearch_byCircularRegion(std::optional<platform::location::CircularRegion> region);
    std::optional<std::string> search_byTerritoryCode() const;
    void setSearch_byTerritoryCode(std::optional<std::string> code);
    std::optional<std::string> search_byAgency() const;
    void setSearch_byAgency(std::optional<std::string> agency);
    std::optional<MapBoundsSearch> search_byMapBounds() const;
    void setSearch_byMapBounds(std::optional<MapBoundsSearch> bounds);
    std::optional<std::string> searchDescription() const;
    void setSearchDescription(std::optional<std::string> description);

    /// How this store's services are made (tests give them a session of their own).
    void setServiceOptions(WebServiceOptions options);
    WebServiceOptions serviceOptions() const;

    /// Where the plate boundaries are read from: the resource "plate-boundaries.kml" of the
    /// main bundle, else the copy in the shared data folder that the build knows of.
    static std::optional<std::string> plateBoundariesPath();
    /// Tests: the file the next kmlParser() builds from (none: a missing file), and forgetting
    /// the parser and overlay already made.
    static void setPlateBoundariesPathForTesting(std::optional<std::optional<std::string>> path);
    static void resetSharedResourcesForTesting();

  private:
    enum class ListKind { events, tsunamis };

    SearchCriteria searchCriteriaLocked() const;

    /// One request to the backend. `kind`: the list its reply goes to. `asked`: the search it
    /// makes, which the kept list then answers. `describesRefresh`: the configuration becomes
    /// config().
    struct Request {
        RiridodoriConfiguration configuration;
        ListKind kind;
        SearchCriteria asked;
        const char* startName;
        const char* endName;
        bool describesRefresh;
    };
    /// What refresh() asks for with the criteria set now.
    Request refreshRequestLocked() const;
    /// Counts the request as under way and sends it.
    void start(Request request, Completion completion);
    /// Counts the request as under way; returns its number.
    std::uint64_t beginLocked(const Request& request);
    /// Announces the request's start and sends it.
    void send(Request request, std::uint64_t number, WebServiceOptions options,
              Completion completion);

    using ToldCallers = std::vector<std::pair<Completion, std::optional<ServiceError>>>;
    /// The refresh of a search held back, begun already, for send() once the lock is let go.
    struct FollowUp {
        Request request;
        std::uint64_t number;
        WebServiceOptions options;
        Completion completion;
    };
    /// Once the last events refresh under way has ended: the search held back, or none when
    /// nothing is left to ask (its waiting callers then join `told`).
    std::optional<FollowUp> followUpLocked(ToldCallers& told);
    void refreshCompleted(ListKind kind, std::uint64_t number, const SearchCriteria& asked,
                          const char* endName, std::optional<BackendResponse> response,
                          std::optional<ServiceError> error, const Completion& completion);

    const bool isTsunami_;
    platform::core::NotificationCenter* const nc_;

    mutable std::mutex mutex_;
    std::string datafile_;
    std::string scope_;
    bool extendedMode_ = false;
    std::optional<platform::core::DateInterval> search_byDate_;
    std::optional<platform::location::CircularRegion> search_byCircularRegion_;
    std::optional<std::string> search_byTerritoryCode_;
    std::optional<std::string> search_byAgency_;
    std::optional<MapBoundsSearch> search_byMapBounds_;
    std::optional<std::string> searchDescription_;
    std::optional<RiridodoriConfiguration> config_;
    /// The search of the latest events refresh started, and the one the kept list answers.
    SearchCriteria askedSearch_;
    SearchCriteria listedSearch_;
    std::size_t eventsRefreshesInFlight_ = 0;
    std::shared_ptr<const EventList> events_;
    std::shared_ptr<const TsunamiList> tsunamis_;
    std::set<std::string> countryCodes_;
    std::optional<platform::core::Date> lastRefresh_;
    std::optional<platform::core::Date> lastFailedRefresh_;
    std::size_t refreshesInFlight_ = 0;
    /// Number of the latest refresh started for each list.
    std::uint64_t latestEventsRefresh_ = 0;
    std::uint64_t latestTsunamisRefresh_ = 0;
    /// What became of the latest refresh of a list once it ended, and the completions of the
    /// refreshes it replaced that ended before it: their callers read the list it leaves.
    struct LatestOutcome {
        std::uint64_t ended = 0;
        std::optional<ServiceError> error;
        std::vector<Completion> waiting;
    };
    LatestOutcome eventsOutcome_;
    LatestOutcome tsunamisOutcome_;
    /// The screens whose loads were held back while a search was chosen, by asker.
    std::map<const void*, Completion> heldBackLoads_;
    WebServiceOptions serviceOptions_;
};

}  // namespace riri
