/*
 * Runs an HTTP server that imitates the backend: feed files and bulletin pages answer GET or HEAD,
 * and the API under kApiRoot answers POST with JSON envelopes built from an event catalogue,
 * tsunami statements and a device registry. Every request passes through Impl::handle, which
 * records it, applies any scripted fault, then calls route; route splits the path and hands it to
 * feed or api, and api checks the body before dispatching to search, singleEvent, feltMap or
 * userRequest. Settings live in Impl behind `mutex`, and handlers copy shared_ptr snapshots under
 * that lock before working, so a setter can swap the catalogue while replies are being built.
 * start binds and launches the server thread; stop releases held replies before stopping it, and
 * the destructor calls stop.
 */
#include "tools/backend-sim/backend_simulator.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numbers>
#include <random>
#include <thread>

#include "platform/core/ascii_text.hpp"
#include "platform/core/percent_encoding.hpp"
#include "tools/backend-sim/backend_replies.hpp"
#include "tools/backend-sim/builtin_data.hpp"
#include "tools/backend-sim/bulletin_page.hpp"
#include "tools/backend-sim/event_search.hpp"
#include "tools/backend-sim/remote_config_reply.hpp"
#include "tools/backend-sim/test_notifications.hpp"

namespace riri::sim {

namespace {

// Used by every search method except olderThan when the body carries no "limit".
constexpr std::size_t kDefaultLimit = 4000;
// Applied after the body's "limit", so a limit of 500000 still returns at most 100000 events.
constexpr std::size_t kLargestLimit = 100000;
// The log of a long-running stand-in must not grow without bound.
constexpr std::size_t kLogCapacity = 20000;
// Felt maps show where the application was used in the minutes after an event.
constexpr double kFeltWindowSeconds = 180.0;
// Points of a felt map made from the catalogue's felt reports, at most.
constexpr std::int64_t kMostFeltPoints = 1000;
// A JSON text cut short: neither an object nor an array can be read from it.
constexpr std::string_view kMalformedBody = R"({"error":{"code":0},"result":[{"_id":")";

// The path split at "/" (the leading one dropped), each segment decoded on its own, so that
// an escaped "/" stays inside its segment. None for a broken escape, a segment that is not
// UTF-8 once decoded, or a dot segment.
std::optional<std::vector<std::string>> pathSegments(std::string_view path) {
    std::vector<std::string> segments;
    // Only one leading slash is dropped: "//a" gives the segments "" and "a".
    if (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    while (true) {
        auto slash = path.find('/');
        // With npos, substr takes the rest, so "/a/" ends with an empty segment and "" gives one
        // empty segment.
        std::string_view raw = path.substr(0, slash);
        // None here makes route answer 400 "bad request path".
        if (raw == "." || raw == "..") {
            return std::nullopt;
        }
        // Decoding each segment separately means "%2F" becomes a "/" inside one segment; feed
        // later answers 404 for such a segment.
        auto decoded = platform::core::removingPercentEncoding(raw);
        if (!decoded) {
            return std::nullopt;
        }
        segments.push_back(std::move(*decoded));
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return segments;
}

// 64-bit hash of the bytes, used only to seed the felt-map generator, so equal ids give equal
// points in every run and process.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

double roundTo4(double value) {
    // Four decimals, e.g. 12.345678 becomes 12.3457.
    return std::round(value * 10000.0) / 10000.0;
}

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

Reply jsonReply(const nlohmann::json& value) {
    // Always HTTP 200: API errors travel inside the envelope, not in the status line.
    return Reply{200, jsonText(value), "application/json"};
}

Reply envelopeError(BackendCode code, std::string_view message) {
    return jsonReply(errorEnvelope(code, message));
}

// For HTTP-level errors (400, 404, 405) that sit outside the envelope.
Reply plainReply(int status, std::string text) {
    return Reply{status, std::move(text), "text/plain; charset=utf-8"};
}

// A position reported by an appLaunch request, stamped with the request's receivedAt; feltMap
// reads these.
struct AppLaunch {
    double time;
    double latitude;
    double longitude;
};

struct ScriptedFault {
    std::string path;
    Fault fault;
    // How many more matching requests take this fault; takeFault erases the entry when it reaches
    // zero.
    int remaining;
};

bool faultMatches(const std::string& pattern, std::string_view path) {
    if (pattern.ends_with('*')) {
        return path.starts_with(std::string_view(pattern).substr(0, pattern.size() - 1));
    }
    return path == pattern;
}

}  // namespace

double systemTime() {
    using namespace std::chrono;
    // Wall-clock seconds since 1970 with a fraction; Impl::now starts as this and setNow(nullptr)
    // restores it.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

Fault Fault::withStatus(int status, std::string body) {
    Fault fault;
    fault.kind = Kind::status;
    fault.status = status;
    // contentType keeps Fault's default; handle sends body with it.
    fault.body = std::move(body);
    return fault;
}

Fault Fault::malformed() {
    Fault fault;
    fault.kind = Kind::malformedBody;
    // handle ignores this status and always sends 200 with kMalformedBody.
    fault.status = 200;
    return fault;
}

Fault Fault::slow(double delaySeconds) {
    Fault fault;
    fault.kind = Kind::slow;
    fault.status = 200;
    // The whole reply is still sent; only its first chunk waits this long.
    fault.delaySeconds = delaySeconds;
    return fault;
}

Fault Fault::held() {
    Fault fault;
    fault.kind = Kind::held;
    // The reply waits until releaseHeldReplies is called after it was built.
    fault.status = 200;
    return fault;
}

Fault Fault::drop(std::size_t bytesBeforeDrop) {
    Fault fault;
    fault.kind = Kind::dropConnection;
    fault.status = 200;
    // Bytes of the real body sent before the connection closes.
    fault.bytesBeforeDrop = bytesBeforeDrop;
    return fault;
}

std::string RecordedRequest::header(std::string_view name) const {
    // Case-insensitive, first match wins; an absent header and an empty one both give "".
    for (const auto& [key, value] : headers) {
        if (platform::core::equalsIgnoringAsciiCase(key, name)) {
            return value;
        }
    }
    return {};
}

struct BackendSimulator::Impl {
    // Mutable so const members such as currentTime and requests can lock it.
    mutable std::mutex mutex;
    // Replaced by setNow; read through currentTime.
    std::function<double()> now = systemTime;
    // Pointers to const that setters replace wholesale; a handler's copied pointer keeps its
    // snapshot alive while the reply is built.
    std::shared_ptr<const EventCatalogue> catalogue;
    std::shared_ptr<const std::vector<nlohmann::json>> tsunamis;
    FeedSettings feedSettings;
    // Sent as 1 or 0 in the register reply.
    bool upgradable = false;
    AppUpdate appUpdate = AppUpdate::none;
    // Kept in script order; takeFault uses the first matching entry.
    std::vector<ScriptedFault> faults;
    // Capped at kLogCapacity, oldest dropped first.
    std::deque<RecordedRequest> log;
    std::deque<AppLaunch> appLaunches;
    DeviceRegistry devices;
    std::function<void(const RecordedRequest&)> observer;
    // Receives each test notification as JSON text.
    std::function<void(const std::string&)> pushSender;
    // Held replies wait for a release that comes after their request.
    std::mutex heldMutex;
    std::condition_variable heldReleased;
    // Grows by one per release; a held reply waits until it passes the value read when the reply
    // was built, so an earlier release never frees it and a release between the read and the wait
    // is not missed.
    std::uint64_t releases = 0;

    // Starting and stopping; apart from `mutex`, which the handlers take.
    mutable std::mutex serving;
    // These four fields are guarded by `serving`, which handlers never take, so stop can join the
    // server thread while handlers still lock `mutex`.
    std::unique_ptr<httplib::Server> server;
    std::thread serverThread;
    std::string host;
    // Stays 0 until start succeeds and keeps its value after stop.
    std::uint16_t port = 0;

    double currentTime() const {
        std::function<double()> clock;
        {
            std::lock_guard lock(mutex);
            clock = now;
        }
        // Called after the lock is released, so a clock that calls back into the simulator does
        // not deadlock on the non-recursive mutex.
        return clock();
    }

    std::optional<Fault> takeFault(std::string_view path) {
        std::lock_guard lock(mutex);
        // Matching, decrementing and erasing under one lock keep two concurrent requests from both
        // taking the last use.
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (faultMatches(it->path, path)) {
                Fault fault = it->fault;
                // With times 2, the first match leaves 1 and the second reaches 0 and erases the
                // entry; the fault was copied before erase.
                if (--it->remaining <= 0) {
                    faults.erase(it);
                }
                return fault;
            }
        }
        return std::nullopt;
    }

    void remember(RecordedRequest request) {
        std::function<void(const RecordedRequest&)> notify;
        {
            std::lock_guard lock(mutex);
            log.push_back(request);
            // Popping after each push keeps the log at most kLogCapacity long.
            if (log.size() > kLogCapacity) {
                log.pop_front();
            }
            notify = observer;
        }
        // The observer runs outside the lock, so it may call requests() or other locking members.
        if (notify) {
            notify(request);
        }
    }

    void handle(const httplib::Request& request, httplib::Response& response);
    /// `body` is the request body as JSON (discarded when it is none).
    Reply route(const std::string& method, std::string_view path, const RecordedRequest& record,
                const nlohmann::json& body);
    Reply feed(const std::string& method, const std::vector<std::string>& segments);
    /// The page of a tsunami statement.
    Reply bulletin(const std::string& id);
    Reply api(const std::vector<std::string>& segments, const RecordedRequest& record,
              const nlohmann::json& body);
    Reply search(const std::string& method, const std::vector<std::string>& arguments,
                 const RecordedRequest& record);
    Reply singleEvent(const std::vector<std::string>& arguments);
    Reply feltMap(const std::vector<std::string>& arguments);
    Reply userRequest(const std::vector<std::string>& arguments, const RecordedRequest& record);
};

void BackendSimulator::Impl::handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest record;
    record.method = request.method;
    record.target = request.target;
    // The path keeps its percent escapes and excludes the query; faults and requestsTo match
    // against this text.
    record.path = request.target.substr(0, request.target.find('?'));
    for (const auto& [key, value] : request.headers) {
        // The library adds these itself; they are not what the client sent.
        if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" ||
            key == "LOCAL_PORT") {
            continue;
        }
        record.headers.emplace_back(key, value);
    }
    record.body = request.body;
    record.receivedAt = currentTime();
    // No callback and no exceptions: an empty or invalid body yields a discarded value instead of
    // throwing.
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    // Only top-level string values become parameters; api rejects a body holding any other kind.
    if (!body.is_discarded() && body.is_object()) {
        for (const auto& [key, value] : body.items()) {
            if (value.is_string()) {
                record.parameters[key] = value.get<std::string>();
            }
        }
    }

