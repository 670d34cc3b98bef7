/*
 * Builds Font values: the system-font factories take their family from the shared FontCatalog at
 * the moment they are called, and named faces copy family, weight, italic and condensed from the
 * catalog's entry. The with- methods return altered copies, and each metric asks TextLayout again
 * for the whole font.
 */
#include "platform/graphics/font.hpp"

#include <cstdio>

#include "platform/graphics/font_catalog.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform::graphics {

Font Font::systemFont(double size, FontWeight weight) {
    Font font;
    font.name_ = "system";
    // The family is copied when the font is made, so a catalog reload changes only fonts made
    // after it.
    font.family_ = FontCatalog::shared().systemFamily();
    font.size_ = size;
    font.weight_ = weight;
    font.system_ = true;
    return font;
}

Font Font::italicSystemFont(double size) {
    Font font = systemFont(size);
    font.italic_ = true;
    return font;
}

Font Font::monospacedSystemFont(double size, FontWeight weight) {
    Font font = systemFont(size, weight);
    // Only name and family change; system_ stays true, so description gives "system-monospaced 12
    // regular".
    font.name_ = "system-monospaced";
    font.family_ = FontCatalog::shared().monospacedFamily();
    return font;
}

Font Font::monospacedDigitSystemFont(double size, FontWeight weight) {
    Font font = systemFont(size, weight);
    // Name and family stay the system font's; equality still tells this font apart through
    // monospacedDigits_.
    font.monospacedDigits_ = true;
    return font;
}

Font Font::preferredFont(TextStyle style) {
    switch (style) {
        case TextStyle::largeTitle:
            return systemFont(34);
        case TextStyle::title1:
            return systemFont(28);
        case TextStyle::title2:
            return systemFont(22);
        case TextStyle::title3:
            return systemFont(20);
        case TextStyle::headline:
            return systemFont(17, FontWeight::semibold);
        case TextStyle::body:
            return systemFont(17);
        case TextStyle::callout:
            return systemFont(16);
        case TextStyle::subheadline:
            return systemFont(15);
        case TextStyle::footnote:
            return systemFont(13);
        case TextStyle::caption1:
            return systemFont(12);
        case TextStyle::caption2:
            return systemFont(11);
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return systemFont(17);
}

std::optional<Font> Font::named(std::string_view name, double size) {
    auto face = FontCatalog::shared().face(name);
    if (!face) {
        return std::nullopt;
    }
    Font font;
    // The requested name is kept, not the family, so two names mapped onto one family stay
    // unequal; system_ stays false, so description leaves out the weight.
    font.name_ = std::string(name);
    font.family_ = face->family;
    font.size_ = size;
    font.weight_ = face->weight;
    font.italic_ = face->italic;
    font.condensed_ = face->condensed;
    return font;
}

Font Font::withSize(double size) const {
    Font font = *this;
    font.size_ = size;
    return font;
}

Font Font::withWeight(FontWeight weight) const {
    Font font = *this;
    font.weight_ = weight;
    return font;
}

double Font::lineHeight() const {
    return TextLayout::metrics(*this).lineHeight;
}

double Font::ascender() const {
    return TextLayout::metrics(*this).ascent;
}

double Font::descender() const {
    // The descent with its sign flipped: a descent of 4 points gives -4.
    return -TextLayout::metrics(*this).descent;
}

std::string Font::description() const {
    char size[32];
    // %g drops trailing zeros: 17 prints as "17" and 10.5 as "10.5".
    std::snprintf(size, sizeof size, "%g", size_);
    if (system_) {
        std::string text = name_ + " " + size + " " + std::string(fontWeightName(weight_));
        if (italic_) {
            text += " italic";
        }
        return text;
    }
    // A named face prints only name and size, whatever its weight or style.
    return name_ + " " + size;
}

}  // namespace platform::graphics
