/*
 * Weight values declared from ultraLight to black, with conversions to and from their names.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::graphics {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

std::string_view fontWeightName(FontWeight weight);
std::optional<FontWeight> fontWeightFromName(std::string_view name);

}  // namespace platform::graphics
