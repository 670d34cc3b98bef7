/*
 * Converts FontWeight values to and from their names through one table, searched linearly in both
 * directions.
 */
#include "platform/graphics/font_weight.hpp"

#include <array>
#include <utility>

namespace platform::graphics {
namespace {

constexpr std::array<std::pair<FontWeight, std::string_view>, 9> kNames{{
    {FontWeight::ultraLight, "ultraLight"},
    {FontWeight::thin, "thin"},
    {FontWeight::light, "light"},
    {FontWeight::regular, "regular"},
    {FontWeight::medium, "medium"},
    {FontWeight::semibold, "semibold"},
    {FontWeight::bold, "bold"},
    {FontWeight::heavy, "heavy"},
    {FontWeight::black, "black"},
}};

}  // namespace

std::string_view fontWeightName(FontWeight weight) {
    for (const auto& [w, name] : kNames) {
        if (w == weight) {
            return name;
        }
    }
    // Reached only for a value outside the enumerators.
    return "regular";
}

std::optional<FontWeight> fontWeightFromName(std::string_view name) {
    for (const auto& [w, n] : kNames) {
        // Exact, case-sensitive match: "Bold" gives none.
        if (n == name) {
            return w;
        }
    }
    return std::nullopt;
}

}  // namespace platform::graphics
