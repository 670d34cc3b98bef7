#pragma once

#include <optional>
#include <vector>

#include "model/intents/country.hpp"
#include "platform/intents/intent_resolution_result.hpp"

namespace riri {

/// The resolution of a Country parameter. Only the Country forms of the platform's object
/// results are offered.
class CountryResolutionResult : public platform::intents::ObjectResolutionResult {
  public:
    static CountryResolutionResult successWithResolvedCountry(const Country& resolvedCountry);
    /// The user is asked for a country.
    static CountryResolutionResult needsValue() {
        return CountryResolutionResult(platform::intents::ResolutionKind::needsValue, {});
    }
    static CountryResolutionResult disambiguationWithCountrysToDisambiguate(
        const std::vector<Country>& countrysToDisambiguate);
    static CountryResolutionResult confirmationRequiredWithCountryToConfirm(
        const std::optional<Country>& countryToConfirm);

    /// The countries the result carries, in order.
    std::vector<Country> countries() const;

  private:
    CountryResolutionResult(platform::intents::ResolutionKind kind,
                            std::vector<platform::intents::IntentObject> objects)
        : ObjectResolutionResult(kind, std::move(objects)) {}
};

}  // namespace riri
