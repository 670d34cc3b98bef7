/*
 * Sends the backend requests of the service and downloads its feeds. runQuery and runRawQuery pick
 * one request from the configuration; the searches build their paths with RequestPath and post
 * them through postWithCommonParameters. A reply is decoded as an envelope with its code checked,
 * as a whole JSON object, or as raw bytes. A feed is fetched by a session data task:
 * didReceiveResponse accepts or refuses it, didReceiveData adds bytes to buffer_ and posts
 * progress, and didCompleteWithError decodes the body. Per-task state lives in downloads_, and the
 * waiting callers live in completion_ and listCompletion_.
 */
#include "backend/riridodori_service.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "backend/request_path.hpp"
#include "model/constants.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/number_text.hpp"
#include "platform/core/percent_encoding.hpp"
#include "platform/core/user_defaults.hpp"

namespace riri {

using platform::core::Date;
using platform::core::JsonValue;
using platform::core::ResponseDisposition;
using platform::core::URLResponse;
using platform::core::URLSessionDataTask;
using platform::core::URLSessionProtocol;

namespace {

/// Bytes at which the progress of a feed reaches its last step before the end.
constexpr float kProgressFullBytes = 200000.0f;
// Progress stops here until the transfer ends; only didCompleteWithError posts 1.0.
constexpr float kProgressBeforeEnd = 0.8f;
/// The first post of a download that the server accepted: the bar appears, not yet moved.
constexpr float kProgressStarted = 0.00001f;
/// A Content-Length above this is not trusted for reserving the buffer up front.
constexpr std::int64_t kLargestReservation = 64 * 1024 * 1024;

/// A decoded reply with the backend error of its code, if any.
void deliverCodeChecked(std::optional<BackendResponse> response,
                        const BackendCompletion& completion) {
    std::optional<ServiceError> backendError;
    // response is read without a check, so callers pass a decoded reply. Code 0 gives no error;
    // otherwise the response still goes out beside the error, e.g. a reply with code -666 arrives
    // with rateLimit.
    if (auto mapped = RiridodoriService::backendError(response->error)) {
        backendError = *mapped;
    }
    completion(std::move(response), std::move(backendError));
}

/// A raw reply as a response that holds only its bytes.
RawCompletion rawResponse(BackendCompletion completion) {
    // The body bytes are copied into genericRawResponse, and an error that comes with a body is
    // dropped; with no body the error passes on unchanged.
    return [completion = std::move(completion)](std::optional<std::string> body,
                                                std::optional<ServiceError> error) {
        if (!body) {
            completion(std::nullopt, std::move(error));
            return;
        }
        BackendResponse response;
        response.genericRawResponse.emplace(body->begin(), body->end());
        completion(std::move(response), std::nullopt);
    };
}

/// A POST reply as `decoding` says: the envelope with its code checked, or the whole object
/// (the felt map) unchecked.
void deliverReply(RiridodoriService::ReplyDecoding decoding, std::optional<JsonValue> object,
                  std::optional<ServiceError> error, const BackendCompletion& completion) {
    // Neither an object nor an error still ends as a failure (noResponse), so a caller never gets
    // nothing at all.
    if (!object) {
        completion(std::nullopt, error
                                     ? std::move(error)
                                     : std::optional<ServiceError>(WebServiceError::noResponse()));
        return;
    }
    // The object goes out as genericJsonData with no code check, as fetchFeltMap asks.
    if (decoding == RiridodoriService::ReplyDecoding::whole) {
        BackendResponse response;
        response.genericJsonData = std::move(object);
        completion(std::move(response), std::nullopt);
        return;
    }
    deliverCodeChecked(BackendResponse::fromJson(object), completion);
}

}  // namespace

std::shared_ptr<RiridodoriService> RiridodoriService::create(RiridodoriConfiguration configuration,
                                                             WebServiceOptions options) {
    auto service = std::make_shared<RiridodoriService>(ConstructionKey{}, std::move(configuration),
                                                       std::move(options));
    // The session's delegate is the service itself, set once the shared_ptr exists; the download
    // callbacks below depend on it.
    service->setSessionDelegate(service);
    return service;
}

// Base classes are initialised before members, so configuration.baseURL is read before
// configuration is moved into configuration_.
RiridodoriService::RiridodoriService(ConstructionKey key, RiridodoriConfiguration configuration,
                                     WebServiceOptions options)
    : WebService(key, configuration.baseURL, std::move(options)),
      configuration_(std::move(configuration)) {}

// Only 0 gives no error; any code not listed, e.g. 7 or -10, becomes unknownError.
std::optional<RiridodoriBackendError> RiridodoriService::backendError(std::int64_t code) {
    switch (code) {
        case 0:
            return std::nullopt;
        case -1:
            return RiridodoriBackendError::payload;
        case -2:
            return RiridodoriBackendError::dbwrite;
        case -3:
            return RiridodoriBackendError::dbread;
        case -4:
            return RiridodoriBackendError::invalidUdid;
        case -5:
            return RiridodoriBackendError::noData;
        case -6:
            return RiridodoriBackendError::invalidArgs;
        case -7:
            return RiridodoriBackendError::missingArgs;
        case -8:
            return RiridodoriBackendError::invalidDeviceToken;
        case -9:
            return RiridodoriBackendError::illegalRequest;
        case -11:
            return RiridodoriBackendError::missingDeviceToken;
        case -99:
            return RiridodoriBackendError::exception;
        case -100:
            return RiridodoriBackendError::codeError;
        case -201:
            return RiridodoriBackendError::queueError;
        case -404:
            return RiridodoriBackendError::methodNotFound;
        case -666:
            return RiridodoriBackendError::rateLimit;
        case -667:
            return RiridodoriBackendError::unauthorizedUser;
        case 401:
            return RiridodoriBackendError::unauthorized;
        default:
            return RiridodoriBackendError::unknownError;
    }
}

// ---------------------------------------------------------------------------------------------
// Dispatch

float RiridodoriService::minimumMagnitude() const {
    // Returns 0 only when the options allow reading the default and "State.events.zeromag" is set;
    // otherwise 2.
    if (options().readsZeroMagnitudeDefault &&
        platform::core::UserDefaults::standard()->boolean("State.events.zeromag")) {
        return 0.0f;
    }
    return 2.0f;
}

void RiridodoriService::runQuery(BackendCompletion completion) {
    const auto& c = configuration_;
    // A configuration with no feed file and no criterion forms no request and fails at once, on
    // the caller's thread.
    if (!c.datafile && !c.search_byDate && !c.search_byCircularRegion &&
        !c.search_byTerritoryCode && !c.search_byAgency && !c.search_byMapCoordinates) {
        completion(std::nullopt, ServiceError(RiridodoriServiceError::badRequestConfig));
        return;
    }

    // Any criterion wins over a feed file. Among criteria the first in the chain below is used, so
    // a circular region together with a territory code searches by region.
    const bool searches = c.search_byCircularRegion || c.search_byTerritoryCode ||
                          c.search_byAgency || c.search_byMapCoordinates || c.search_byDate;
    if (searches) {
        // Without a date range the search spans catalogStartDate to now.
        const Date start = c.search_byDate ? c.search_byDate->start : catalogStartDate;
        const Date end = c.search_byDate ? c.search_byDate->end : platform::core::now();
        const std::uint64_t limit = c.maxResults;
        if (c.search_byCircularRegion) {
            const auto& region = *c.search_byCircularRegion;
            fetchNearbyEvents(minimumMagnitude(), start, end, limit, region.center.latitude,
                              region.center.longitude, region.radius, std::move(completion));
        } else if (c.search_byTerritoryCode) {
            requestEventsByTerritory(minimumMagnitude(), start, end, limit,
                                     *c.search_byTerritoryCode, std::move(completion));
        } else if (c.search_byAgency) {
            requestEventsByAgency(minimumMagnitude(), start, end, limit, *c.search_byAgency,
                                  std::move(completion));
        } else if (c.search_byMapCoordinates) {
            const auto& bounds = *c.search_byMapCoordinates;
            // The map search uses the magnitude from its bounds, not minimumMagnitude.
            requestEventsByBounds(bounds.magnitude, start, end, limit, bounds.topLeft.latitude,
                                  bounds.topLeft.longitude, bounds.bottomRight.latitude,
                                  bounds.bottomRight.longitude, std::move(completion));
        } else {
            std::optional<std::string> scope;
            // Only "IT" is passed on as a scope; any other value, or none, is sent as "any".
            if (c.scope == "IT") {
                scope = "IT";
            }
            requestEventsOlderThan(minimumMagnitude(), start, end, limit, scope,
                                   std::move(completion));
        }
        return;
    }

    // extendedMode turns "feeds/week.json" into "feeds/week-ext.json".
    const std::string name = c.extendedMode ? extendedFeedName(*c.datafile) : *c.datafile;
    downloadList(name, std::move(completion));
}

// Only a territory search or a plain feed file can be fetched raw; the territory search sends
// magnitude 2.0 whatever minimumMagnitude says.
void RiridodoriService::runRawQuery(BackendCompletion completion) {
    const auto& c = configuration_;
    if (c.search_byTerritoryCode) {
        const Date start = c.search_byDate ? c.search_byDate->start : catalogStartDate;
        const Date end = c.search_byDate ? c.search_byDate->end : platform::core::now();
        requestEventsByTerritory(2.0f, start, end, c.maxResults, *c.search_byTerritoryCode,
                                 std::move(completion), ReplyDecoding::raw);
        return;
    }
    const bool otherCriteria = c.search_byDate || c.search_byCircularRegion || c.search_byAgency ||
                               c.search_byMapCoordinates;
    // Any other criterion, or no feed file, fails with badRequestConfig.
    if (otherCriteria || !c.datafile) {
        completion(std::nullopt, ServiceError(RiridodoriServiceError::badRequestConfig));
        return;
    }
    const std::string name = c.extendedMode ? extendedFeedName(*c.datafile) : *c.datafile;
    // The name is rooted at "/" and percent-encoded as a path; if encoding fails, the -1000 error
    // carries the unencoded name.
    const std::string rooted = "/" + name;
    auto encoded =
        platform::core::addingPercentEncoding(rooted, platform::core::URLCharacterSet::path);
    if (!encoded) {
        completion(std::nullopt, ServiceError(badRequestURLError(rooted)));
        return;
    }
    // The feed goes out as a GET through sendRaw, not through the download delegate, and comes
    // back as bytes.
    sendRaw(*encoded, "GET", rawResponse(std::move(completion)));
}

std::string RiridodoriService::extendedFeedName(std::string_view name) {
    const auto slash = name.rfind('/');
    const auto componentStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = name.rfind('.');
    // Like a file's extension: the last dot of the last component, not its first character.
    if (dot == std::string_view::npos || dot <= componentStart) {
        return std::string(name) + "-ext.";
    }
    // The last dot splits the name: "a/b.c.json" gives "a/b.c-ext.json".
    return std::string(name.substr(0, dot)) + "-ext." + std::string(name.substr(dot + 1));
}

std::optional<std::string> RiridodoriService::pathWithSegment(std::string_view prefix,
                                                              std::string_view value) {
    // Empty when the value cannot be one segment, e.g. "..".
    RequestPath path;
    path.literal(prefix).segment(value);
    if (!path.valid()) {
        return std::nullopt;
    }
    return path.encoded();
}

// ---------------------------------------------------------------------------------------------
// Searches and single requests

namespace {

// Every search also sends its limit in the body.
RequestParameters limitParameter(std::uint64_t limit) {
    return {{"limit", std::to_string(limit)}};
}

}  // namespace

void RiridodoriService::fetchNearbyEvents(float magnitude, Date start, Date end,
                                          std::uint64_t limit, double latitude, double longitude,
                                          double radiusMetres, BackendCompletion completion) {
    // The path reads eventsByRadius/<magnitude>/<start>,<end>/<km>/<lat>,<lon>; a radius of 2500
    // metres goes out as 2, the fraction cut off.
    RequestPath path;
    path.literal("eventsByRadius/").magnitude(magnitude).literal("/").seconds(start).literal(",");
    path.seconds(end).literal("/").kilometres(radiusMetres).literal("/").degrees(latitude);
    path.literal(",").degrees(longitude);
    postPath(*this, path, limitParameter(limit), std::move(completion));
}

void RiridodoriService::requestEventsByTerritory(float magnitude, Date start, Date end,
                                                 std::uint64_t limit,
                                                 const std::string& territoryCode,
                                                 BackendCompletion completion,
                                                 ReplyDecoding decoding) {
    RequestPath path;
    path.literal("eventsByTerritory/").magnitude(magnitude).literal("/").seconds(start);
    // The territory code is encoded as one segment; "." or ".." ends the request with the -1000
    // error before anything is sent.
    path.literal(",").seconds(end).literal("/").segment(territoryCode);
    postPath(*this, path, limitParameter(limit), std::move(completion), decoding);
}

void RiridodoriService::requestEventsByAgency(float magnitude, Date start, Date end,
                                              std::uint64_t limit, const std::string& agency,
                                              BackendCompletion completion) {
    RequestPath path;
    path.literal("eventsByAgency/").magnitude(magnitude).literal("/").seconds(start);
    path.literal(",").seconds(end).literal("/").segment(agency);
    postPath(*this, path, limitParameter(limit), std::move(completion));
}

void RiridodoriService::requestEventsByBounds(float magnitude, Date start, Date end,
                                              std::uint64_t limit, double topLeftLatitude,
                                              double topLeftLongitude, double bottomRightLatitude,
                                              double bottomRightLongitude,
                                              BackendCompletion completion) {
    RequestPath path;
    path.literal("eventsByBounds/").magnitude(magnitude).literal("/").seconds(start);
    // The box goes as top-left latitude,longitude and then bottom-right latitude,longitude.
    path.literal(",").seconds(end).literal("/").degrees(topLeftLatitude).literal(",");
    path.degrees(topLeftLongitude).literal("/").degrees(bottomRightLatitude).literal(",");
    path.degrees(bottomRightLongitude);
    postPath(*this, path, limitParameter(limit), std::move(completion));
}

void RiridodoriService::requestEventsOlderThan(float magnitude, Date start, Date end,
                                               std::uint64_t limit,
                                               const std::optional<std::string>& scope,
                                               BackendCompletion completion) {
    RequestPath path;
    path.literal("eventsOlderThan/").magnitude(magnitude).literal("/").seconds(start);
    // Unlike the other searches, start and end are separate segments, and the limit appears in the
    // path as well as in the body.
    path.literal("/").seconds(end).literal("/").count(limit).literal("/");
    path.literal(scope == "IT" ? "IT" : "any");
    postPath(*this, path, limitParameter(limit), std::move(completion));
}

void RiridodoriService::fetchEvent(const std::string& eventId, BackendCompletion completion) {
    RequestPath path;
    // The event id is one encoded segment; fetchFeltMap does the same but takes the reply whole.
    path.literal("event/").segment(eventId);
    postPath(*this, path, std::nullopt, std::move(completion));
}

void RiridodoriService::fetchFeltMap(const std::string& eventId, BackendCompletion completion) {
    RequestPath path;
    path.literal("feltMap/").segment(eventId);
    postPath(*this, path, std::nullopt, std::move(completion), ReplyDecoding::whole);
}

void RiridodoriService::postWithCommonParameters(const std::string& path,
                                                 std::optional<RequestParameters> parameters,
                                                 BackendCompletion completion,
                                                 ReplyDecoding decoding) {
    // raw gives back the body bytes, envelope parses the reply text here, and other decodings go
    // through post and deliverReply.
    if (decoding == ReplyDecoding::raw) {
        postRawWithCommonParameters(path, std::move(parameters), std::move(completion));
        return;
    }
    if (decoding == ReplyDecoding::envelope) {
        // Read from the reply's text, so that a long list of records is read in parts.
        postRaw(path, commonParameters(std::move(parameters)),
                [completion = std::move(completion)](std::optional<std::string> body,
                                                     std::optional<ServiceError> error) {
                    if (!body) {
                        completion(std::nullopt, std::move(error));
                        return;
                    }
                    // Text that is not an envelope ends with the parsing error; a parsed envelope
                    // still has its code checked.
                    auto response = BackendResponse::fromEnvelopeText(*body);
                    if (!response) {
                        completion(std::nullopt, ServiceError(WebServiceError::parsing()));
                        return;
                    }
                    deliverCodeChecked(std::move(response), completion);
                });
        return;
    }
    // Here post hands over a parsed JSON object, which deliverReply routes by decoding.
    post(path, commonParameters(std::move(parameters)),
         [completion = std::move(completion), decoding](std::optional<JsonValue> object,
                                                        std::optional<ServiceError> error) {
             deliverReply(decoding, std::move(object), std::move(error), completion);
         });
}

void RiridodoriService::postRawWithCommonParameters(const std::string& path,
                                                    std::optional<RequestParameters> parameters,
                                                    BackendCompletion completion) {
    // The common parameters are added here too, before the raw reply becomes a bytes-only
    // response.
    postRaw(path, commonParameters(std::move(parameters)), rawResponse(std::move(completion)));
}

// ---------------------------------------------------------------------------------------------
// Feed download

void RiridodoriService::downloadFeed(const std::string& path, JSONCompletion completion) {
    // If the rooted name cannot be encoded or no request can be made, the -1000 error is reported
    // on the caller's thread, with the encoded name when there is one.
    const std::string rooted = "/" + path;
    auto encoded =
        platform::core::addingPercentEncoding(rooted, platform::core::URLCharacterSet::path);
    std::optional<platform::core::URLRequest> request;
    if (encoded) {
        request = makeRequest(*encoded, "GET", false, true);
    }
    if (!request) {
        completion(std::nullopt, ServiceError(badRequestURLError(encoded.value_or(rooted))));
        return;
    }
    // completion_ holds one download's completion; a new call replaces whatever it held.
    completion_ = std::move(completion);
    auto task = session().dataTask(std::move(*request));
    // The task starts here; its reply, bytes and end arrive through the delegate methods below.
    task->resume();
}

void RiridodoriService::downloadList(const std::string& path, BackendCompletion completion) {
    // listCompletion_ waits for the body, which didCompleteWithError decodes; the lambda below
    // serves only failures. It captures this, so the service must outlive the download.
    listCompletion_ = std::move(completion);
    downloadFeed(path,
                 [this](std::optional<JsonValue> /*array*/, std::optional<ServiceError> error) {
                     // Only failures come here: a body is decoded for the list in
                     // didCompleteWithError.
                     if (auto pending = std::exchange(listCompletion_, nullptr)) {
                         // exchange empties listCompletion_ first, so the list completion runs at
                         // most once.
                         pending(std::nullopt, std::move(error));
                     }
                 });
}

// Nothing is posted without a configured notification name; the name and value are copied into the
// hop to the main queue.
void RiridodoriService::postProgress(float value) const {
    if (!configuration_.progressNotification) {
        return;
    }
    platform::core::MainQueue::shared().async([center = &nc(),
                                               name = *configuration_.progressNotification,
                                               value] { center->post(name, value); });
}

void RiridodoriService::finishDownload(std::optional<JsonValue> array,
                                       std::optional<ServiceError> error) {
    // Taken out before the call: it runs once, and what it holds is released with it.
    auto completion = std::move(completion_);
    // A moved-from std::function is valid but unspecified, so it is cleared explicitly.
    completion_ = nullptr;
    if (completion) {
        completion(std::move(array), std::move(error));
    }
}

void RiridodoriService::didReceiveResponse(URLSessionProtocol& /*session*/,
                                           URLSessionDataTask& task, const URLResponse& response,
                                           ResponseHandler completionHandler) {
    // operator[] creates the task's state at its first response.
    auto& state = downloads_[task.taskIdentifier()];
    if (response.isHTTP() && response.statusCode() == 200) {
        // Only an accepted reply counts as activity, so didCompleteWithError decrements only what
        // was incremented here.
        state.countedActivity = true;
        setNetworkActivity(true);
        postProgress(kProgressStarted);
        // The body of an earlier download of this service is not part of this one.
        buffer_.clear();
        const auto announced = response.expectedContentLength();
        // An unknown length, or one above 64 MiB, reserves nothing up front; otherwise the body
        // plus the parser's padding fits without growing.
        if (announced > 0 && announced <= kLargestReservation) {
            buffer_.reserve(static_cast<std::size_t>(announced) + JsonValue::kParsePadding);
        }
        completionHandler(ResponseDisposition::allow);
        return;
    }
    // The failure is reported here and the transfer cancelled, so its ending (the
    // "cancelled" error) reaches no one: one completion per download.
    state.reported = true;
    if (response.isHTTP()) {
        // A non-200 status, e.g. 404, ends the download with that status; a reply that is not HTTP
        // ends it with badResponse.
        finishDownload(std::nullopt, ServiceError(WebServiceError::status(*response.statusCode())));
    } else {
        finishDownload(std::nullopt, ServiceError(WebServiceError::badResponse()));
    }
    completionHandler(ResponseDisposition::cancel);
}

void RiridodoriService::didReceiveData(URLSessionProtocol& /*session*/, URLSessionDataTask& task,
                                       std::string_view data) {
    // Bytes of a download that was refused or has ended (a transfer that was still under way
    // when its reply was reported) belong to no one: keeping them would post progress after
    // the completion and mix them into the next download's body.
    const auto download = downloads_.find(task.taskIdentifier());
    if (download == downloads_.end() || download->second.reported) {
        return;
    }
    // Grow geometrically (appending chunk by chunk must not copy the body over and over), by
    // half the capacity: while the bytes move, old and new buffers together stay under 2.5
    // times the body. Always leave the spare bytes that let the parser read the body in place.
    const std::size_t needed = buffer_.size() + data.size() + JsonValue::kParsePadding;
    if (buffer_.capacity() < needed) {
        // With capacity 1000 and 1200 bytes needed, the capacity becomes 1500; with 1800 needed,
        // it becomes 1800.
        buffer_.reserve(std::max(needed, buffer_.capacity() + buffer_.capacity() / 2));
    }
    buffer_.append(data);
    if (configuration_.progressNotification) {
        // Progress grows linearly with the bytes: 100000 bytes give 0.4, and from 200000 bytes on
        // it stays at 0.8.
        const float progress =
            static_cast<float>(buffer_.size()) / kProgressFullBytes * kProgressBeforeEnd;
        postProgress(std::min(progress, kProgressBeforeEnd));
    }
}

void RiridodoriService::didCompleteWithError(URLSessionProtocol& /*session*/,
                                             URLSessionDataTask& task,
                                             const std::optional<platform::core::Error>& error) {
    DownloadState state;
    // extract removes the task's state so the map does not grow; a task with no entry goes on with
    // a default-constructed state.
    if (auto found = downloads_.extract(task.taskIdentifier())) {
        state = found.mapped();
    }
    // A download already ended in didReceiveResponse reports nothing more.
    if (state.reported) {
        return;
    }
    // The bar completes whether the download succeeded or failed.
    postProgress(1.0f);
    if (state.countedActivity) {
        setNetworkActivity(false);
    }
    if (error) {
        // A transport error goes to the download's own completion, and through downloadList's
        // lambda to a waiting list.
        finishDownload(std::nullopt, ServiceError(*error));
        return;
    }
    // For a list, the download's own completion is cleared first so it never fires for this body;
    // the body is then read as a list and its code checked.
    if (auto completion = std::exchange(listCompletion_, nullptr)) {
        finishDownload(std::nullopt, std::nullopt);  // drops the download's own completion
        if (auto response = BackendResponse::fromListText(buffer_)) {
            deliverCodeChecked(std::move(response), completion);
        } else {
            completion(std::nullopt, ServiceError(RiridodoriServiceError::badResponseData));
        }
        return;
    }
    // The same reading as parseJSONArray, in place in the buffer.
    if (auto array = JsonValue::parseBuffer(buffer_); array && array->isArray()) {
        finishDownload(std::move(array), std::nullopt);
    } else {
        // Anything other than a JSON array, such as an object or unreadable text, ends with
        // badResponseData.
        finishDownload(std::nullopt, ServiceError(RiridodoriServiceError::badResponseData));
    }
}

}  // namespace riri
