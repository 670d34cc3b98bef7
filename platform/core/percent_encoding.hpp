#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// The platform's sets of characters that may stand unescaped in one part of a URL.
enum class URLCharacterSet {
    host,         // ! $ & ' ( ) * + , - . 0-9 : ; = A-Z [ ] _ a-z ~
    path,         // ! $ & ' ( ) * + , - . / 0-9 : = @ A-Z _ a-z ~
    query,        // ! $ & ' ( ) * + , - . / 0-9 : ; = ? @ A-Z _ a-z ~
    fragment,     // as query
    user,         // ! $ & ' ( ) * + , - . 0-9 ; = A-Z _ a-z ~
    password,     // as user
    pathSegment,  // path without "/": one segment, whatever the value holds
};

/// True when the ASCII character `c` may stand unescaped in `set`.
bool isAllowed(char c, URLCharacterSet set);

/// Escapes every byte of the UTF-8 text that is not in `allowed` as %XX (upper-case hex).
/// None when the text is not valid UTF-8, as the platform refuses to encode such text.
std::optional<std::string> addingPercentEncoding(std::string_view text, URLCharacterSet allowed);

/// Replaces %XX escapes by their bytes. None when an escape is malformed or the result is
/// not valid UTF-8.
std::optional<std::string> removingPercentEncoding(std::string_view text);

/// Encodes a value as exactly one path segment: "/", "?", "#", "%", ";" and everything else
/// outside the path-segment set are escaped, byte by byte (never fails).
std::string encodePathSegment(std::string_view value);

/// Encodes a value of one query item: everything but letters, digits and "-._~" is escaped,
/// so "&", "=", "+", "#" and "?" in the value can never start another item (never fails).
std::string encodeQueryValue(std::string_view value);

/// encodePathSegment for values that come from outside: none when the value is "." or "..",
/// which resolution would treat as a step within the path instead of as a name.
std::optional<std::string> safePathSegment(std::string_view value);

/// True when `text` is valid UTF-8 (no overlong forms, surrogates or values beyond U+10FFFF).
bool isValidUTF8(std::string_view text);

}  // namespace platform::core
