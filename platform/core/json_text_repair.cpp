#include "platform/core/json_text_repair.hpp"

#include <cstdint>

#include "platform/core/utf8.hpp"

namespace platform::core {

namespace {

/// The value of the four hex digits of a "\uXXXX" escape at the start of `text`; none when
/// `text` does not start with such an escape.
std::optional<std::uint32_t> escapedUnit(std::string_view text) {
    if (text.size() < 6 || text[0] != '\\' || text[1] != 'u') {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char digit : text.substr(2, 4)) {
        value <<= 4;
        if (digit >= '0' && digit <= '9') {
            value |= static_cast<std::uint32_t>(digit - '0');
        } else if (digit >= 'a' && digit <= 'f') {
            value |= static_cast<std::uint32_t>(digit - 'a' + 10);
        } else if (digit >= 'A' && digit <= 'F') {
            value |= static_cast<std::uint32_t>(digit - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

bool isHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::optional<std::string> repairedJsonText(std::string_view json) {
    static constexpr std::string_view kEscapedReplacement = "\\uFFFD";
    std::string repaired;
    repaired.reserve(json.size());
    bool changed = false;
    std::string_view rest = json;
    while (!rest.empty()) {
        const char c = rest.front();
        if (c == '\\') {
            // A backslash never occurs inside a multi-byte sequence, so escapes are found
            // wherever they are without following the strings.
            const auto unit = escapedUnit(rest);
            if (unit && isHighSurrogate(*unit)) {
                const auto next = escapedUnit(rest.substr(6));
                if (next && isLowSurrogate(*next)) {
                    repaired.append(rest.substr(0, 12));
                    rest.remove_prefix(12);
                } else {
                    repaired.append(kEscapedReplacement);
                    rest.remove_prefix(6);
                    changed = true;
                }
            } else if (unit && isLowSurrogate(*unit)) {
                repaired.append(kEscapedReplacement);
                rest.remove_prefix(6);
                changed = true;
            } else {
                // Any other escape: the backslash and the character it escapes, which may be
                // a backslash itself.
                const std::size_t length =
                    rest.size() > 1 && static_cast<unsigned char>(rest[1]) < 0x80 ? 2 : 1;
                repaired.append(rest.substr(0, length));
                rest.remove_prefix(length);
            }
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            repaired.push_back(c);
            rest.remove_prefix(1);
            continue;
        }
        if (const auto sequence = decodeUtf8Sequence(rest)) {
            repaired.append(rest.substr(0, sequence->length));
            rest.remove_prefix(sequence->length);
        } else {
            repaired.append("\xEF\xBF\xBD");
            rest.remove_prefix(1);
            changed = true;
        }
    }
    if (!changed) {
        return std::nullopt;
    }
    return repaired;
}

}  // namespace platform::core
