#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "backend/riridodori_errors.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/url.hpp"
#include "platform/core/url_request.hpp"
#include "platform/core/url_session.hpp"
#include "platform/core/url_session_protocol.hpp"

namespace riri {

/// The request parameters of a POST: text keys to text values, sent as one JSON object.
using RequestParameters = std::map<std::string, std::string>;
/// Receives a JSON value (an object for a POST, an array for a feed) or an error, never both.
using JSONCompletion =
    std::function<void(std::optional<platform::core::JsonValue>, std::optional<ServiceError>)>;
/// Receives a reply's body bytes unread (HTTP 200; also an empty body) or an error, never both.
using RawCompletion =
    std::function<void(std::optional<std::string> body, std::optional<ServiceError> error)>;
/// Makes the session of a service on its first use; the argument is the session's delegate.
using URLSessionFactory = std::function<std::shared_ptr<platform::core::URLSessionProtocol>(
    std::weak_ptr<platform::core::URLSessionDataDelegate>)>;

/// Where the builds of the client differ: the application counts its requests for the
/// activity indicator and takes the device id from the application state; the widget and
/// the Siri extension read the id that the application left in the app-group suite, count
/// nothing and always search from magnitude 2.0.
struct WebServiceOptions {
    enum class DeviceIdSource {
        application,  ///< the provider installed with WebService::setDeviceIdProvider
        appGroup,     ///< the app-group suite's "State.Udid"
    };

    DeviceIdSource deviceIdSource = DeviceIdSource::application;
    bool countsNetworkActivity = true;
    /// Searches start from magnitude 0.0 when the standard default "State.events.zeromag"
    /// is true; when false they always start from 2.0.
    bool readsZeroMagnitudeDefault = true;
    /// Longest time one request or feed download may take, in seconds, however steadily its
    /// bytes trickle in (the 60 s wait for the next bytes never runs out then). Five of those
    /// waits: a feed of several megabytes arrives well within it even on a slow link.
    double resourceTimeout = 300.0;
    /// Longest reply body, in bytes. Decoded, a reply peaks at several times its size in
    /// memory (bench_reply_peak): 64 MiB keeps that peak to a few hundred megabytes, while a
    /// busy feed of ten thousand events takes under 3 MB.
    std::uint64_t maximumBodyLength = std::uint64_t{64} << 20;
    /// Makes the service's session; none for a URLSession with sessionConfiguration().
    URLSessionFactory sessionFactory;
    /// The bundle whose information names the application in the User-Agent and the
    /// version in request bodies; none for the main bundle. Must outlive the service.
    const platform::core::Bundle* bundle = nullptr;

    /// The platform's default configuration with `resourceTimeout` and `maximumBodyLength`.
    platform::core::URLSessionConfiguration sessionConfiguration() const;

