/*
 * Looks up catalogue colours by name, falling back to the label colour, and applies them to a
 * label's text.
 */
#include "alerts/settings_looks.hpp"
namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

graphics::Color namedColor(const char* name) {
    return graphics::Color::named(name).value_or(graphics::Color::label());
}

void setNamedColor(ui::Label& label, const char* name) {
    label.setTextColor(namedColor(name));
}

}  // namespace riri
