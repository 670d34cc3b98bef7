#include "hosts/riridodori/device_token.hpp"

#include <cstdlib>
#include <iostream>

#include "platform/notify/user_notification_center.hpp"

namespace riri::host {

namespace {

constexpr std::size_t kMaxTokenBytes = 256;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> deviceTokenFromHex(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > kMaxTokenBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

void configureDeviceTokenFromEnvironment() {
    const char* configured = std::getenv("RIRIDODORI_DEVICE_TOKEN");
    if (configured == nullptr) {
        return;
    }
    auto token = deviceTokenFromHex(configured);
    if (!token) {
        std::cerr << "riridodori: RIRIDODORI_DEVICE_TOKEN is not a hexadecimal token; none used\n";
        return;
    }
    platform::notify::UserNotificationCenter::current().setDeviceToken(std::move(token));
}

}  // namespace riri::host