    // Taken for every method and path; the status and malformed kinds skip route entirely, so such
    // a request registers nothing and records no launch.
    std::optional<Fault> fault = takeFault(record.path);
    if (fault && fault->kind == Fault::Kind::status) {
        response.status = fault->status;
        response.set_content(fault->body, fault->contentType);
    } else if (fault && fault->kind == Fault::Kind::malformedBody) {
        response.status = 200;
        response.set_content(std::string(kMalformedBody), "application/json");
    } else if (fault && fault->kind == Fault::Kind::slow) {
        // route runs now, so its effects take place at once; only the sending is delayed.
        Reply reply = route(request.method, record.path, record, body);
        // Shared because httplib keeps a copy of the provider, which runs after this function
        // returns.
        auto full = std::make_shared<std::string>(std::move(reply.body));
        response.status = reply.status;
        response.set_content_provider(
            full->size(), reply.contentType,
            [full, delay = fault->delaySeconds](std::size_t offset, std::size_t length,
                                                httplib::DataSink& sink) {
                // httplib may call the provider again for later offsets; only the first chunk
                // waits.
                if (offset == 0) {
                    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
                }
                // min keeps the last chunk inside the string.
                return sink.write(full->data() + offset, std::min(length, full->size() - offset));
            });
    } else if (fault && fault->kind == Fault::Kind::held) {
        Reply reply = route(request.method, record.path, record, body);
        auto full = std::make_shared<std::string>(std::move(reply.body));
        std::uint64_t heldAt = 0;
        {
            std::lock_guard lock(heldMutex);
            // Read while the reply is built, before it is sent; only a release after this point
            // frees it.
            heldAt = releases;
        }
        response.status = reply.status;
        response.set_content_provider(
            full->size(), reply.contentType,
            [this, full, heldAt](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset == 0) {
                    std::unique_lock lock(heldMutex);
                    // The predicate guards against spurious wakeups; the server thread stays
                    // blocked until then.
                    heldReleased.wait(lock, [&] { return releases > heldAt; });
                }
                return sink.write(full->data() + offset, std::min(length, full->size() - offset));
            });
    } else if (fault) {
        // The real reply starts as usual and the connection closes part-way: the headers
        // promise the whole length, so the client sees a transfer cut short.
        Reply reply = route(request.method, record.path, record, body);
        auto full = std::make_shared<std::string>(std::move(reply.body));
        // Body 500 bytes with bytesBeforeDrop 100 gives sendable 100 and promised 500; with
        // bytesBeforeDrop 900 sendable is 500 and promised 501, so the transfer is always at least
        // one byte short.
        const std::size_t sendable = std::min(fault->bytesBeforeDrop, full->size());
        const std::size_t promised = std::max(full->size(), sendable + 1);
        // 200 whatever status route chose.
        response.status = 200;
        response.set_content_provider(
            promised, reply.contentType,
            [full, sendable](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Returning false at the cut makes httplib abandon the response and close the
                // connection.
                if (offset >= sendable) {
                    return false;
                }
                return sink.write(full->data() + offset, std::min(length, sendable - offset));
            });
    } else {
        Reply reply = route(request.method, record.path, record, body);
        response.status = reply.status;
        if (reply.status == 405) {
            // 405 comes from route for API paths and from feed otherwise, and the header names
            // what each accepts.
            response.set_header("Allow", record.path.starts_with(kApiRoot) ? "POST" : "GET, HEAD");
        }
        response.set_content(std::move(reply.body), reply.contentType);
    }
    // For slow, held and drop faults the request is logged before its body is written, since
    // httplib runs the content provider after the handler returns.
    record.status = response.status;
    remember(std::move(record));
}

