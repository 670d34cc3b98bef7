#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

/// The ISO 3166-1 alpha-2 codes that the locale data knows, in its own order.
std::vector<std::string> isoCountryCodes();

/// The name of a region code in the language of `localeIdentifier` ("IT" in "it_IT" is
/// "Italia"); none when the locale data has no name for it.
std::optional<std::string> localizedRegionName(std::string_view regionCode,
                                               std::string_view localeIdentifier);

/// Orders texts by the code points of their canonically composed (NFC) forms, not by any
/// locale's collation: "Zambia" < "country" < "Åland".
bool codePointLessNFC(std::string_view a, std::string_view b);

/// The canonically composed (NFC) form of a UTF-8 text; invalid sequences become U+FFFD.
std::string normalizedNFC(std::string_view text);

}  // namespace platform::core
