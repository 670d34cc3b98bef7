/*
 * Builds HTTP requests against a root URL, sends them through one lazily made session, and hands
 * each reply to a completion as a non-empty JSON object or a raw body, or as an error. post,
 * postRaw and sendRaw all go through makeRequest, which adds the JSON, gzip and User-Agent
 * headers, then through session().dataTask to handleJSONReply or handleRawReply. The activity
 * indicator is switched on before each task starts and off when its reply arrives, but only when
 * the options ask for it. The device-id provider is process-wide and guarded by its own mutex,
 * while the session and its delegate are guarded by sessionMutex_.
 */
#include "backend/web_service.hpp"

#include <nlohmann/json.hpp>

#include <utility>

#include "backend/network_activity.hpp"
#include "model/app_group.hpp"
#include "platform/core/percent_encoding.hpp"
#include "platform/core/url_session.hpp"
#include "platform/core/user_defaults.hpp"

namespace riri {

using platform::core::Error;
using platform::core::JsonValue;
using platform::core::URL;
using platform::core::URLRequest;
using platform::core::URLResponse;

namespace {

// Function-local statics are built on first use, so the provider and its mutex exist before any
// service reads them.
std::mutex& providerMutex() {
    static std::mutex mutex;
    return mutex;
}

// One provider is shared by every WebService; it is read or replaced only while providerMutex() is
// held.
WebService::DeviceIdProvider& provider() {
    static WebService::DeviceIdProvider value;
    return value;
}

// The device id sent when no source can give one.
constexpr const char* kUnknownDeviceId = "UNKNOWN";

/// The body of a request's parameters; none when a text cannot be written as JSON (not
/// UTF-8): the request then goes without a body, and the backend reports what it misses.
std::optional<std::string> jsonBody(const std::optional<RequestParameters>& parameters) {
    // Without parameters the request has no body at all, rather than an empty JSON object.
    if (!parameters) {
        return std::nullopt;
    }
    // dump() throws a type_error on a string that is not valid UTF-8, which is caught below.
    try {
        return nlohmann::json(*parameters).dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Starts from the default configuration and overrides only the resource timeout and the
// body-length limit.
platform::core::URLSessionConfiguration WebServiceOptions::sessionConfiguration() const {
    auto configuration = platform::core::URLSessionConfiguration::defaultConfiguration();
    configuration.timeoutIntervalForResource = resourceTimeout;
    configuration.maximumBodyLength = maximumBodyLength;
    return configuration;
}

// The construction key keeps callers on this path. The delegate is the service itself, held weakly
// so there is no cycle, and it is set before session() can first build the session with it.
std::shared_ptr<WebService> WebService::create(URL rootURL, WebServiceOptions options) {
    auto service =
        std::make_shared<WebService>(ConstructionKey{}, std::move(rootURL), std::move(options));
    service->setSessionDelegate(service);
    return service;
}

WebService::WebService(ConstructionKey, URL rootURL, WebServiceOptions options)
    : rootURL_(std::move(rootURL)),
      nc_(&platform::core::NotificationCenter::defaultCenter()),
      options_(std::move(options)) {}

// Cancels any tasks still running; because each reply handler captures the service, this runs only
// after those handlers are released.
WebService::~WebService() {
    if (session_) {
        session_->invalidateAndCancel();
    }
}

std::weak_ptr<platform::core::URLSessionDataDelegate> WebService::sessionDelegate() const {
    std::lock_guard lock(sessionMutex_);
    return sessionDelegate_;
}

void WebService::setSessionDelegate(
    std::weak_ptr<platform::core::URLSessionDataDelegate> delegate) {
    std::lock_guard lock(sessionMutex_);
    sessionDelegate_ = std::move(delegate);
}

// The session is made once, under the lock, on first use. A factory in the options replaces the
// real URLSession, and a delegate set after this point never reaches an existing session.
platform::core::URLSessionProtocol& WebService::session() {
    std::lock_guard lock(sessionMutex_);
    if (!session_) {
        if (options_.sessionFactory) {
            session_ = options_.sessionFactory(sessionDelegate_);
        } else {
            session_ = std::make_shared<platform::core::URLSession>(
                options_.sessionConfiguration(), sessionDelegate_, "backend-session");
        }
    }
    return *session_;
}

const platform::core::Bundle& WebService::bundle() const {
    // A bundle given in the options overrides the main bundle.
    return options_.bundle != nullptr ? *options_.bundle : platform::core::Bundle::main();
}

std::optional<std::string> WebService::infoPlistString(const std::string& key) const {
    auto value = bundle().objectForInfoDictionaryKey(key);
    if (!value) {
        return std::nullopt;
    }
    // Info.plist values that are not strings give none, just like missing keys.
    if (const auto* text = value->get<std::string>()) {
        return *text;
    }
    return std::nullopt;
}

std::string WebService::bundleShortVersion() const {
    return infoPlistString("CFBundleShortVersionString").value_or("");
}

std::string WebService::bundleVersion() const {
    return infoPlistString("CFBundleVersion").value_or("");
}

// Replaces the provider for every service in the process.
void WebService::setDeviceIdProvider(DeviceIdProvider newProvider) {
    std::lock_guard lock(providerMutex());
    provider() = std::move(newProvider);
}

std::string WebService::deviceId() const {
    // The app-group source reads "State.Udid" from the group's defaults; a missing suite or key
    // gives "UNKNOWN".
    if (options_.deviceIdSource == WebServiceOptions::DeviceIdSource::appGroup) {
        auto suite = platform::core::UserDefaults::suite(appGroupSuiteName);
        if (!suite) {
            return kUnknownDeviceId;
        }
        return suite->string("State.Udid").value_or(kUnknownDeviceId);
    }
    // The provider is copied under the lock and called outside it, so a slow provider, or one that
    // calls setDeviceIdProvider, neither blocks other callers nor deadlocks.
    DeviceIdProvider current;
    {
        std::lock_guard lock(providerMutex());
        current = provider();
    }
    if (!current) {
        return kUnknownDeviceId;
    }
    return current().value_or(kUnknownDeviceId);
}

// Example: name "Riri", short version "2.1", build "45" and id "ABC" give "Riri/2.1(45)/I/ABC". A
// name that cannot be encoded gives "Null", and a missing name gives "Undetermined".
std::string WebService::userAgent() const {
    std::string name;
    if (auto bundleName = infoPlistString("CFBundleName")) {
        // The name goes into a header field: keep it to the characters of a URL host.
        name = platform::core::addingPercentEncoding(*bundleName,
                                                     platform::core::URLCharacterSet::host)
                   .value_or("Null");
    } else {
        name = "Undetermined";
    }
    return name + "/" + bundleShortVersion() + "(" + bundleVersion() + ")/I/" + deviceId();
}

std::optional<URLRequest> WebService::makeRequest(std::string_view path, std::string_view method,
                                                  bool json, bool accept) const {
    // The path is resolved against rootURL_; when it cannot be parsed, no request is made.
    auto url = URL::fromString(path, rootURL_);
    if (!url) {
        return std::nullopt;
    }
    URLRequest request(std::move(*url));
    request.httpMethod = std::string(method);
    // Content-Type is set only when a JSON body is sent, while every request asks for gzip.
    if (json) {
        request.setValue("application/json", "Content-Type");
    }
    if (accept) {
        request.addValue("application/json", "Accept");
    }
    request.addValue("gzip", "Accept-Encoding");
    request.setValue(userAgent(), "User-Agent");
    // Redirects that lead to another host are not followed.
    request.followsRedirectsToOtherHosts = false;
    return request;
}

// A badURL error whose description carries the path that failed.
Error WebService::badRequestURLError(std::string_view path) {
    Error error = platform::core::makeURLError(platform::core::url_error::badURL);
    error.localizedDescription =
        "There was a problem creating the request URL:\n" + std::string(path);
    return error;
}

void WebService::post(const std::string& path, std::optional<RequestParameters> parameters,
                      JSONCompletion completion) {
    auto request = makeRequest(path, "POST", true, true);
    // A bad path is reported at once on the calling thread, and nothing is sent.
    if (!request) {
        completion(std::nullopt, ServiceError(badRequestURLError(path)));
        return;
    }
    request->httpBody = jsonBody(parameters);
    setNetworkActivity(true);
    // The captured self keeps the service alive until the reply has been handled.
    auto task = session().dataTask(
        std::move(*request), [self = shared_from_this(), completion = std::move(completion)](
                                 std::optional<std::string> data,
                                 std::optional<URLResponse> response, std::optional<Error> error) {
            self->handleJSONReply(data, response, error, completion);
        });
    task->resume();
}

// The fixed fields come first and the caller's entries override them; for example, passing "ver"
// replaces the bundle version.
RequestParameters WebService::commonParameters(std::optional<RequestParameters> parameters) const {
    RequestParameters body{{"app", "riridodori"}, {"os", "I"}};
    body["ver"] = bundleShortVersion();
    body["udid"] = deviceId();
    if (parameters) {
        for (auto& [key, value] : *parameters) {
            body.insert_or_assign(key, std::move(value));
        }
    }
    return body;
}

void WebService::sendRaw(const std::string& path, std::string_view method,
                         RawCompletion completion) {
    // No JSON body here, so no Content-Type either; the reply is still asked for as JSON.
    auto request = makeRequest(path, method, false, true);
    if (!request) {
        completion(std::nullopt, ServiceError(badRequestURLError(path)));
        return;
    }
    sendRawRequest(std::move(*request), std::move(completion));
}

// Shared by sendRaw and postRaw once they have built their request.
void WebService::sendRawRequest(URLRequest request, RawCompletion completion) {
    setNetworkActivity(true);
    auto task = session().dataTask(
        std::move(request), [self = shared_from_this(), completion = std::move(completion)](
                                std::optional<std::string> data,
                                std::optional<URLResponse> response, std::optional<Error> error) {
            self->handleRawReply(std::move(data), response, error, completion);
        });
    task->resume();
}

void WebService::postRaw(const std::string& path, std::optional<RequestParameters> parameters,
                         RawCompletion completion) {
    auto request = makeRequest(path, "POST", true, true);
    if (!request) {
        completion(std::nullopt, ServiceError(badRequestURLError(path)));
        return;
    }
    request->httpBody = jsonBody(parameters);
    sendRawRequest(std::move(*request), std::move(completion));
}

void WebService::handleRawReply(std::optional<std::string> data,
                                const std::optional<URLResponse>& response,
                                const std::optional<Error>& error,
                                const RawCompletion& completion) const {
    // Checks run in this order: transport error, no response, a reply that is not HTTP, status,
    // then missing data. Only exactly 200 succeeds, so a 204 fails.
    setNetworkActivity(false);
    if (error) {
        completion(std::nullopt, ServiceError(*error));
    } else if (!response) {
        completion(std::nullopt, ServiceError(WebServiceError::noResponse()));
    } else if (!response->isHTTP()) {
        completion(std::nullopt, ServiceError(WebServiceError::badResponse()));
    } else if (*response->statusCode() != 200) {
        completion(std::nullopt, ServiceError(WebServiceError::status(*response->statusCode())));
    } else if (!data) {
        completion(std::nullopt, ServiceError(WebServiceError::noResponse()));
    } else {
        completion(std::move(data), std::nullopt);
    }
}

// Succeeds only with a JSON object that has at least one member. An array, an empty object,
// unparsable bytes or a missing body all give a parsing error.
void WebService::handleJSONReply(const std::optional<std::string>& data,
                                 const std::optional<URLResponse>& response,
                                 const std::optional<Error>& error,
                                 const JSONCompletion& completion) const {
    setNetworkActivity(false);
    if (error) {
        completion(std::nullopt, ServiceError(*error));
        return;
    }
    if (!response) {
        completion(std::nullopt, ServiceError(WebServiceError::noResponse()));
        return;
    }
    if (!response->isHTTP()) {
        completion(std::nullopt, ServiceError(WebServiceError::badResponse()));
        return;
    }
    const int status = *response->statusCode();
    if (status != 200) {
        completion(std::nullopt, ServiceError(WebServiceError::status(status)));
        return;
    }
    // Read in place: a large reply is not copied (value_or would copy it whole).
    const std::string noBody;
    // A missing body is parsed as an empty text, which fails to parse and so ends as the same
    // parsing error.
    auto object = JsonValue::parseBuffer(data ? *data : noBody);
    if (object && !object->isObject()) {
        object.reset();
    }
    if (!object || object->size() == 0) {
        completion(std::nullopt, ServiceError(WebServiceError::parsing()));
        return;
    }
    completion(std::move(object), std::nullopt);
}

// Unlike the reply handler, this accepts an empty object.
std::optional<JsonValue> WebService::parseJSONObject(std::string_view bytes) {
    auto value = JsonValue::parse(bytes);
    if (!value || !value->isObject()) {
        return std::nullopt;
    }
    return value;
}

// Gives a value only when the bytes parse to a JSON array.
std::optional<JsonValue> WebService::parseJSONArray(std::string_view bytes) {
    auto value = JsonValue::parse(bytes);
    if (!value || !value->isArray()) {
        return std::nullopt;
    }
    return value;
}

void WebService::setNetworkActivity(bool active) const {
    if (options_.countsNetworkActivity) {
        // Qualified with the namespace so the call reaches the free function, not this member.
        riri::setNetworkActivity(active);
    }
}

}  // namespace riri
