#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/intents/select_nation_query_handling.hpp"
#include "platform/intents/intents_extension.hpp"

namespace riri::nationquery {

/// NationQuery's principal object, which handles every intent itself: it lists the countries
/// of the current locale for the widget's configuration, names the default one and confirms
/// a choice. Everything is made anew from the current locale on each request.
class IntentHandler : public platform::intents::IntentsExtension,
                      public SelectNationQueryHandling,
                      public std::enable_shared_from_this<IntentHandler> {
  public:
    std::shared_ptr<platform::intents::IntentHandling> handlerForIntent(
        const platform::intents::Intent& intent) override;

    void resolveCountryForSelectCountry(const SelectNationQuery& intent,
                                        ResolutionCompletion completion) override;
    void provideCountryOptionsCollectionForSelectCountry(const SelectNationQuery& intent,
                                                         OptionsCompletion completion) override;
    std::optional<Country> defaultCountryForSelectCountry(const SelectNationQuery& intent) override;

    /// Every country with a name in the current locale, ordered by the code points of the
    /// names. Each keeps its own code; where two codes share a name, each name is followed by
    /// its code in parentheses so the user can tell them apart.
    static platform::intents::ObjectCollection<Country> countryOptions();
    /// The options of (code, name) pairs: names shared by two codes told apart, in code-point
    /// order of the names, ties by code.
    static std::vector<Country> countriesFromNames(
        std::vector<std::pair<std::string, std::string>> namesByCode);
    /// The current locale's region ("US" without one) and its name (the code without one).
    static Country defaultCountry();
};

}  // namespace riri::nationquery
