#include "model/intents/select_nation_query_response.hpp"

namespace riri {

SelectNationQueryResponse::SelectNationQueryResponse(
    SelectNationQueryResponseCode code, std::optional<platform::intents::UserActivity> userActivity)
    : IntentResponse(kClassName), code_(code) {
    setUserActivity(std::move(userActivity));
}

std::optional<SelectNationQueryResponse> SelectNationQueryResponse::fromArchivedData(
    const platform::core::PlistData& bytes) {
    SelectNationQueryResponse response;
    if (!response.restore(bytes)) {
        return std::nullopt;
    }
    return response;
}

std::optional<SelectNationQueryResponseCode> SelectNationQueryResponse::codeFromRawValue(
    long rawValue) {
    if ((rawValue >= 0 && rawValue <= 6)) {
        return static_cast<SelectNationQueryResponseCode>(rawValue);
    }
    return std::nullopt;
}

}  // namespace riri
