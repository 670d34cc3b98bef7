#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/backend-sim/device_registry.hpp"
#include "tools/backend-sim/event_catalogue.hpp"
#include "tools/backend-sim/feed_files.hpp"

namespace riri::sim {

/// The system clock, as seconds since 1970.
double systemTime();

/// A scripted misbehaviour for the next request(s) to one path.
struct Fault {
    enum class Kind {
        status,          // answer `status` with `body` (may be 200 with any body)
        malformedBody,   // answer 200 with a JSON body cut short
        dropConnection,  // send the 200 headers and `bytesBeforeDrop` body bytes, then close
        slow,            // send the usual headers at once and the body `delaySeconds` later
        held,            // send the usual headers at once and the body once released
    };
    Kind kind = Kind::status;
    int status = 500;
    std::string body;
    std::string contentType = "application/json";
    std::size_t bytesBeforeDrop = 0;
    double delaySeconds = 0;

    static Fault withStatus(int status, std::string body = {});
    static Fault malformed();
    static Fault drop(std::size_t bytesBeforeDrop = 0);
    /// A transfer that stays under way for a while, as over a slow network.
    static Fault slow(double delaySeconds);
    /// A transfer that stays under way until BackendSimulator::releaseHeldReplies().
    static Fault held();
};

/// One request as the stand-in received it.
struct RecordedRequest {
    std::string method;
    std::string target;  // as sent, query included
    std::string path;    // the target without its query, still percent-encoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The text members of a JSON object body (other members are left out).
    std::map<std::string, std::string> parameters;
    double receivedAt = 0.0;
    int status = 0;  // the status answered (200 for a dropped connection)

    /// The first value of a header, compared without case; empty when absent.
    std::string header(std::string_view name) const;
};

/// The backend stand-in: a loopback HTTP server that serves the feed files below the bare
/// host and the JSON API below "/quakeapi/v3/", from an event catalogue.
/// Every public operation is thread-safe; handlers run on the server's own threads.
class BackendSimulator {
  public:
    static constexpr std::string_view kApiRoot = "/quakeapi/v3/";

    /// Serves the built-in catalogue until another one is set.
    BackendSimulator();
    ~BackendSimulator();
    BackendSimulator(const BackendSimulator&) = delete;
    BackendSimulator& operator=(const BackendSimulator&) = delete;

    /// Binds `host`:`port` (port 0: any free port) and starts serving on background
    /// threads. False with `error` set when the address cannot be bound or it already runs.
    bool start(std::uint16_t port = 0, const std::string& host = "127.0.0.1",
               std::string* error = nullptr);
    /// Stops serving and waits for the server threads; harmless when not running.
    void stop();
    bool isRunning() const;

    std::uint16_t port() const;
    /// "http://host:port", the feed root.
    std::string baseURL() const;
    /// "http://host:port/quakeapi/v3/", the API root.
    std::string apiRootURL() const;
    /// Where the stand-in serves the page of the tsunami statement `id` (its title, region
    /// and message), which a statement may link to.
    std::string bulletinPageURL(const std::string& id) const;

    /// The instant that feeds and felt maps count from; the system clock by default.
    void setNow(std::function<double()> now);
    double now() const;

    void setCatalogue(EventCatalogue catalogue);
    EventCatalogue catalogue() const;
    void setTsunamiStatements(std::vector<nlohmann::json> statements);
    void setFeedSettings(const FeedSettings& settings);
    /// The "upgradable" value of the registration reply (0 by default).
    void setUpgradable(bool upgradable);
    /// Which update the stand-in asks for: the registration reply's "upgradable" and the
    /// switches "suggest_app_update" and "force_app_update" of the remote configuration
    /// that it serves at "/remote_config.json" (no update by default).
    enum class AppUpdate { none, suggest, force };
    void setAppUpdate(AppUpdate update);

    /// The next `times` requests whose path (query left out, as sent) equals `path` get
    /// `fault` instead of their reply. A path ending in "*" matches every path that starts
    /// with the text before it. Faults for the same path are used in the order given.
    void scriptFault(std::string path, Fault fault, int times = 1);
    void clearFaults();
    /// Sends the bodies of the replies held so far (Fault::held); stopping sends them too.
    void releaseHeldReplies();

    /// What the stand-in keeps of a device after its registration and push-setting requests;
    /// none for a device id it never heard of.
    std::optional<DeviceRecord> device(const std::string& udid) const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(std::string_view path) const;
    void clearRequests();
    /// Sends the pushes the stand-in has for a device, each a payload's JSON text: the three
    /// test notifications of "u/testNotification", before its reply. None by default: nothing
    /// is sent. Called on server threads.
    void setPushSender(std::function<void(const std::string& payload)> sender);
    /// Called after each request with its record (for a console log); on server threads.
    void setRequestObserver(std::function<void(const RecordedRequest&)> observer);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace riri::sim
