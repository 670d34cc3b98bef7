#pragma once

#include <optional>
#include <string>

#include "platform/core/json_value.hpp"

namespace riri::json_text {

/// The string of a JSON text member; none when the member is missing or not a text.
inline std::optional<std::string> textOf(const std::optional<platform::core::JsonValue>& value) {
    if (value) {
        if (auto text = value->asText()) {
            return std::string(*text);
        }
    }
    return std::nullopt;
}

}  // namespace riri::json_text
