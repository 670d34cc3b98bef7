/*
 * Gives a segmented control its bar look: title attributes for the normal, selected and disabled
 * states, a selected-segment tint, a background colour and a 0.9 scale. Only the normal state's
 * attributes carry a font; the other two set colour alone.
 */
#include "lists/bar_segment_style.hpp"

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

graphics::TextAttributes titleAttributes(const char* colourName, bool withFont) {
    graphics::TextAttributes attributes;
    // A colour name that Color::named does not find leaves the foreground unset rather than
    // failing.
    if (auto colour = graphics::Color::named(colourName)) {
        attributes.foregroundColor = *colour;
    }
    if (withFont) {
        attributes.font = graphics::Font::systemFont(20, graphics::FontWeight::semibold);
    }
    return attributes;
}

}  // namespace

void styleBarSegmentedControl(ui::SegmentedControl& control) {
    control.setTitleTextAttributes(titleAttributes("themedLabel", true), ui::controlStateNormal);
    control.setTitleTextAttributes(titleAttributes("tableBackground", false),
                                   ui::controlStateSelected);
    control.setTitleTextAttributes(titleAttributes("labelDisabled", false),
                                   ui::controlStateDisabled);
    control.setSelectedSegmentTintColor(graphics::Color::named("controlsTint"));
    control.setBackgroundColor(graphics::Color::named("segmentBackgroundOnBar"));
    // The scale shrinks the control around its centre without changing its frame's layout size.
    control.setTransform(graphics::AffineTransform::scale(0.9, 0.9));
}

}  // namespace riri
