/*
 * Reads RIRIDODORI_DEVICE_TOKEN and, when it parses as a hexadecimal token, gives it to the
 * notification centre. An unset variable changes nothing, and a value that does not parse is
 * reported on standard error and ignored.
 */
#include "hosts/riridodori/device_token.hpp"

#include <cstdlib>
#include <iostream>

#include "platform/notify/push_channel_token.hpp"
#include "platform/notify/user_notification_center.hpp"

namespace riri::host {

void configureDeviceTokenFromEnvironment() {
    const char* configured = std::getenv("RIRIDODORI_DEVICE_TOKEN");
    if (configured == nullptr) {
        return;
    }
    auto token = platform::notify::tokenFromHex(configured);
    if (!token) {
        std::cerr << "riridodori: RIRIDODORI_DEVICE_TOKEN is not a hexadecimal token; the push "
                     "channel's own is used\n";
        return;
    }
    platform::notify::UserNotificationCenter::current().setDeviceToken(std::move(token));
}

}  // namespace riri::host
