/*
 * Checks and trims UTF-8 text. decodeUtf8Sequence reads the lead byte to learn the sequence length
 * and its payload bits, then folds in six bits from each continuation byte, and finally rejects
 * overlong forms, surrogates and values past U+10FFFF. isValidUtf8 walks a string with it, and
 * withoutLastUtf8Character steps back over continuation bytes to the lead byte before it.
 */
#include "platform/core/utf8.hpp"

#include <array>

namespace platform::core {

std::optional<Utf8Sequence> decodeUtf8Sequence(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    Utf8Sequence sequence;
    if (lead < 0x80) {
        return Utf8Sequence{1, lead};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        sequence = {2, lead & 0x1Fu};
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        sequence = {3, lead & 0x0Fu};
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        sequence = {4, lead & 0x07u};
    } else {
        return std::nullopt;
    }
    if (text.size() < sequence.length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < sequence.length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return std::nullopt;
        }
        sequence.codePoint = (sequence.codePoint << 6) | (byte(i) & 0x3Fu);
    }
    // Indexed by length. For example, E0 80 80 decodes to 0, which is below 0x800, so this
    // overlong three-byte form is refused.
    static constexpr std::array<std::uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    const std::uint32_t code = sequence.codePoint;
    if (code < kSmallest[sequence.length] || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return sequence;
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        // ASCII bytes skip the decoder, which would accept them anyway.
        if (static_cast<unsigned char>(text.front()) < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        const auto sequence = decodeUtf8Sequence(text);
        if (!sequence) {
            return false;
        }
        text.remove_prefix(sequence->length);
    }
    return true;
}

std::string withoutLastUtf8Character(std::string text) {
    if (text.empty()) {
        return text;
    }
    std::size_t end = text.size() - 1;
    // For example, "aé" (61 C3 A9) stops at index 1 and leaves "a". A text made only of
    // continuation bytes stops at 0 and is emptied.
    while (end > 0 && continuesUtf8Character(text[end])) {
        --end;
    }
    text.erase(end);
    return text;
}

}  // namespace platform::core
