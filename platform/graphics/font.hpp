#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/font_weight.hpp"

namespace platform::graphics {

/// Dynamic-type text styles with their default sizes.
enum class TextStyle {
    largeTitle,
    title1,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption1,
    caption2
};

/// A font as the screens ask for it: the system font at a size and weight, or a typeface
/// by name. Named faces are mapped onto installed families by resources/fonts.json; the
/// requested name is kept so that tests and dumps see what the screen asked for.
class Font {
  public:
    static Font systemFont(double size, FontWeight weight = FontWeight::regular);
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::bold); }
    static Font italicSystemFont(double size);
    static Font monospacedSystemFont(double size, FontWeight weight = FontWeight::regular);
    /// The system font whose digits all have one width.
    static Font monospacedDigitSystemFont(double size, FontWeight weight = FontWeight::regular);
    static Font preferredFont(TextStyle style);
    /// A face by its name ("HelveticaNeue-Bold"); none when the fonts map does not know it.
    static std::optional<Font> named(std::string_view name, double size);

    /// The requested face name; "system" (or "system-monospaced") for the system font.
    const std::string& fontName() const { return name_; }
    bool isSystemFont() const { return system_; }
    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    bool isItalic() const { return italic_; }
    bool hasMonospacedDigits() const { return monospacedDigits_; }
    /// The installed family the face is drawn with ("Liberation Sans").
    const std::string& familyName() const { return family_; }
    bool isCondensed() const { return condensed_; }

    Font withSize(double size) const;
    Font withWeight(FontWeight weight) const;

    /// Height of one line of text (ascent + descent + leading) as drawn, in points.
    double lineHeight() const;
    double ascender() const;
    double descender() const;

    /// "HelveticaNeue-Bold 14", or "system 18 medium" for the system font.
    std::string description() const;

    friend bool operator==(const Font& a, const Font& b) {
        return a.name_ == b.name_ && a.size_ == b.size_ && a.weight_ == b.weight_ &&
               a.italic_ == b.italic_ && a.monospacedDigits_ == b.monospacedDigits_;
    }

  private:
    Font() = default;

    std::string name_;
    std::string family_;
    double size_ = 17;
    FontWeight weight_ = FontWeight::regular;
    bool italic_ = false;
    bool system_ = false;
    bool monospacedDigits_ = false;
    bool condensed_ = false;
};

}  // namespace platform::graphics
