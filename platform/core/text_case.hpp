#pragma once

#include <string>
#include <string_view>

namespace platform::core {

/// Full upper case of a UTF-8 text by the root locale's rules ("Perú" -> "PERÚ", "ß" ->
/// "SS"), so the device's language never changes it.
std::string upperCasedText(std::string_view text);

}  // namespace platform::core
