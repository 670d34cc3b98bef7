#pragma once

#include "platform/graphics/attributed_string.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform::graphics {

/// How many characters of the text no installed face has a glyph for (each would draw as a
/// box), the fonts map's fallback families included.
int unknownGlyphCount(const AttributedString& text, const TextLayoutOptions& options);

}  // namespace platform::graphics
