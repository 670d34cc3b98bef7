#pragma once

#include <string>
#include <string_view>

#include "model/intents/country.hpp"

namespace riri {

/// The name some regions prefer for a neighbour, read from the current locale each time:
/// "Macedonia" in region GR, "Taiwan" and "台湾" in region CN outside a "TW" locale. Any
/// other name, or a locale without a region, leaves it as it is.
std::string regionalCountryName(std::string name);

/// A country code's name in the current locale with the regional names applied; the code
/// itself when the locale has no name for it.
std::string countryDisplayName(std::string_view code);

/// The country of the current locale's region ("US" without one), named in that locale
/// (the code when it has no name): the default of the widget's configuration.
Country defaultCountryOfLocale();

}  // namespace riri