    static WebServiceOptions application() { return {}; }
    static WebServiceOptions extension() {
        WebServiceOptions options;
        options.deviceIdSource = DeviceIdSource::appGroup;
        options.countsNetworkActivity = false;
        options.readsZeroMagnitudeDefault = false;
        return options;
    }
};

/// The base of the backend client: resolves request paths against its root, builds every
/// request with the fixed headers and User-Agent, sends JSON POSTs and classifies their
/// replies, and counts requests in flight. A service is always held by a shared pointer: a
/// request in flight keeps its service alive until the reply has been handled. Destroying a
/// service cancels its session's tasks; no completion runs afterwards.
class WebService : public platform::core::URLSessionDataDelegate,
                   public std::enable_shared_from_this<WebService> {
  protected:
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

  public:
    static std::shared_ptr<WebService> create(platform::core::URL rootURL,
                                              WebServiceOptions options = {});
    WebService(ConstructionKey, platform::core::URL rootURL, WebServiceOptions options);
    ~WebService() override;
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    const platform::core::URL& rootURL() const { return rootURL_; }
    platform::core::NotificationCenter& nc() const { return *nc_; }
    const WebServiceOptions& options() const { return options_; }
    /// The body of a streamed download so far (read it on the session's queue or after the
    /// download has ended).
    const std::string& buffer() const { return buffer_; }
    std::weak_ptr<platform::core::URLSessionDataDelegate> sessionDelegate() const;
    /// Takes effect for a session made after the call (the session is made on first use).
    void setSessionDelegate(std::weak_ptr<platform::core::URLSessionDataDelegate> delegate);

    /// The service's session, made on first use.
    platform::core::URLSessionProtocol& session();

    /// A request for `path` resolved against rootURL with the method, the JSON content type
    /// when `json`, "Accept: application/json" when `accept`, and always "Accept-Encoding:
    /// gzip" and the User-Agent. It follows no redirection to another host: the User-Agent
    /// and the bodies carry the device id and the push token. None when the path is no URL
    /// reference.
    std::optional<platform::core::URLRequest> makeRequest(std::string_view path,
                                                          std::string_view method, bool json,
                                                          bool accept) const;

    /// Sends one JSON POST. The completion runs once: on the session's queue with a JSON
    /// object of at least one key (HTTP 200 only) or an error; or at once, on this thread,
    /// with the -1000 URL error when the path forms no URL.
    void post(const std::string& path, std::optional<RequestParameters> parameters,
              JSONCompletion completion);

    /// Classifies a POST reply: transport error, no response, not HTTP, 200 with a non-empty
    /// JSON object, any other status.
    void handleJSONReply(const std::optional<std::string>& data,
                         const std::optional<platform::core::URLResponse>& response,
                         const std::optional<platform::core::Error>& error,
                         const JSONCompletion& completion) const;

    /// Sends a request without a body (JSON accepted, no JSON content type) and hands the
    /// reply's body back unread. The completion runs once, on the session's queue, or at once
    /// with the -1000 URL error when the path forms no URL.
    void sendRaw(const std::string& path, std::string_view method, RawCompletion completion);
    /// Sends a JSON POST (parameters as the body; none when they cannot be written) and hands
    /// the reply's body back unread, as sendRaw.
    void postRaw(const std::string& path, std::optional<RequestParameters> parameters,
                 RawCompletion completion);
    /// Classifies a raw reply: transport error, no response, not HTTP, a status other than
    /// 200, 200 without a body, 200 with a body (the only success).
    void handleRawReply(std::optional<std::string> data,
                        const std::optional<platform::core::URLResponse>& response,
                        const std::optional<platform::core::Error>& error,
                        const RawCompletion& completion) const;

    /// `parameters` with the common pairs "app", "os", "ver" and "udid" of every request
    /// body; the caller's value wins on a shared key.
    RequestParameters commonParameters(std::optional<RequestParameters> parameters) const;

    /// Bytes to a JSON object / array; none when they are not JSON or of the other shape.
    static std::optional<platform::core::JsonValue> parseJSONObject(std::string_view bytes);
    static std::optional<platform::core::JsonValue> parseJSONArray(std::string_view bytes);

    /// Counts a request that starts (true) or ends (false), when this build counts.
    void setNetworkActivity(bool active) const;

    /// "<name>/<version>(<build>)/I/<device id>".
    std::string userAgent() const;
    /// A text value of the bundle information; none when absent or not text.
    std::optional<std::string> infoPlistString(const std::string& key) const;
    /// "CFBundleShortVersionString" and "CFBundleVersion"; empty when absent.
    std::string bundleShortVersion() const;
    std::string bundleVersion() const;
    /// The device id of this build: the application's provider, or the app-group "State.Udid";
    /// "UNKNOWN" when there is none.
    std::string deviceId() const;

    /// The application state installs the provider of its device id (callable from any
    /// thread); until then, and when it yields nothing, the id is "UNKNOWN".
    using DeviceIdProvider = std::function<std::optional<std::string>()>;
    static void setDeviceIdProvider(DeviceIdProvider provider);

    /// The URL error -1000 of a path from which no request URL can be made.
    static platform::core::Error badRequestURLError(std::string_view path);

  protected:
    const platform::core::Bundle& bundle() const;

    // The streamed download's state (used by RiridodoriService on the session's queue).
    std::string buffer_;
    JSONCompletion completion_;

  private:
    /// Starts a request whose reply's body goes back unread.
    void sendRawRequest(platform::core::URLRequest request, RawCompletion completion);

    platform::core::URL rootURL_;
    platform::core::NotificationCenter* nc_;
    WebServiceOptions options_;

    mutable std::mutex sessionMutex_;
    std::weak_ptr<platform::core::URLSessionDataDelegate> sessionDelegate_;
    std::shared_ptr<platform::core::URLSessionProtocol> session_;
};

}  // namespace riri
