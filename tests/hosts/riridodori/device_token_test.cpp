/*
 * deviceTokenFromHex must turn a whole string of hex digit pairs, in either case, into bytes, and
 * must give no value for empty, odd-length, non-hex, spaced, "0x"-prefixed or 514-digit input.
 */
#include <gtest/gtest.h>

#include "hosts/riridodori/device_token.hpp"

namespace riri::host {
namespace {

TEST(DeviceTokenTest, OnlyWholeHexadecimalTokensAreTaken) {
    EXPECT_EQ(deviceTokenFromHex("a1B2"), (std::vector<std::uint8_t>{0xa1, 0xb2}));
    for (const char* bad : {"", "a1b", "zz", "a1 b2", "0x12"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(deviceTokenFromHex(bad), std::nullopt);
    }
    EXPECT_EQ(deviceTokenFromHex(std::string(514, 'a')), std::nullopt);
}

}  // namespace
}  // namespace riri::host
