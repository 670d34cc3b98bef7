#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/device_registration.hpp"
#include "backend/web_service.hpp"
#include "model/backend_response.hpp"
#include "model/riridodori_configuration.hpp"
#include "platform/core/date.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// Receives a decoded reply: (response, no error), (response, RiridodoriBackendError) when
/// the backend answered with a non-zero code, or (no response, error).
using BackendCompletion =
    std::function<void(std::optional<BackendResponse>, std::optional<ServiceError>)>;

/// The backend client: every request of the application, built from one request
/// description that the service copies at construction. Completions run on the service's
/// session queue, or at once on the caller's thread when nothing can be sent (no criterion,
/// a path that forms no URL).
///
/// Values from outside that go into a request path (an event id, a territory or agency code)
/// are encoded as exactly one path segment; "." and ".." are refused with the -1000 error, so
/// no text can turn one request into another.
class RiridodoriService final : public WebService {
  public:
    /// How a POST reply becomes a BackendResponse.
    enum class ReplyDecoding {
        envelope,  ///< the envelope, its error code mapped to a RiridodoriBackendError
        whole,     ///< the whole object in genericJsonData, error 0, the code not examined
        raw,       ///< the body bytes unread in genericRawResponse, error 0
    };

    static std::shared_ptr<RiridodoriService> create(RiridodoriConfiguration configuration,
                                                     WebServiceOptions options = {});
    RiridodoriService(ConstructionKey, RiridodoriConfiguration configuration,
                      WebServiceOptions options);

    const RiridodoriConfiguration& configuration() const { return configuration_; }

    /// Runs the one request that the configuration describes: a radius, territory, agency,
    /// bounds or older-than search (first criterion present wins, in that order), else the
    /// feed file; with neither, RiridodoriServiceError::badRequestConfig at once.
    void runQuery(BackendCompletion completion);
    void fetchEvents(BackendCompletion completion) { runQuery(std::move(completion)); }
    void fetchTsunamis(BackendCompletion completion) { runQuery(std::move(completion)); }

    /// The query of the extensions that take the reply unread: a territory search whenever a
    /// territory code is set (magnitude 2.0; the date interval, or the catalogue's start to
    /// now), else the feed file as a GET (its "-ext" form in extended mode). Any other
    /// configuration gets RiridodoriServiceError::badRequestConfig at once. The response holds
    /// only genericRawResponse.
    void runRawQuery(BackendCompletion completion);

    // The searches. Each posts its path with the one parameter "limit".
    void fetchNearbyEvents(float magnitude, platform::core::Date start, platform::core::Date end,
                           std::uint64_t limit, double latitude, double longitude,
                           double radiusMetres, BackendCompletion completion);
    void requestEventsByTerritory(float magnitude, platform::core::Date start,
                                  platform::core::Date end, std::uint64_t limit,
                                  const std::string& territoryCode, BackendCompletion completion,
                                  ReplyDecoding decoding = ReplyDecoding::envelope);
    void requestEventsByAgency(float magnitude, platform::core::Date start,
                               platform::core::Date end, std::uint64_t limit,
                               const std::string& agency, BackendCompletion completion);
    void requestEventsByBounds(float magnitude, platform::core::Date start,
                               platform::core::Date end, std::uint64_t limit,
                               double topLeftLatitude, double topLeftLongitude,
                               double bottomRightLatitude, double bottomRightLongitude,
                               BackendCompletion completion);
    /// `scope` "IT" writes "IT" in the path; anything else (or none) writes "any".
    void requestEventsOlderThan(float magnitude, platform::core::Date start,
                                platform::core::Date end, std::uint64_t limit,
                                const std::optional<std::string>& scope,
                                BackendCompletion completion);

    /// "event/<id>": one event, the envelope's code mapped.
    void fetchEvent(const std::string& eventId, BackendCompletion completion);
    /// "feltMap/<id>": the whole reply object, its code not examined.
    void fetchFeltMap(const std::string& eventId, BackendCompletion completion);

    // Device registration and push settings: requests of the device's push profile.

