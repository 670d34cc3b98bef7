#pragma once

#include <string>
#include <string_view>

namespace platform::core {

/// The UTF-8 text in upper case by the rules of the user's locale (PlatformSettings), as the
/// platform's locale-aware upper-casing does ("i" becomes "İ" in Turkish). Invalid UTF-8
/// sequences become U+FFFD.
std::string uppercased(std::string_view text);

}  // namespace platform::core
