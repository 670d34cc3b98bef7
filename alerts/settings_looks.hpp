#pragma once

#include "platform/graphics/color.hpp"
#include "platform/ui/label.hpp"

// Small helpers shared by the settings rows.
namespace riri {

/// The named colour of the catalogue; the label colour when the catalogue has none.
platform::graphics::Color namedColor(const char* name);
void setNamedColor(platform::ui::Label& label, const char* name);

}  // namespace riri
