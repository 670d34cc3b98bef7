#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::notify {

/// The bytes of a token written in hexadecimal (an even number of digits, at most 256
/// bytes); none for any other text.
std::optional<std::vector<std::uint8_t>> tokenFromHex(std::string_view text);

/// The local push channel's answer to a registration: its token, or why there is none.
struct ChannelToken {
    std::optional<std::vector<std::uint8_t>> token;
    std::string failure;
};

/// The token of this user's local push channel, as a push service hands a device its own:
/// 32 random bytes made on first use and kept in "<dataDirectory()>/Push/deviceToken" (0600,
/// in a folder only the user may enter, written atomically), so every registration of every
/// process gets the same one until the data folder is removed. A damaged file is moved aside
/// (with a warning) and a new token made: the application then only registers again.
ChannelToken localPushChannelToken();

}  // namespace platform::notify