Reply BackendSimulator::Impl::route(const std::string& method, std::string_view path,
                                    const RecordedRequest& record, const nlohmann::json& body) {
    auto segments = pathSegments(path);
    if (!segments) {
        return plainReply(400, "bad request path\n");
    }
    // Checked on the raw path, so only the method decides between 405 and the API.
    if (path.starts_with(kApiRoot)) {
        if (method != "POST") {
            return plainReply(405, "the API takes POST requests\n");
        }
        // Removes the root's two segments so api sees the method name first.
        segments->erase(segments->begin(), segments->begin() + 2);  // "quakeapi", "v3"
        return api(*segments, record, body);
    }
    return feed(method, *segments);
}

Reply BackendSimulator::Impl::feed(const std::string& method,
                                   const std::vector<std::string>& segments) {
    // handle adds the Allow header to this 405.
    if (method != "GET" && method != "HEAD") {
        return plainReply(405, "feed files take GET requests\n");
    }
    std::string name;
    for (const auto& segment : segments) {
        // A decoded "/" cannot name a feed file.
        if (segment.find('/') != std::string::npos) {
            return plainReply(404, "no such feed file\n");
        }
        // Rejoins with "/": segments "a" and "b" give "a/b", and path "/" gives "".
        name += name.empty() ? segment : "/" + segment;
    }
    if (segments.size() == 2 && segments[0] == "bulletins" && segments[1].ends_with(".html")) {
        // "X.html" gives id "X"; checked before FeedName, so a bulletin path is never taken for a
        // feed.
        return bulletin(segments[1].substr(0, segments[1].size() - 5));
    }
    if (name == kRemoteConfigFile) {
        // Locked only to read appUpdate; suggest and force become the two flags of the reply.
        std::lock_guard lock(mutex);
        return jsonReply(
            remoteConfigReply(appUpdate == AppUpdate::suggest, appUpdate == AppUpdate::force));
    }
    auto feedName = FeedName::parse(name);
    if (!feedName) {
        return plainReply(404, "no such feed file\n");
    }
    std::shared_ptr<const EventCatalogue> events;
    std::shared_ptr<const std::vector<nlohmann::json>> statements;
    // Copied under the lock with both snapshots, so the body is built with one consistent set of
    // settings.
    FeedSettings settings;
    {
        std::lock_guard lock(mutex);
        events = catalogue;
        statements = tsunamis;
        settings = feedSettings;
    }
    // currentTime takes `mutex` itself, hence the call after the block above.
    return Reply{200, feedBody(*feedName, *events, *statements, currentTime(), settings),
                 "application/json"};
}

