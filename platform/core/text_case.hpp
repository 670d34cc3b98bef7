#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::core {

/// Full upper case of a UTF-8 text by the root locale's rules ("Perú" -> "PERÚ", "ß" ->
/// "SS"), so the device's language never changes it.
std::string upperCasedText(std::string_view text);
/// Full lower case by the root locale's rules.
std::string lowerCasedText(std::string_view text);
/// The number of code points of a UTF-8 text.
std::size_t characterCount(std::string_view text);

}  // namespace platform::core
