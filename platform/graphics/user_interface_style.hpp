#pragma once

namespace platform::graphics {

/// Light or dark appearance; unspecified resolves as light.
enum class UserInterfaceStyle { unspecified, light, dark };

}  // namespace platform::graphics
