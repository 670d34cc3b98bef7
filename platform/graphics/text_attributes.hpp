#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace platform::graphics {

enum class TextAlignment { natural, left, center, right, justified };
enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle
};

/// The attributes of a run of text (font, colours, link, underline, kerning). Unset
/// values fall back to the owner's (the label's font and colour).
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<std::string> link;
    bool underline = false;
    bool strikethrough = false;
    std::optional<double> kern;
    std::optional<TextAlignment> alignment;
    std::optional<double> lineSpacing;
};

}  // namespace platform::graphics
