#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date.hpp"

namespace platform::core {

/// "<path>.unreadable-20261212T214800Z", with "-2", "-3", ... when that name is taken.
std::string unusedAsideName(const std::string& path, Date when);

/// Renames a file that cannot be taken in to unusedAsideName(path, now), so that what replaces
/// it does not drop what it held, and logs it for `domain` with `reason`. The new path; none
/// when the file could not be moved (logged too).
std::optional<std::string> moveUnreadableAside(const std::string& path, std::string_view domain,
                                               std::string_view reason);

}  // namespace platform::core
