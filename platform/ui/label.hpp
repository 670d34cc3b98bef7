#pragma once

#include <optional>
#include <string>

#include "platform/ui/attributed_string.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// A text view: plain text with one font, colour and alignment, or attributed text.
/// Setting either text replaces the other.
class Label : public View {
  public:
    Label();
    explicit Label(const Rect& frame);

    /// The plain text (of the attributed text when that was set); none when unset.
    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color) {
        highlightedTextColor_ = std::move(color);
    }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    /// 0 means as many lines as needed.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { numberOfLines_ = lines; }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }
    bool allowsDefaultTighteningForTruncation() const { return tightening_; }
    void setAllowsDefaultTighteningForTruncation(bool allows) { tightening_ = allows; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

    /// The text with the label's font, colour and alignment for runs that set none.
    AttributedString displayedText() const;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    std::optional<std::string> text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::label();
    std::optional<Color> highlightedTextColor_;
    TextAlignment alignment_ = TextAlignment::natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    bool tightening_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    double preferredMaxLayoutWidth_ = 0;
};

}  // namespace platform::ui
