#pragma once

#include <cairo.h>

#include "platform/graphics/attributed_string.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/user_interface_style.hpp"

namespace platform::graphics {

/// How a block of text is laid out: defaults for runs without their own attributes, the
/// alignment, the number of lines (0 = as many as needed) and the line-break mode.
struct TextLayoutOptions {
    Font font = Font::systemFont(17);
    Color color = Color::label();
    TextAlignment alignment = TextAlignment::natural;
    int numberOfLines = 1;
    LineBreakMode lineBreakMode = LineBreakMode::byTruncatingTail;
    UserInterfaceStyle style = UserInterfaceStyle::light;
};

/// Vertical metrics of a font, in points.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;
};

/// Measures and draws text with Pango, on the installed faces that fonts map onto.
class TextLayout {
  public:
    static FontMetrics metrics(const Font& font);
    /// The size the text needs within `maxWidth` (0 or less: unbounded), rounded up.
    static Size measure(const AttributedString& text, const TextLayoutOptions& options,
                        double maxWidth = 0);
    /// The number of lines the text takes within `maxWidth` (0 or less: unbounded), with
    /// no limit on the number of lines.
    static int lineCount(const AttributedString& text, const TextLayoutOptions& options,
                         double maxWidth);
    /// Draws the text in `rect` of the context, vertically centred as labels draw.
    static void draw(cairo_t* cr, const AttributedString& text, const TextLayoutOptions& options,
                     const Rect& rect, bool centreVertically = true);
};

}  // namespace platform::graphics
