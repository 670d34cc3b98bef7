#pragma once

#include <string>

namespace riri {

/// A country's name as Siri is to say it after a preposition ("the United States"); names
/// outside the table (compared exactly) are said as they are.
std::string spokenCountryName(const std::string& countryLocalizedName);

}  // namespace riri
