#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/intents/country.hpp"

namespace riri {

/// One country as the pickers list it: its ISO 3166-1 alpha-2 code and the name shown.
struct CountryName {
    std::string code;
    std::string name;
    bool operator==(const CountryName&) const = default;
};

/// The name some regions prefer for a neighbour, read from the current locale each time:
/// "Macedonia" in region GR, "Taiwan" and "台湾" in region CN outside a "TW" locale. Any
/// other name, or a locale without a region, leaves it as it is.
std::string regionalCountryName(std::string name);

/// A country code's name in the current locale with the regional names applied; the code
/// itself when the locale has no name for it.
std::string countryDisplayName(std::string_view code);

/// A country code's name in the current locale with the regional names applied; none when
/// the locale has no name for it.
std::optional<std::string> localizedCountryName(std::string_view code);

/// Names by code put in list order: by the code points of the composed names (no collation,
/// so "Åland" follows "Zambia"); a name that two codes share gets its code added
/// ("Congo (CD)", "Congo (CG)") so that every row says which country it is.
std::vector<CountryName> orderedCountryNames(std::vector<CountryName> namesByCode);

/// Every ISO country that the current locale names, in list order.
std::vector<CountryName> localizedCountryNames();

/// The country of the current locale's region ("US" without one), named in that locale
/// (the code when it has no name): the default of the widget's configuration.
Country defaultCountryOfLocale();

}  // namespace riri
