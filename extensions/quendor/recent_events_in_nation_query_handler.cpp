/*
 * Answers the country intent by fetching the territory's recent events from the backend and
 * keeping a usable reply on disk for the snippet view. Confirmation always reports ready. Handling
 * checks the intent's name and territory code, then builds a search over the last kWindowSeconds,
 * capped at kMaximumEvents. Bad input completes at once; otherwise the completion runs from the
 * query's callback, where answerForReply alone decides whether the file is written.
 */
#include "extensions/quendor/recent_events_in_nation_query_handler.hpp"

#include <string_view>

#include "backend/riridodori_service.hpp"
#include "extensions/country_data/country_data_file.hpp"
#include "extensions/quendor/spoken_country_name.hpp"
#include "extensions/quendor/territory_code.hpp"
#include "model/constants.hpp"
#include "model/riridodori_configuration.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/json_value.hpp"

namespace riri {

using Code = RecentEventsInNationQueryResponseCode;

namespace {

RecentEventsInNationQueryResponse failure() {
    return RecentEventsInNationQueryResponse(Code::failure, std::nullopt);
}

RecentEventsInNationQueryResponse named(Code code, const std::string& spokenName) {
    RecentEventsInNationQueryResponse response(code, std::nullopt);
    response.setCountryLocalizedName(spokenName);
    return response;
}

/// Whether the body is the backend's envelope without an error: only such a reply may
/// replace the one the snippet view shows.
bool isSuccessfulEnvelope(std::string_view body) {
    // A body that is not JSON, or JSON that is not an object, is rejected before fromJson sees it.
    auto json = platform::core::JsonValue::parse(body);
    if (!json || !json->isObject()) {
        return false;
    }
    auto envelope = BackendResponse::fromJson(json);
    return envelope && envelope->error == 0;
}

}  // namespace

RecentEventsInNationQueryHandler::RecentEventsInNationQueryHandler(WebServiceOptions serviceOptions)
    : serviceOptions_(std::move(serviceOptions)) {}

void RecentEventsInNationQueryHandler::confirmRecentEventsInCountry(
    const RecentEventsInNationQuery& /*intent*/, Completion completion) {
    completion(RecentEventsInNationQueryResponse(Code::ready, std::nullopt));
}

void RecentEventsInNationQueryHandler::handleRecentEventsInCountry(
    const RecentEventsInNationQuery& intent, Completion completion) {
    auto countryName = intent.countryLocalizedName();
    auto territoryCode = intent.territoryCode();
    if (!countryName || !territoryCode) {
        completion(failure());
        return;
    }
    const std::string spokenName = spokenCountryName(*countryName);
    const std::string filePath = CountryDataFile::path();
    // Checked before any request is built, since the code goes into the request. For example, "it"
    // or "ITA" fails here, and the intent fails without contacting the backend.
    if (!isAcceptableTerritoryCode(*territoryCode)) {
        completion(failure());
        return;
    }

    auto configuration = RiridodoriConfiguration::fromBaseURL(backendBaseURL());
    const auto now = platform::core::now();
    configuration.search_byTerritoryCode = *territoryCode;
    // With a window of 129600 seconds, a search run at 12:00 covers from 00:00 of the previous day
    // up to now.
    configuration.search_byDate =
        platform::core::DateInterval{now.addingSeconds(-kWindowSeconds), now};
    configuration.maxResults = kMaximumEvents;

    auto service = RiridodoriService::create(std::move(configuration), serviceOptions_);
    // The callback captures copies of the completion, name, path and code, and nothing of the
    // handler itself.
    service->runRawQuery(
        [completion = std::move(completion), spokenName, filePath, territory = *territoryCode](
            std::optional<BackendResponse> response, std::optional<ServiceError> error) {
            completion(answerForReply(response, error, spokenName, territory, filePath));
        });
}

RecentEventsInNationQueryResponse RecentEventsInNationQueryHandler::answerForReply(
    const std::optional<BackendResponse>& response, const std::optional<ServiceError>& error,
    const std::string& spokenName, const std::string& territoryCode, const std::string& filePath) {
    if (error || !response) {
        return failure();
    }
    const auto& bytes = response->genericRawResponse;
    // Size is checked before content. A 40-byte body gives "no events" without being parsed, and
    // so does a short envelope that reports an error.
    if (!bytes || bytes->size() <= kEmptyReplyBytes) {
        return named(Code::successNoEvents, spokenName);
    }
    const std::string_view body(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The write runs only after the envelope check passes, so an error reply never replaces the
    // stored file.
    if (!isSuccessfulEnvelope(body) || !CountryDataFile::write(filePath, body, territoryCode)) {
        return failure();
    }
    return named(Code::success, spokenName);
}

}  // namespace riri
