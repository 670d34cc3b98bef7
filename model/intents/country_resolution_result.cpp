/*
 * Builds Country resolution results of each kind by storing the countries as generic intent
 * objects. countries() reads them back and keeps only objects whose class is Country.
 */
#include "model/intents/country_resolution_result.hpp"

namespace riri {

using platform::intents::IntentObject;
using platform::intents::ResolutionKind;

CountryResolutionResult CountryResolutionResult::successWithResolvedCountry(
    const Country& resolvedCountry) {
    return CountryResolutionResult(ResolutionKind::success, {resolvedCountry});
}

CountryResolutionResult CountryResolutionResult::disambiguationWithCountrysToDisambiguate(
    const std::vector<Country>& countrysToDisambiguate) {
    return CountryResolutionResult(
        ResolutionKind::disambiguation,
        std::vector<IntentObject>(countrysToDisambiguate.begin(), countrysToDisambiguate.end()));
}

CountryResolutionResult CountryResolutionResult::confirmationRequiredWithCountryToConfirm(
    const std::optional<Country>& countryToConfirm) {
    std::vector<IntentObject> objects;
    // With no country to confirm, the result carries no objects.
    if (countryToConfirm) {
        objects.push_back(*countryToConfirm);
    }
    return CountryResolutionResult(ResolutionKind::confirmationRequired, std::move(objects));
}

std::vector<Country> CountryResolutionResult::countries() const {
    std::vector<Country> result;
    // Objects of any other class are skipped silently.
    for (const auto& object : objects()) {
        if (auto country = Country::fromObject(object)) {
            result.push_back(*country);
        }
    }
    return result;
}

}  // namespace riri
