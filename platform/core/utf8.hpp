#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

}  // namespace platform::core