Reply BackendSimulator::Impl::bulletin(const std::string& id) {
    std::shared_ptr<const std::vector<nlohmann::json>> statements;
    {
        std::lock_guard lock(mutex);
        statements = tsunamis;
    }
    for (const auto& statement : *statements) {
        // The first statement whose "e_id" is text equal to id wins; statements without a textual
        // "e_id" are skipped.
        if (auto found = statement.find("e_id");
            found != statement.end() && found->is_string() && found->get<std::string>() == id) {
            return Reply{200, bulletinPage(statement), "text/html; charset=utf-8"};
        }
    }
    return plainReply(404, "no such bulletin\n");
}

Reply BackendSimulator::Impl::api(const std::vector<std::string>& segments,
                                  const RecordedRequest& record, const nlohmann::json& body) {
    // Checks run in this order, so a body lacking "udid" reports missingArgs even for an unknown
    // method.
    if (body.is_discarded() || !body.is_object()) {
        return envelopeError(BackendCode::payload, "the request body is not a JSON object");
    }
    for (const auto& [key, value] : body.items()) {
        if (!value.is_string()) {
            return envelopeError(BackendCode::invalidArgs, "body value of " + key + " is not text");
        }
    }
    // Presence is enough here; values are already known to be text, and an empty one passes.
    for (const char* key : {"app", "os", "ver", "udid"}) {
        if (!body.contains(key)) {
            return envelopeError(BackendCode::missingArgs, std::string("missing ") + key);
        }
    }
    if (segments.empty()) {
        return envelopeError(BackendCode::methodNotFound, "unknown API method");
    }
    const std::string& method = segments.front();
    std::vector<std::string> arguments(segments.begin() + 1, segments.end());
    if (EventSearch::isSearchMethod(method)) {
        return search(method, arguments, record);
    }
    if (method == "event") {
        return singleEvent(arguments);
    }
    if (method == "feltMap") {
        return feltMap(arguments);
    }
    if (method == "u") {
        return userRequest(arguments, record);
    }
    return envelopeError(BackendCode::methodNotFound, "unknown API method");
}

