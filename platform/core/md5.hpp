#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

/// The MD5 digest of the bytes as 32 lower-case hexadecimal digits (for cache file names,
/// not for security). Empty only when the crypto library refuses MD5 (a FIPS-only setup).
std::string md5Hex(std::string_view bytes);
std::string md5Hex(const std::vector<std::uint8_t>& bytes);

}  // namespace platform::core
