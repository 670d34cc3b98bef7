#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// One UTF-8 encoded character: its length in bytes and its code point.
struct Utf8Sequence {
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
};

/// The character at the start of `text`; none when the bytes there are not a valid UTF-8
/// sequence (truncated, overlong, a surrogate or a value above U+10FFFF) or `text` is empty.
std::optional<Utf8Sequence> decodeUtf8Sequence(std::string_view text);

/// Whether every byte of `text` belongs to a valid UTF-8 sequence.
bool isValidUtf8(std::string_view text);

/// Whether `byte` continues a UTF-8 sequence rather than starting one.
inline bool continuesUtf8Character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// The text less its last character (its continuation bytes, then their lead): what a
/// field's Backspace leaves.
std::string withoutLastUtf8Character(std::string text);

}  // namespace platform::core