Reply BackendSimulator::Impl::search(const std::string& method,
                                     const std::vector<std::string>& arguments,
                                     const RecordedRequest& record) {
    SearchError error;
    auto query = EventSearch::parse(method, arguments, &error);
    if (!query) {
        return envelopeError(error.code, error.message);
    }
    // olderThan takes its default from the path; a body "limit" overrides either default.
    std::size_t limit = query->kind == EventSearch::Kind::olderThan
                            ? static_cast<std::size_t>(query->pathLimit)
                            : kDefaultLimit;
    if (auto text = record.parameters.find("limit"); text != record.parameters.end()) {
        auto value = parseWhole(text->second);
        // A limit that parseWhole refuses gives invalidArgs, not the default.
        if (!value) {
            return envelopeError(BackendCode::invalidArgs, "invalid limit");
        }
        limit = static_cast<std::size_t>(*value);
    }
    limit = std::min(limit, kLargestLimit);
    std::shared_ptr<const EventCatalogue> events;
    {
        std::lock_guard lock(mutex);
        events = catalogue;
    }
    nlohmann::json results = nlohmann::json::array();
    // The pointers point into the snapshot, which `events` keeps alive through the loop.
    for (const CatalogueEvent* event : query->run(*events, limit)) {
        results.push_back(nestedEvent(event->compact));
    }
    nlohmann::json reply = okEnvelope();
    // Always equal to the length of "result".
    reply["resultsCount"] = results.size();
    reply["result"] = std::move(results);
    return jsonReply(reply);
}

Reply BackendSimulator::Impl::singleEvent(const std::vector<std::string>& arguments) {
    // Exactly one non-empty id: "event" alone or "event/a/b" gives missingArgs.
    if (arguments.size() != 1 || arguments.front().empty()) {
        return envelopeError(BackendCode::missingArgs, "missing event id");
    }
    std::shared_ptr<const EventCatalogue> events;
    {
        std::lock_guard lock(mutex);
        events = catalogue;
    }
    const CatalogueEvent* event = events->find(arguments.front());
    // An unknown id gives noData inside a 200 envelope.
    if (!event) {
        return envelopeError(BackendCode::noData, "no data");
    }
    nlohmann::json reply = okEnvelope();
    reply["result"] = nestedEvent(event->compact);
    return jsonReply(reply);
}

Reply BackendSimulator::Impl::feltMap(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1 || arguments.front().empty()) {
        return envelopeError(BackendCode::missingArgs, "missing event id");
    }
    std::shared_ptr<const EventCatalogue> events;
    std::vector<AppLaunch> launches;
    {
        std::lock_guard lock(mutex);
        events = catalogue;
        // Copied so the scan below runs without the lock.
        launches.assign(appLaunches.begin(), appLaunches.end());
    }
    const CatalogueEvent* event = events->find(arguments.front());
    if (!event) {
        return envelopeError(BackendCode::noData, "no data");
    }
    nlohmann::json points = nlohmann::json::array();
    // Reports of use that arrived in the minutes after the event...
    for (const AppLaunch& launch : launches) {
        // The window includes both ends: launches from the event time through 180 s later; these
        // points keep their raw coordinates, longitude first.
        if (launch.time >= event->time && launch.time <= event->time + kFeltWindowSeconds) {
            points.push_back({{"coordinates", {launch.longitude, launch.latitude}}});
        }
    }
    // ...and one point per felt report of the catalogue, scattered around the epicentre as
    // far as the magnitude carries, the same for the same event every time.
    std::mt19937_64 random(fnv1a(event->id));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Magnitude 3 gives 15 km and 5 gives 60 km; the 300 km cap is reached a little above
    // magnitude 7.3.
    const double radiusKm = std::min(300.0, 15.0 * std::pow(2.0, event->magnitude - 3.0));
    // At most 1000 points; a zero or negative report count gives none.
    const auto count = std::min(event->feltReports, kMostFeltPoints);
    const double kmPerDegree = 111.2;
    // Floored at 0.05 so the longitude spread stays finite near the poles.
    const double cosLatitude = std::max(0.05, std::cos(event->latitude * std::numbers::pi / 180.0));
    for (std::int64_t i = 0; i < count; ++i) {
        // The square root spreads points evenly over the disk instead of crowding them at the
        // centre.
        const double distance = radiusKm * std::sqrt(unit(random));
        const double bearing = 2.0 * std::numbers::pi * unit(random);
        const double latitude =
            std::clamp(event->latitude + distance * std::cos(bearing) / kmPerDegree, -90.0, 90.0);
        double longitude =
            event->longitude + distance * std::sin(bearing) / (kmPerDegree * cosLatitude);
        // Wraps into [-180, 180]: 181 becomes -179.
        longitude = std::remainder(longitude, 360.0);
        points.push_back({{"coordinates", {roundTo4(longitude), roundTo4(latitude)}}});
    }
    nlohmann::json reply = okEnvelope();
    reply["result"] = std::move(points);
    return jsonReply(reply);
}

