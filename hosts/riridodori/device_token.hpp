#pragma once

namespace riri::host {

/// Gives the notification centre the device token of RIRIDODORI_DEVICE_TOKEN (hexadecimal),
/// when it holds one, in place of the local push channel's own token.
void configureDeviceTokenFromEnvironment();

}  // namespace riri::host
