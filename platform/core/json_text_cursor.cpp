/*
 * Finds where JSON values end by following only brackets, commas, spaces and string quotes, so a
 * value can be located or cut out without a parse. Positions are byte offsets into the viewed
 * text, and kMalformed marks text that ends before a value closes; callers check for it.
 */
#include "platform/core/json_text_cursor.hpp"

#include <cstring>

namespace platform::core {

std::size_t JsonTextCursor::skipSpace(std::size_t at) const {
    while (at < text_.size() && isJsonSpace(text_[at])) {
        ++at;
    }
    return at;
}

// `at` lies past an opening quote, so the backward count of backslashes stops at that quote at the
// latest.
std::size_t JsonTextCursor::closingQuote(std::size_t at) const {
    // Leap to the next quote and count the backslashes before it, rather than walk the
    // text a byte at a time.
    while (at < text_.size()) {
        const void* quote = std::memchr(text_.data() + at, '"', text_.size() - at);
        if (quote == nullptr) {
            return kMalformed;
        }
        at = static_cast<std::size_t>(static_cast<const char*>(quote) - text_.data());
        std::size_t backslashes = 0;
        while (text_[at - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        // A backslash escapes the next one, so with two before a quote the quote closes the text,
        // and with one the search goes on past it.
        if (backslashes % 2 == 0) {
            return at;
        }
        ++at;
    }
    return kMalformed;
}

std::size_t JsonTextCursor::valueEnd(std::size_t at, int depth) const {
    bool inString = false;
    for (; at < text_.size(); ++at) {
        const char c = text_[at];
        if (inString) {
            // The quote set inString, and the loop's step moved to the first content byte;
            // continue then steps past the closing quote.
            at = closingQuote(at);
            if (at == kMalformed) {
                return kMalformed;
            }
            inString = false;
            if (depth == 0) {
                return at + 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                ++depth;
                break;
            case ']':
            case '}':
                if (depth == 0) {
                    return at;
                }
                if (--depth == 0) {
                    return at + 1;
                }
                break;
            case ',':
                // A comma at the start position returns `at` itself, which callers read as no
                // value.
                if (depth == 0) {
                    return at;
                }
                break;
            default:
                if (depth == 0 && isJsonSpace(c)) {
                    return at;
                }
        }
    }
    // A bare word may end with the text, as "true" alone does; an open bracket or string may not.
    return depth == 0 && !inString ? at : kMalformed;
}

std::optional<std::size_t> topLevelMemberStart(std::string_view json, std::string_view key) {
    const JsonTextCursor cursor(json);
    std::size_t at = cursor.skipSpace(0);
    if (cursor.at(at) != '{') {
        return std::nullopt;
    }
    at = cursor.skipSpace(at + 1);
    while (cursor.at(at) == '"') {
        const std::size_t keyEnd = cursor.valueEnd(at);
        if (keyEnd == JsonTextCursor::kMalformed) {
            return std::nullopt;
        }
        // The raw bytes between the quotes, with escapes undecoded.
        const std::string_view name = cursor.slice(at + 1, keyEnd - 1);
        at = cursor.skipSpace(keyEnd);
        if (cursor.at(at) != ':') {
            return std::nullopt;
        }
        at = cursor.skipSpace(at + 1);
        if (name == key) {
            return at;
        }
        const std::size_t valueEnd = cursor.valueEnd(at);
        if (valueEnd == JsonTextCursor::kMalformed || valueEnd == at) {
            return std::nullopt;
        }
        at = cursor.skipSpace(valueEnd);
        // A "}" here also gives none: the key was not among the members.
        if (cursor.at(at) != ',') {
            return std::nullopt;
        }
        at = cursor.skipSpace(at + 1);
    }
    return std::nullopt;
}

}  // namespace platform::core
