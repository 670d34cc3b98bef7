/*
 * Percent-encodes and decodes URL text. Each character set is the letters and digits plus the
 * extra ASCII punctuation listed for that set. Encoding works byte by byte, so a multi-byte UTF-8
 * character becomes several escapes. Decoding checks UTF-8 only on the finished result.
 */
#include "platform/core/percent_encoding.hpp"

#include "platform/core/hex_text.hpp"
#include "platform/core/utf8.hpp"

#include <array>
#include <cstdint>

namespace platform::core {

namespace {

bool isAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view extraCharacters(URLCharacterSet set) {
    switch (set) {
        case URLCharacterSet::host:
            return "!$&'()*+,-.:;=[]_~";
        case URLCharacterSet::path:
            return "!$&'()*+,-./:=@_~";
        case URLCharacterSet::query:
        case URLCharacterSet::fragment:
            return "!$&'()*+,-./:;=?@_~";
        case URLCharacterSet::user:
        case URLCharacterSet::password:
            return "!$&'()*+,-.;=_~";
        case URLCharacterSet::pathSegment:
            return "!$&'()*+,-.:=@_~";
    }
    // This is reached only for a value outside the enumerators; then only letters and digits pass.
    return "";
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('%');
    // The high nibble comes first: a space, 0x20, becomes %20.
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
}

std::string encodeBytes(std::string_view text, URLCharacterSet allowed) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isAllowed(c, allowed)) {
            out.push_back(c);
        } else {
            // "é" is the bytes 0xC3 0xA9 and comes out as %C3%A9.
            appendEscaped(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

}  // namespace

bool isAllowed(char c, URLCharacterSet set) {
    const auto byte = static_cast<unsigned char>(c);
    // Non-ASCII bytes are never allowed, whatever the set.
    if (byte >= 0x80) {
        return false;
    }
    return isAlnum(byte) || extraCharacters(set).find(c) != std::string_view::npos;
}

bool isValidUTF8(std::string_view text) {
    while (!text.empty()) {
        const auto sequence = decodeUtf8Sequence(text);
        if (!sequence) {
            return false;
        }
        // The loop advances by the length of each decoded sequence; any sequence that cannot be
        // decoded fails the whole text.
        text.remove_prefix(sequence->length);
    }
    return true;
}

std::optional<std::string> addingPercentEncoding(std::string_view text, URLCharacterSet allowed) {
    if (!isValidUTF8(text)) {
        return std::nullopt;
    }
    return encodeBytes(text, allowed);
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs two characters after the '%', so "%4" at the end of the text gives none.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // This is checked on the decoded bytes: "%C3%A9" passes, but "%C3" alone does not.
    if (!isValidUTF8(out)) {
        return std::nullopt;
    }
    return out;
}

std::string encodePathSegment(std::string_view value) {
    return encodeBytes(value, URLCharacterSet::pathSegment);
}

std::string encodeQueryValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // This is a narrower set than any URLCharacterSet, and a space becomes %20, never '+'.
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            appendEscaped(out, byte);
        }
    }
    return out;
}

std::optional<std::string> safePathSegment(std::string_view value) {
    // Only these exact texts are refused; "..." and the empty text are encoded as usual.
    if (value == "." || value == "..") {
        return std::nullopt;
    }
    return encodePathSegment(value);
}

}  // namespace platform::core
