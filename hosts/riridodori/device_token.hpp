#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace riri::host {

/// The bytes of a token written in hexadecimal (an even number of digits, at most 256
/// bytes); none for any other text.
std::optional<std::vector<std::uint8_t>> deviceTokenFromHex(std::string_view text);

/// Gives the notification centre the device token of RIRIDODORI_DEVICE_TOKEN, when it holds
/// one: the application then registers with it, so the backend takes its push settings.
/// Without it there is no token, as without a push service.
void configureDeviceTokenFromEnvironment();

}  // namespace riri::host
