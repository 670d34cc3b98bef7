#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

// Helpers for machine texts (codes, schemes, header and tag names, lists in settings): only
// ASCII letters change case and only ASCII blanks are trimmed, whatever the user's locale;
// every other byte, UTF-8 included, passes as it is.

/// The blanks that `isAsciiSpace` knows: space, tab, line feed, vertical tab, form feed and
/// carriage return.
inline constexpr std::string_view kAsciiSpaces = " \t\n\v\f\r";

constexpr char asciiLowercase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUppercase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool isAsciiSpace(char c) {
    return kAsciiSpaces.find(c) != std::string_view::npos;
}

std::string asciiLowercased(std::string_view text);
std::string asciiUppercased(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// `text` without the `blanks` at either end (by default spaces and tabs).
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t");

/// The parts between separators, empty ones included: "" gives one empty part, "a," two.
std::vector<std::string_view> splitText(std::string_view text, char separator);
/// The parts with the separator between them; the reverse of splitText.
std::string joinedText(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace platform::core
