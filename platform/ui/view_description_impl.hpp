#pragma once

// Private to the library: the JSON behind a view description.
#include <nlohmann/json.hpp>

#include "platform/ui/view_description.hpp"

namespace platform::ui {

struct ViewDescription::Impl {
    nlohmann::ordered_json json;
};

}  // namespace platform::ui