    /// "u/register": the whole push profile (the body of registrationParameters).
    void registerDevice(const DeviceRegistration& registration, BackendCompletion completion);
    /// "u/setFilter/<zone>": the zone's settings, each key under its rule.
    void setFilter(std::int64_t zone, std::optional<float> magnitude,
                   std::optional<bool> isCritical, std::optional<std::string> place,
                   std::optional<platform::location::Coordinate> coordinate,
                   std::optional<std::int64_t> distance, BackendCompletion completion);
    /// "u/unregister" with "apnToken" (the text "null" without a token).
    void unregister(const std::optional<std::string>& apnToken, BackendCompletion completion);
    /// "u/appLaunch" with the position moved by up to 500 m each way and cut to six
    /// decimals; the common pairs only without a position or at 0, 0.
    void reportAppLaunch(std::optional<platform::location::Coordinate> coordinate,
                         BackendCompletion completion);
    /// "u/setAlertTone/<tone>". A tone that is not one plain path segment (a character that
    /// would need encoding, "." or "..") is refused with the -1000 error before anything is
    /// sent, so no tone text can turn the request into another.
    void setAlertTone(const std::string& tone, BackendCompletion completion);
    /// "u/setCriticalAlertVolume/<volume>", a volume not greater than 0 sent as 0.2.
    void setCriticalAlertVolume(float volume, BackendCompletion completion);
    /// "u/testNotification".
    void sendTestNotification(BackendCompletion completion);
    /// "u/clearbadge".
    void clearBadge(BackendCompletion completion);

    /// Posts `parameters` with the common pairs "app", "os", "ver" and "udid" (the caller's
    /// value wins on a shared key) and decodes the reply as `decoding` says.
    void postWithCommonParameters(const std::string& path,
                                  std::optional<RequestParameters> parameters,
                                  BackendCompletion completion,
                                  ReplyDecoding decoding = ReplyDecoding::envelope);
    /// The same pairs, the reply's body handed back unread (ReplyDecoding::raw).
    void postRawWithCommonParameters(const std::string& path,
                                     std::optional<RequestParameters> parameters,
                                     BackendCompletion completion);

    /// Streams "/<name>" from the root of the host as the session's delegate, posting the
    /// configuration's progress notification; the completion receives the top-level JSON
    /// array or an error, exactly once. One service serves one download at a time.
    void downloadFeed(const std::string& path, JSONCompletion completion);
    /// The same download decoded as a list reply (BackendResponse::fromListText): a long feed is
    /// read in parts, without a parse of the whole body.
    void downloadList(const std::string& path, BackendCompletion completion);

    /// The backend error of a reply code; none for 0.
    static std::optional<RiridodoriBackendError> backendError(std::int64_t code);
    /// Queues a post of the configuration's progress notification on the main queue with
    /// the value as its object (a float); nothing without a notification name.
    void postProgress(float value) const;

    /// "world.json" -> "world-ext.json", "IT/widget.json" -> "IT/widget-ext.json", "feed" ->
    /// "feed-ext.".
    static std::string extendedFeedName(std::string_view name);
    /// `prefix` followed by `value` encoded as one path segment; none for "." and "..".
    static std::optional<std::string> pathWithSegment(std::string_view prefix,
                                                      std::string_view value);

    // The feed download's delegate operations, on the session's queue.
    void didReceiveResponse(platform::core::URLSessionProtocol& session,
                            platform::core::URLSessionDataTask& task,
                            const platform::core::URLResponse& response,
                            ResponseHandler completionHandler) override;
    void didReceiveData(platform::core::URLSessionProtocol& session,
                        platform::core::URLSessionDataTask& task, std::string_view data) override;
    void didCompleteWithError(platform::core::URLSessionProtocol& session,
                              platform::core::URLSessionDataTask& task,
                              const std::optional<platform::core::Error>& error) override;

  private:
    struct DownloadState {
        bool countedActivity = false;  // the 200 response raised the activity count
        bool reported = false;         // the completion already ran (rejected response)
    };

    float minimumMagnitude() const;
    /// Calls `completion` once with the stored download completion's arguments and drops it.
    void finishDownload(std::optional<platform::core::JsonValue> array,
                        std::optional<ServiceError> error);

    RiridodoriConfiguration configuration_;
    /// Set while a download of downloadList runs; the body is decoded for it.
    BackendCompletion listCompletion_;
    // Touched only on the session's queue.
    std::map<std::uint64_t, DownloadState> downloads_;
};

}  // namespace riri