Reply BackendSimulator::Impl::userRequest(const std::vector<std::string>& arguments,
                                          const RecordedRequest& record) {
    const auto unknown = [] {
        return envelopeError(BackendCode::methodNotFound, "unknown API method");
    };
    if (arguments.empty()) {
        return unknown();
    }
    const std::string& action = arguments.front();
    const auto& parameters = record.parameters;
    // True when the key is missing or its text parses as a number.
    const auto numberOrAbsent = [&](const char* key) {
        auto found = parameters.find(key);
        return found == parameters.end() || parseNumber(found->second).has_value();
    };
    const auto flagOrAbsent = [&](const char* key) {
        auto found = parameters.find(key);
        // Only exactly "0" or "1"; "true" or "01" fail.
        return found == parameters.end() || found->second == "0" || found->second == "1";
    };

    // Every device request names its device.
    const auto udid = parameters.find("udid");
    // Checked before the action, so any action with a missing, empty or "UNKNOWN" udid gives
    // invalidUdid.
    if (udid == parameters.end() || udid->second.empty() || udid->second == "UNKNOWN") {
        return envelopeError(BackendCode::invalidUdid, "invalid udid");
    }
    if (arguments.size() == 1 && (action == "register" || action == "unregister")) {
        // Unregistering needs the token too, though only the udid is passed on.
        if (!parameters.contains("apnToken")) {
            return envelopeError(BackendCode::missingDeviceToken, "missing device token");
        }
        nlohmann::json reply = okEnvelope();
        if (action == "register") {
            // Receives every string parameter of the body; the lock is taken afterwards only to
            // read upgradable.
            devices.registerDevice(parameters);
            std::lock_guard lock(mutex);
            reply["upgradable"] = upgradable ? 1 : 0;
        } else {
            devices.unregister(udid->second);
        }
        return jsonReply(reply);
    }
    if (action == "setFilter" && arguments.size() == 2) {
        const std::string& zone = arguments[1];
        // Only "1" to "4" pass, so std::stoi below cannot throw; "01" is refused.
        if (zone != "1" && zone != "2" && zone != "3" && zone != "4") {
            return envelopeError(BackendCode::invalidArgs, "invalid zone");
        }
        if (!numberOrAbsent("magnitude") || !numberOrAbsent("lat") || !numberOrAbsent("lon") ||
            !flagOrAbsent("iscritical")) {
            return envelopeError(BackendCode::invalidArgs, "invalid zone setting");
        }
        if (auto distance = parameters.find("locationdistance");
            distance != parameters.end() && !parseWhole(distance->second)) {
            return envelopeError(BackendCode::invalidArgs, "invalid zone radius");
        }
        devices.setFilter(udid->second, std::stoi(zone), parameters);
        return jsonReply(okEnvelope());
    }
    if (action == "setCriticalAlertVolume" && arguments.size() == 2) {
        auto volume = parseNumber(arguments[1]);
        // The range excludes 0 and includes 1; the original text, not the parsed value, is stored.
        if (!volume || *volume <= 0.0 || *volume > 1.0) {
            return envelopeError(BackendCode::invalidArgs, "invalid volume");
        }
        devices.setCriticalAlertVolume(udid->second, arguments[1]);
        return jsonReply(okEnvelope());
    }
    if (action == "setAlertTone" && arguments.size() == 2) {
        if (arguments[1].empty()) {
            return envelopeError(BackendCode::missingArgs, "missing alert tone");
        }
        devices.setAlertTone(udid->second, arguments[1]);
        return jsonReply(okEnvelope());
    }
    if (action == "appLaunch" && arguments.size() == 1) {
        auto lat = parameters.find("lat");
        auto lon = parameters.find("lon");
        // lat and lon must come together; both absent is accepted and records nothing.
        if ((lat == parameters.end()) != (lon == parameters.end()) || !numberOrAbsent("lat") ||
            !numberOrAbsent("lon")) {
            return envelopeError(BackendCode::invalidArgs, "invalid position");
        }
        if (lat != parameters.end()) {
            std::lock_guard lock(mutex);
            appLaunches.push_back(
                AppLaunch{record.receivedAt, *parseNumber(lat->second), *parseNumber(lon->second)});
            // Launches share the log's cap, oldest dropped first.
            if (appLaunches.size() > kLogCapacity) {
                appLaunches.pop_front();
            }
        }
        return jsonReply(okEnvelope());
    }
    if (action == "testNotification" && arguments.size() == 1) {
        std::function<void(const std::string&)> send;
        {
            std::lock_guard lock(mutex);
            send = pushSender;
        }
        // Without a sender the request still succeeds and nothing is sent.
        if (send) {
            for (const auto& push : testNotifications(devices.device(udid->second))) {
                send(push.dump());
            }
        }
        return jsonReply(okEnvelope());
    }
    if (action == "clearbadge" && arguments.size() == 1) {
        // Accepted with no effect beyond the reply.
        return jsonReply(okEnvelope());
    }
    return unknown();
}

