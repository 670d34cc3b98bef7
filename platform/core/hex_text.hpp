#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::core {

/// The bytes as lower-case hexadecimal digits, two a byte (digests, push tokens).
std::string lowerHex(std::span<const std::uint8_t> bytes);

/// The value of one hexadecimal digit, either case; -1 for any other character.
int hexDigitValue(char c);

}  // namespace platform::core
