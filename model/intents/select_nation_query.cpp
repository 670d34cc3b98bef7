/*
 * Restores a SelectNationQuery from an archive, and converts its country parameter between Country
 * and the generic intent object that the parameters hold.
 */
#include "model/intents/select_nation_query.hpp"

namespace riri {

std::optional<SelectNationQuery> SelectNationQuery::fromArchivedData(
    const platform::core::PlistData& bytes) {
    SelectNationQuery intent;
    if (!intent.restore(bytes)) {
        return std::nullopt;
    }
    return intent;
}

std::optional<Country> SelectNationQuery::country() const {
    auto object = parameters().object("country", Country::kClassName);
    // A missing object gives none, and so does an object that Country::fromObject does not accept.
    return object ? Country::fromObject(*object) : std::nullopt;
}

void SelectNationQuery::setCountry(const std::optional<Country>& value) {
    // An empty value is passed on as none.
    parameters().setObject(
        "country", value ? std::optional<platform::intents::IntentObject>(*value) : std::nullopt);
}

}  // namespace riri