BackendSimulator::BackendSimulator() : impl_(std::make_unique<Impl>()) {
    // The built-in catalogue and statements are made relative to this moment; a later setNow does
    // not rebuild them.
    const double now = impl_->now();
    impl_->catalogue = std::make_shared<const EventCatalogue>(EventCatalogue::builtIn(now));
    impl_->tsunamis =
        std::make_shared<const std::vector<nlohmann::json>>(builtInTsunamiStatements(now));
}

BackendSimulator::~BackendSimulator() {
    stop();
}

bool BackendSimulator::start(std::uint16_t port, const std::string& host, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) {
            *error = std::move(message);
        }
        return false;
    };
    // Held for the whole start, so a concurrent start or stop waits for it.
    std::lock_guard lock(impl_->serving);
    if (impl_->server) {
        return fail("the stand-in is already running");
    }
    auto server = std::make_unique<httplib::Server>();
    // Idle keep-alive connections hold a server thread; keep stopping quick.
    server->set_keep_alive_timeout(1);
    // The library's default also sets SO_REUSEPORT, which would let a second stand-in share
    // a port that is taken and split the requests between the two.
    server->set_socket_options([](int socket) {
        int yes = 1;
        // Only SO_REUSEADDR, so binding a port that another server holds fails.
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The raw pointer stays valid because stop, run by the destructor, joins the server thread
    // before Impl is destroyed.
    Impl* impl = impl_.get();
    // One handler for every method and path: the routing below decides, so that a wrong
    // method or an unknown path still gets a reply of the backend's own kind. (The
    // pre-routing hook would run before the body is read.)
    const auto handler = [impl](const httplib::Request& request, httplib::Response& response) {
        impl->handle(request, response);
    };
    server->Get(".*", handler);  // HEAD too
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);
    int bound = 0;
    // Port 0 lets the system choose; bind_to_any_port returns the chosen port or a negative value.
    if (port == 0) {
        bound = server->bind_to_any_port(host);
    } else {
        bound = server->bind_to_port(host, port) ? port : -1;
    }
    // On failure nothing is stored, so start can be tried again.
    if (bound <= 0) {
        return fail("cannot listen on " + host + ":" + std::to_string(port));
    }
    // Lets the wait below end if listening returns at once without ever running.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    httplib::Server* raw = server.get();
    impl_->serverThread = std::thread([raw, finished] {
        raw->listen_after_bind();
        finished->store(true);
    });
    // stop() only reaches a server that has begun to listen; wait for that moment.
    while (!raw->is_running() && !finished->load()) {
        // Busy-waits while yielding, normally for a short moment.
        std::this_thread::yield();
    }
    // Stored only once listening has begun, so isRunning and stop see a live server.
    impl_->server = std::move(server);
    impl_->host = host;
    impl_->port = static_cast<std::uint16_t>(bound);
    return true;
}

void BackendSimulator::releaseHeldReplies() {
    {
        std::lock_guard lock(impl_->heldMutex);
        // Incremented under heldMutex so a waiter's predicate cannot miss it; every reply held so
        // far is freed, later ones wait for the next call.
        ++impl_->releases;
    }
    impl_->heldReleased.notify_all();
}

