/*
 * Changes case, compares, trims, splits and joins machine text byte by byte, using the header's
 * ASCII-only helpers, so results never depend on the locale and non-ASCII bytes pass unchanged.
 */
#include "platform/core/ascii_text.hpp"

#include <algorithm>

namespace platform::core {

std::string asciiLowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiLowercase);
    return result;
}

std::string asciiUppercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiUppercase);
    return result;
}

// Lengths are compared first, so std::equal only runs over two ranges of equal size.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLowercase(x) == asciiLowercase(y);
           });
}

// Empty or all-blank text gives an empty view; for "  ab \t" with the default blanks, first is 2
// and last is 3, giving "ab". The result points into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Each separator found closes a part, and the rest after the last one is always pushed, so "a,,b"
// gives "a", "" and "b".
std::vector<std::string_view> splitText(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string joinedText(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += parts[i];
    }
    return text;
}

}  // namespace platform::core
