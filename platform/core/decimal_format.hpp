#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::core {

/// A whole number as the locale writes it, with its grouping separators ("1,234,567" in
/// "en_US", "1.234.567" in "it_IT"); the user's locale when none is given. None when ICU
/// cannot format it.
std::optional<std::string> decimalText(std::int64_t value,
                                       const std::optional<std::string>& localeIdentifier = {});

}  // namespace platform::core