void BackendSimulator::stop() {
    std::lock_guard lock(impl_->serving);
    if (!impl_->server) {
        return;
    }
    // A held reply would keep its server thread, and stopping, waiting.
    releaseHeldReplies();
    // Release, stop, join, then reset: the thread must finish before the server it uses is freed.
    impl_->server->stop();
    if (impl_->serverThread.joinable()) {
        impl_->serverThread.join();
    }
    // host and port are kept, so baseURL still gives the last address after stop.
    impl_->server.reset();
}

bool BackendSimulator::isRunning() const {
    std::lock_guard lock(impl_->serving);
    return impl_->server != nullptr;
}

std::uint16_t BackendSimulator::port() const {
    std::lock_guard lock(impl_->serving);
    return impl_->port;
}

std::string BackendSimulator::baseURL() const {
    std::lock_guard lock(impl_->serving);
    // Before the first start this gives an empty host and port 0.
    return "http://" + impl_->host + ":" + std::to_string(impl_->port);
}

std::string BackendSimulator::bulletinPageURL(const std::string& id) const {
    // The id is inserted as is, without percent-encoding.
    return baseURL() + "/bulletins/" + id + ".html";
}

std::string BackendSimulator::apiRootURL() const {
    return baseURL() + std::string(kApiRoot);
}

void BackendSimulator::setNow(std::function<double()> now) {
    std::lock_guard lock(impl_->mutex);
    // An empty function restores the system clock.
    impl_->now = now ? std::move(now) : systemTime;
}

double BackendSimulator::now() const {
    return impl_->currentTime();
}

void BackendSimulator::setCatalogue(EventCatalogue catalogue) {
    auto shared = std::make_shared<const EventCatalogue>(std::move(catalogue));
    std::lock_guard lock(impl_->mutex);
    impl_->catalogue = std::move(shared);
}

EventCatalogue BackendSimulator::catalogue() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, so later changes to the simulator do not reach it.
    return *impl_->catalogue;
}

void BackendSimulator::setTsunamiStatements(std::vector<nlohmann::json> statements) {
    auto shared = std::make_shared<const std::vector<nlohmann::json>>(std::move(statements));
    std::lock_guard lock(impl_->mutex);
    impl_->tsunamis = std::move(shared);
}

void BackendSimulator::setFeedSettings(const FeedSettings& settings) {
    std::lock_guard lock(impl_->mutex);
    impl_->feedSettings = settings;
}

void BackendSimulator::setAppUpdate(AppUpdate update) {
    std::lock_guard lock(impl_->mutex);
    impl_->appUpdate = update;
    // Any update other than none also marks the app upgradable; a later setUpgradable overrides
    // that.
    impl_->upgradable = update != AppUpdate::none;
}

void BackendSimulator::setUpgradable(bool upgradable) {
    std::lock_guard lock(impl_->mutex);
    impl_->upgradable = upgradable;
}

void BackendSimulator::scriptFault(std::string path, Fault fault, int times) {
    // A count of zero or less scripts nothing.
    if (times <= 0) {
        return;
    }
    std::lock_guard lock(impl_->mutex);
    // Appended, so an earlier fault for an overlapping path is used first.
    impl_->faults.push_back(ScriptedFault{std::move(path), std::move(fault), times});
}

void BackendSimulator::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

std::vector<RecordedRequest> BackendSimulator::requests() const {
    std::lock_guard lock(impl_->mutex);
    // Copied oldest first.
    return {impl_->log.begin(), impl_->log.end()};
}

std::optional<DeviceRecord> BackendSimulator::device(const std::string& udid) const {
    // Read through the registry without taking `mutex`.
    return impl_->devices.device(udid);
}

std::vector<RecordedRequest> BackendSimulator::requestsTo(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> matching;
    for (const auto& request : impl_->log) {
        // Exact comparison with the path without its query; no wildcard here, unlike faults.
        if (request.path == path) {
            matching.push_back(request);
        }
    }
    return matching;
}

void BackendSimulator::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    // Recorded app launches stay; felt maps still use them.
    impl_->log.clear();
}

void BackendSimulator::setPushSender(std::function<void(const std::string&)> sender) {
    std::lock_guard lock(impl_->mutex);
    // Taken by testNotification requests handled after this call.
    impl_->pushSender = std::move(sender);
}

void BackendSimulator::setRequestObserver(std::function<void(const RecordedRequest&)> observer) {
    std::lock_guard lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

}  // namespace riri::sim
