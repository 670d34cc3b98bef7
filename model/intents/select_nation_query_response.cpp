/*
 * Checks raw values for SelectNationQueryResponse, which never answers successNoEvents.
 */
#include "model/intents/select_nation_query_response.hpp"

namespace riri {

std::optional<SelectNationQueryResponseCode> SelectNationQueryResponse::codeFromRawValue(
    long rawValue) {
    // Only 0 to 6 are accepted, so 100 gives none here.
    if ((rawValue >= 0 && rawValue <= 6)) {
        return static_cast<SelectNationQueryResponseCode>(rawValue);
    }
    return std::nullopt;
}

}  // namespace riri
