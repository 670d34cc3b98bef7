#pragma once

#include <functional>
#include <optional>

#include "model/intents/country.hpp"
#include "model/intents/country_resolution_result.hpp"
#include "model/intents/select_nation_query.hpp"
#include "platform/core/error.hpp"
#include "platform/intents/intents_extension.hpp"
#include "platform/intents/object_collection.hpp"

namespace riri {

/// How an intents extension serves the widget's configuration intent: it resolves the chosen
/// country, lists the countries to choose from and names the default one. Each completion is
/// called exactly once.
class SelectNationQueryHandling : public platform::intents::IntentHandling {
  public:
    using ResolutionCompletion = std::function<void(CountryResolutionResult)>;
    using OptionsCompletion =
        std::function<void(std::optional<platform::intents::ObjectCollection<Country>>,
                           std::optional<platform::core::Error>)>;

    virtual void resolveCountryForSelectCountry(const SelectNationQuery& intent,
                                                ResolutionCompletion completion) = 0;
    virtual void provideCountryOptionsCollectionForSelectCountry(const SelectNationQuery& intent,
                                                                 OptionsCompletion completion) = 0;
    virtual std::optional<Country> defaultCountryForSelectCountry(
        const SelectNationQuery& intent) = 0;
};

}  // namespace riri
