#pragma once

namespace platform::ui {

/// Light or dark appearance; unspecified resolves as light.
enum class UserInterfaceStyle { unspecified, light, dark };

}  // namespace platform::ui
