#pragma once

#include <string_view>

namespace riri {

/// Whether a territory code from an intent has one of the forms the backend knows: a country
/// "XX", an area "@XX" or a subdivision "XX-Y" to "XX-YYY" (capitals and digits). Shortcuts
/// can carry any text, and the code goes into a request path.
bool isAcceptableTerritoryCode(std::string_view code);

}  // namespace riri
