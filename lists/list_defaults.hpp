#pragma once

#include <memory>

#include "platform/core/user_defaults.hpp"

namespace riri {

/// The standard defaults the lists read and write their filters in.
std::shared_ptr<platform::core::UserDefaults> listDefaults();

}  // namespace riri
