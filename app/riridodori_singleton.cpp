/*
 * Implements the world and tsunami stores and the resources they share. A refresh builds a Request
 * under the store's mutex, numbers it in beginLocked, and sends it through a new RiridodoriService
 * with the lock released. The service's callback enters refreshCompleted, which keeps a reply only
 * if its number is still the latest for its list, then queues the end notification, may start a
 * held-back follow-up, and calls the completions outside the lock. The KML parser and population
 * overlay sit in one static bundle with its own mutex, built on first use. The accessors lock the
 * store's mutex and return copies or shared immutable snapshots.
 */
#include "app/riridodori_singleton.hpp"

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/kml_export.hpp"
#include "app/wms_tile_overlay.hpp"
#include "model/constants.hpp"
#include "model/units.hpp"
#include "platform/components/kml_parser.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/host_and_port.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/user_defaults.hpp"

#ifndef RIRI_SHARED_DATA
// When the build defines no shared data folder, plateBoundariesPath searches only the main bundle.
#define RIRI_SHARED_DATA ""
#endif

namespace riri {

namespace core = platform::core;
using platform::components::KMLParser;

namespace {

/// Replies of every store from the queueing of their end notification until their caller's
/// completion has returned.
std::atomic<int> repliesBeingHandedOver{0};

/// The request of the population-density layer, without the host and its bounding box.
constexpr std::string_view kPopulationRequest =
    "/geoserver/wms?LAYERS=gpw-v4:gpw-v4-population-density-adjusted-to-2015-unwpp-country-"
    "totals_2015&STYLES=&SERVICE=WMS&VERSION=1.3&REQUEST=GetMap&CRS=EPSG:900913&width=256&"
    "height=256&format=image/png8&transparent=true";
/// The public map server of that layer; RIRIDODORI_POPULATION_HOST ("host" or "host:port")
/// names another.
constexpr std::string_view kDefaultPopulationHost = "sedac.ciesin.columbia.edu";

// An unset or empty variable falls back to the default host without a message; a value HostAndPort
// cannot parse falls back with a warning. A parsed value such as "tiles.local:8080" is replaced by
// the authority that HostAndPort rebuilds from it.
std::string populationHost() {
    const char* configured = std::getenv("RIRIDODORI_POPULATION_HOST");
    if (configured != nullptr && *configured != '\0') {
        if (const auto parts = core::HostAndPort::parse(configured)) {
            return parts->authority();
        }
        platform::core::logWarning("settings", "RIRIDODORI_POPULATION_HOST \"", configured,
                                   "\" is not a host; using ", kDefaultPopulationHost);
    }
    return std::string(kDefaultPopulationHost);
}

/// The resources that both stores share.
struct SharedResources {
    // Guards only the three members below; it is separate from each store's own mutex.
    std::mutex mutex;
    std::shared_ptr<KMLParser> kmlParser;
    std::shared_ptr<WMSTileOverlay> populationOverlay;
    // Outer optional unset means there is no override. Set to an inner nullopt, it makes kmlParser
    // act as if the file were missing.
    std::optional<std::optional<std::string>> plateBoundariesOverride;
};

// A function-local static is built once, thread-safely, on first call, and both stores share it.
SharedResources& sharedResources() {
    static SharedResources resources;
    return resources;
}

// Accepts both EventList and TsunamiList. Null records, records without geocode_cc, and empty
// codes are skipped, and the set drops duplicates: codes "IT", "IT", "" give {"IT"}.
std::set<std::string> countryCodesOf(const auto& list) {
    std::set<std::string> codes;
    for (const auto& record : list) {
        if (record && record->geocode_cc && !record->geocode_cc->empty()) {
            codes.insert(*record->geocode_cc);
        }
    }
    return codes;
}

}  // namespace

std::shared_ptr<RiridodoriSingleton> RiridodoriSingleton::worldStore() {
    // The default is read only the first time; changing it later does not switch this store's file
    // (setDatafile does).
    static const std::shared_ptr<RiridodoriSingleton> store = [] {
        const bool minorEvents = core::UserDefaults::standard()->boolean("State.events.zeromag");
        return create(minorEvents ? "world0.json" : "world.json", false, "any");
    }();
    return store;
}

std::shared_ptr<RiridodoriSingleton> RiridodoriSingleton::tsunamiStore() {
    static const std::shared_ptr<RiridodoriSingleton> store = create("tsunami.json", true, "any");
    return store;
}

std::shared_ptr<RiridodoriSingleton> RiridodoriSingleton::create(std::string datafile,
                                                                 bool isTsunami,
                                                                 std::string scope) {
    // ConstructionKey is protected, so outside code must go through create. Every store is
    // therefore owned by a shared_ptr, which the shared_from_this calls in send and
    // refreshCompleted need.
    return std::make_shared<RiridodoriSingleton>(ConstructionKey{}, std::move(datafile), isTsunami,
                                                 std::move(scope));
}

RiridodoriSingleton::RiridodoriSingleton(ConstructionKey, std::string datafile, bool isTsunami,
                                         std::string scope)
    : isTsunami_(isTsunami),
      nc_(&core::NotificationCenter::defaultCenter()),
      datafile_(std::move(datafile)),
      scope_(std::move(scope)) {}

void RiridodoriSingleton::refresh(Completion completion) {
    // The lock is held only while the request is built from the fields. start locks again to
    // number the request.
    auto request = [this] {
        std::lock_guard lock(mutex_);
        return refreshRequestLocked();
    }();
    start(std::move(request), std::move(completion));
}

// Three cases. The tsunami store asks for its feed file. A world store with no criterion asks for
// datafile_ in extendedMode_. With any criterion set, it asks the backend base URL with no file
// and copies the scope and every criterion. For a feed request `asked` stays empty, so
// listedSearch_ becomes empty once that reply is kept.
RiridodoriSingleton::Request RiridodoriSingleton::refreshRequestLocked() const {
    const char* startName = isTsunami_ ? TSUNLOADSTART_NOTIFICATION : LOADSTART_NOTIFICATION;
    const char* endName = isTsunami_ ? TSUNLOADEND_NOTIFICATION : LOADEND_NOTIFICATION;
    const bool searching = search_byDate_ || search_byCircularRegion_ || search_byTerritoryCode_ ||
                           search_byAgency_ || search_byMapBounds_;
    SearchCriteria asked;
    if (searching && !isTsunami_) {
        asked = searchCriteriaLocked();
    }
    std::optional<RiridodoriConfiguration> configuration;
    if (isTsunami_) {
        configuration = RiridodoriConfiguration::fromBaseURL(std::nullopt, datafile_,
                                                             TSUNLOADPROGRESS_NOTIFICATION);
    } else if (!searching) {
        configuration = RiridodoriConfiguration::fromBaseURL(std::nullopt, datafile_,
                                                             LOADPROGRESS_NOTIFICATION);
        configuration->extendedMode = extendedMode_;
    } else {
        configuration = RiridodoriConfiguration::fromBaseURL(backendBaseURL(), std::nullopt,
                                                             LOADPROGRESS_NOTIFICATION);
        configuration->scope = scope_;
        configuration->search_byDate = search_byDate_;
        configuration->search_byCircularRegion = search_byCircularRegion_;
        configuration->search_byTerritoryCode = search_byTerritoryCode_;
        configuration->search_byAgency = search_byAgency_;
        configuration->search_byMapCoordinates = search_byMapBounds_;
        configuration->extendedMode = extendedMode_;
        if (search_byDate_) {
            // Only date searches raise the limit; other searches keep the configuration's own
            // maxResults.
            configuration->maxResults = 8000;
        }
    }
    // describesRefresh is true, so beginLocked records this configuration as config_.
    return {std::move(*configuration),
            isTsunami_ ? ListKind::tsunamis : ListKind::events,
            std::move(asked),
            startName,
            endName,
            true};
}

void RiridodoriSingleton::refreshTsunamis(Completion completion) {
    // datafile() takes the store's lock itself, which is why this runs without mutex_ held.
    // describesRefresh is false, so config_ keeps the last refresh() description.
    Request request{RiridodoriConfiguration::fromBaseURL(std::nullopt, datafile(),
                                                         TSUNLOADPROGRESS_NOTIFICATION),
                    ListKind::tsunamis,
                    {},
                    TSUNLOADSTART_NOTIFICATION,
                    TSUNLOADEND_NOTIFICATION,
                    false};
    start(std::move(request), std::move(completion));
}

// The options are copied under the lock together with the numbering; the send happens after
// unlocking, so the service and main-queue calls never run under mutex_.
void RiridodoriSingleton::start(Request request, Completion completion) {
    std::unique_lock lock(mutex_);
    const auto number = beginLocked(request);
    auto options = serviceOptions_;
    lock.unlock();
    send(std::move(request), number, std::move(options), std::move(completion));
}

// Both counters start at 0 and are pre-incremented, so the first refresh of a list is number 1 and
// LatestOutcome::ended == 0 means none has ended yet. askedSearch_ tracks the latest events
// request started, whatever finishes first.
std::uint64_t RiridodoriSingleton::beginLocked(const Request& request) {
    // The description is recorded with the refresh's number, so that the one kept is that of
    // the latest refresh also when two start at once.
    if (request.describesRefresh) {
        config_ = request.configuration;
    }
    ++refreshesInFlight_;
    if (request.kind == ListKind::events) {
        ++eventsRefreshesInFlight_;
        askedSearch_ = request.asked;
        return ++latestEventsRefresh_;
    }
    return ++latestTsunamisRefresh_;
}

void RiridodoriSingleton::send(Request request, std::uint64_t number, WebServiceOptions options,
                               Completion completion) {
    auto self = shared_from_this();
    // The start notification carries the store as its object; capturing `self` keeps the store
    // alive until the block runs.
    core::MainQueue::shared().async([self, startName = request.startName] {
        self->nc().post(startName, core::NotificationObject(self));
    });
    // The service keeps itself alive while its request runs; the store keeps no reference.
    auto service = RiridodoriService::create(std::move(request.configuration), std::move(options));
    // The callback owns the search asked, the end name and the completion, and passes them back to
    // refreshCompleted with the reply.
    service->fetchEvents(
        [self, kind = request.kind, number, asked = std::move(request.asked),
         endName = request.endName, completion = std::move(completion)](
            std::optional<BackendResponse> response, std::optional<ServiceError> error) {
            self->refreshCompleted(kind, number, asked, endName, std::move(response),
                                   std::move(error), completion);
        });
}

void RiridodoriSingleton::refreshCompleted(ListKind kind, std::uint64_t number,
                                           const SearchCriteria& asked, const char* endName,
                                           std::optional<BackendResponse> response,
                                           std::optional<ServiceError> error,
                                           const Completion& completion) {
    // The callers told now, each with what it is told: a caller whose refresh a newer one
    // replaced reads the store's list when told, so it hears the newer one's outcome, once
    // that one has ended (told success, it would show a list the store never kept).
    ToldCallers told;
    std::optional<FollowUp> followUp;
    {
        std::lock_guard lock(mutex_);
        --refreshesInFlight_;
        if (kind == ListKind::events) {
            --eventsRefreshesInFlight_;
        }
        const std::uint64_t latest =
            kind == ListKind::events ? latestEventsRefresh_ : latestTsunamisRefresh_;
        LatestOutcome& outcome = kind == ListKind::events ? eventsOutcome_ : tsunamisOutcome_;
        // Example with refreshes 1 and 2 started, so latest is 2. If 1 ends first, ended is still
        // 0, so its completion waits; when 2 ends, both callers are told 2's error and ended
        // becomes 2. If 2 ends first, 1 later finds ended == 2 and is told 2's error at once.
        // Either way, 1's reply is dropped.
        if (number != latest) {
            if (outcome.ended == latest) {
                told.emplace_back(completion, outcome.error);
            } else {
                outcome.waiting.push_back(completion);
            }
        } else {
            told.emplace_back(completion, error);
            for (auto& waiting : std::exchange(outcome.waiting, {})) {
                told.emplace_back(std::move(waiting), error);
            }
            outcome.ended = number;
            outcome.error = error;
        }
        // A reply to a refresh that a newer one has replaced is not kept.
        if (error && number == latest) {
            // This timestamp is what failedMomentsAgo measures against.
            lastFailedRefresh_ = core::now();
            // The lists do not ask again for a few seconds: say why they stay as they are.
            platform::core::logWarning("store", datafile_,
                                       ": refresh failed: ", localizedDescription(*error));
        }
        if (!error && number == latest) {
            lastRefresh_ = core::now();
            // A success clears the failure mark, so failedMomentsAgo turns false at once.
            lastFailedRefresh_.reset();
            if (kind == ListKind::events) {
                listedSearch_ = asked;
                // A reply without an events list leaves events_ null rather than empty, and the
                // country codes become empty.
                events_ = response && response->events
                              ? std::make_shared<const EventList>(std::move(*response->events))
                              : nullptr;
                countryCodes_ = events_ ? countryCodesOf(*events_) : std::set<std::string>();
            } else {
                tsunamis_ =
                    response && response->tsunamis
                        ? std::make_shared<const TsunamiList>(std::move(*response->tsunamis))
                        : nullptr;
                // Only a tsunami store takes its codes from tsunamis, so refreshTsunamis on a
                // world store leaves that store's codes with its events.
                if (isTsunami_) {
                    countryCodes_ =
                        tsunamis_ ? countryCodesOf(*tsunamis_) : std::set<std::string>();
                }
            }
        }
        // A follow-up is considered only when no events refresh is left in flight. `told` is
        // passed in so that callers whose held-back load needs no new request are told now.
        if (kind == ListKind::events && eventsRefreshesInFlight_ == 0) {
            followUp = followUpLocked(told);
        }
    }
    auto self = shared_from_this();
    // Raised before the end notification is queued and lowered after every completion has
    // returned; this window is what isAnyStoreHandingOverAReply reports.
    ++repliesBeingHandedOver;
    // Unlike the start notification, the end notification is posted without an object.
    core::MainQueue::shared().async([self, endName] { self->nc().post(endName); });
    // Counted as under way before the lock was let go: no screen that hears of the end finds
    // the store idle and asks too.
    if (followUp) {
        send(std::move(followUp->request), followUp->number, followUp->options,
             std::move(followUp->completion));
    }
    // Completions run with no lock held, so they may call the store's accessors; std::mutex is not
    // recursive. Empty std::function completions are skipped.
    for (auto& [caller, itsOutcome] : told) {
        if (caller) {
            caller(std::move(itsOutcome));
        }
    }
    --repliesBeingHandedOver;
}

// Works on one snapshot from events(). Only a null list gives nullopt; an empty list is still
// passed to riri::kmlForEvents.
std::optional<std::string> RiridodoriSingleton::kmlForEvents() const {
    const auto list = events();
    if (!list) {
        return std::nullopt;
    }
    return riri::kmlForEvents(*list);
}

// The main bundle comes first; otherwise the build's shared data folder is searched in its
// "overlays" subfolder, and only when that folder is non-empty.
std::optional<std::string> RiridodoriSingleton::plateBoundariesPath() {
    if (auto path = core::Bundle::main().pathForResource("plate-boundaries", "kml")) {
        return path;
    }
    const std::string sharedData = RIRI_SHARED_DATA;
    if (sharedData.empty()) {
        return std::nullopt;
    }
    const core::Bundle data(sharedData + "/overlays");
    return data.pathForResource("plate-boundaries", "kml");
}

// The parser is stored even when the file is missing or parsing fails, so neither is retried until
// a testing reset clears it.
std::shared_ptr<KMLParser> RiridodoriSingleton::kmlParser() const {
    auto& resources = sharedResources();
    std::lock_guard lock(resources.mutex);
    if (!resources.kmlParser) {
        const auto path = resources.plateBoundariesOverride ? *resources.plateBoundariesOverride
                                                            : plateBoundariesPath();
        auto parser = std::make_shared<KMLParser>(path ? "file://" + *path : std::string());
        if (!path) {
            platform::core::logWarning(
                "resources",
                "The resource plate-boundaries.kml is missing: no plate boundaries on the maps");
        } else if (!parser->parseKML()) {
            platform::core::logWarning(
                "resources",
                "plate-boundaries.kml gives no plate boundaries: ", parser->error().value_or(""));
        }
        resources.kmlParser = std::move(parser);
    }
    return resources.kmlParser;
}

// The host is read from the environment only when the overlay is first built; later changes to the
// variable are not seen until a reset. The URL is scheme, "://", host, then kPopulationRequest.
std::shared_ptr<WMSTileOverlay> RiridodoriSingleton::populationOverlay() const {
    auto& resources = sharedResources();
    std::lock_guard lock(resources.mutex);
    if (!resources.populationOverlay) {
        const std::string host = populationHost();
        auto overlay = std::make_shared<WMSTileOverlay>(
            schemeForHost(host) + "://" + host + std::string(kPopulationRequest), true);
        overlay->setCanReplaceMapContent(false);
        overlay->setAlpha(0.5);
        resources.populationOverlay = std::move(overlay);
    }
    return resources.populationOverlay;
}

// Forgets the parser so that the next kmlParser call rebuilds from the new path; the population
// overlay is kept.
void RiridodoriSingleton::setPlateBoundariesPathForTesting(
    std::optional<std::optional<std::string>> path) {
    auto& resources = sharedResources();
    std::lock_guard lock(resources.mutex);
    resources.plateBoundariesOverride = std::move(path);
    resources.kmlParser.reset();
}

// Clears the override too, so the next parser uses plateBoundariesPath again.
void RiridodoriSingleton::resetSharedResourcesForTesting() {
    auto& resources = sharedResources();
    std::lock_guard lock(resources.mutex);
    resources.kmlParser.reset();
    resources.populationOverlay.reset();
    resources.plateBoundariesOverride.reset();
}

bool RiridodoriSingleton::usesMetric() {
    return riri::usesMetric();
}

bool RiridodoriSingleton::isRefreshing() const {
    std::lock_guard lock(mutex_);
    // Counts both lists' refreshes, so a running refreshTsunamis also makes the store report
    // refreshing.
    return refreshesInFlight_ > 0;
}

bool RiridodoriSingleton::isAnyStoreHandingOverAReply() {
    return repliesBeingHandedOver > 0;
}

std::optional<core::Date> RiridodoriSingleton::lastRefresh() const {
    std::lock_guard lock(mutex_);
    return lastRefresh_;
}

std::shared_ptr<const RiridodoriSingleton::EventList> RiridodoriSingleton::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::shared_ptr<const RiridodoriSingleton::TsunamiList> RiridodoriSingleton::tsunamis() const {
    std::lock_guard lock(mutex_);
    return tsunamis_;
}

// lastRefresh() takes and releases the lock itself. A store never refreshed gives false. With a
// refresh 45 s ago, refreshInterval at 60, no force and badge 0, it gives true; any nonzero badge
// gives false.
bool RiridodoriSingleton::canReuseList(bool force, std::int64_t badgeNumber) const {
    const auto refreshed = lastRefresh();
    return refreshed && core::now().secondsSince(*refreshed) <= refreshInterval && !force &&
           badgeNumber == 0;
}

// With kFailedRefreshQuietSeconds at 10, a failure 4 s ago gives true, 11 s ago false, and a
// forced load always false.
bool RiridodoriSingleton::failedMomentsAgo(bool force) const {
    std::lock_guard lock(mutex_);
    return !force && lastFailedRefresh_ &&
           core::now().secondsSince(*lastFailedRefresh_) <= kFailedRefreshQuietSeconds;
}

std::set<std::string> RiridodoriSingleton::countryCodes() const {
    std::lock_guard lock(mutex_);
    return countryCodes_;
}

std::optional<RiridodoriConfiguration> RiridodoriSingleton::config() const {
    std::lock_guard lock(mutex_);
    return config_;
}

// The braces fill SearchCriteria in member order, so this list must follow that type's field
// order.
SearchCriteria RiridodoriSingleton::searchCriteriaLocked() const {
    return {search_byDate_,   search_byCircularRegion_, search_byTerritoryCode_,
            search_byAgency_, search_byMapBounds_,      searchDescription_};
}

SearchCriteria RiridodoriSingleton::searchCriteria() const {
    std::lock_guard lock(mutex_);
    return searchCriteriaLocked();
}

SearchCriteria RiridodoriSingleton::listedSearch() const {
    std::lock_guard lock(mutex_);
    return listedSearch_;
}

// One lock for both values, so the list and its search come from the same kept reply.
std::pair<std::shared_ptr<const RiridodoriSingleton::EventList>, SearchCriteria>
RiridodoriSingleton::eventsWithTheirSearch() const {
    std::lock_guard lock(mutex_);
    return {events_, listedSearch_};
}

bool RiridodoriSingleton::isFetchingAnotherSearch() const {
    std::lock_guard lock(mutex_);
    // A tsunami store always answers false. For a world store it needs an events refresh in flight
    // whose search differs, by asksTheSameAs, from the criteria set now.
    return !isTsunami_ && eventsRefreshesInFlight_ > 0 &&
           !askedSearch_.asksTheSameAs(searchCriteriaLocked());
}

std::string RiridodoriSingleton::datafile() const {
    std::lock_guard lock(mutex_);
    return datafile_;
}

// The new file is read by the next refresh(); the kept list and config() stay as they are.
void RiridodoriSingleton::setDatafile(std::string datafile) {
    std::lock_guard lock(mutex_);
    datafile_ = std::move(datafile);
}

std::string RiridodoriSingleton::scope() const {
    std::lock_guard lock(mutex_);
    return scope_;
}

bool RiridodoriSingleton::extendedMode() const {
    std::lock_guard lock(mutex_);
    return extendedMode_;
}

void RiridodoriSingleton::setExtendedMode(bool extended) {
    std::lock_guard lock(mutex_);
    extendedMode_ = extended;
}

std::optional<core::DateInterval> RiridodoriSingleton::search_byDate() const {
    std::lock_guard lock(mutex_);
    return search_byDate_;
}

// This setter and the other criterion setters change only what the next refresh() asks for; the
// kept list and listedSearch() still describe the last kept reply.
void RiridodoriSingleton::setSearch_byDate(std::optional<core::DateInterval> interval) {
    std::lock_guard lock(mutex_);
    search_byDate_ = interval;
}

std::optional<platform::location::CircularRegion> RiridodoriSingleton::search_byCircularRegion()
    const {
    std::lock_guard lock(mutex_);
    return search_byCircularRegion_;
}

void RiridodoriSingleton::setSearch_byCircularRegion(
    std::optional<platform::location::CircularRegion> region) {
    std::lock_guard lock(mutex_);
    search_byCircularRegion_ = region;
}

std::optional<std::string> RiridodoriSingleton::search_byTerritoryCode() const {
    std::lock_guard lock(mutex_);
    return search_byTerritoryCode_;
}

void RiridodoriSingleton::setSearch_byTerritoryCode(std::optional<std::string> code) {
    std::lock_guard lock(mutex_);
    search_byTerritoryCode_ = std::move(code);
}

std::optional<std::string> RiridodoriSingleton::search_byAgency() const {
    std::lock_guard lock(mutex_);
    return search_byAgency_;
}

void RiridodoriSingleton::setSearch_byAgency(std::optional<std::string> agency) {
    std::lock_guard lock(mutex_);
    search_byAgency_ = std::move(agency);
}

std::optional<MapBoundsSearch> RiridodoriSingleton::search_byMapBounds() const {
    std::lock_guard lock(mutex_);
    return search_byMapBounds_;
}

void RiridodoriSingleton::setSearch_byMapBounds(std::optional<MapBoundsSearch> bounds) {
    std::lock_guard lock(mutex_);
    search_byMapBounds_ = bounds;
}

std::optional<std::string> RiridodoriSingleton::searchDescription() const {
    std::lock_guard lock(mutex_);
    return searchDescription_;
}

void RiridodoriSingleton::setSearchDescription(std::optional<std::string> description) {
    std::lock_guard lock(mutex_);
    searchDescription_ = std::move(description);
}

// start copies the options for each request, so the change affects only requests started
// afterwards.
void RiridodoriSingleton::setServiceOptions(WebServiceOptions options) {
    std::lock_guard lock(mutex_);
    serviceOptions_ = std::move(options);
}

WebServiceOptions RiridodoriSingleton::serviceOptions() const {
    std::lock_guard lock(mutex_);
    return serviceOptions_;
}

}  // namespace riri
