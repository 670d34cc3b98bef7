#pragma once

#include <optional>
#include <string>

#include "platform/graphics/attributed_string.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// A text view: plain text with one font, colour and alignment, or attributed text.
/// Setting either text replaces the other.
class Label : public View {
  public:
    Label();
    explicit Label(const graphics::Rect& frame);

    /// The plain text (of the attributed text when that was set); none when unset.
    std::optional<std::string> text() const;
    /// Known by its text too.
    std::optional<graphics::Rect> rectNamed(const std::string& name) const override;
    void setText(std::optional<std::string> text);
    const std::optional<graphics::AttributedString>& attributedText() const {
        return attributedText_;
    }
    void setAttributedText(std::optional<graphics::AttributedString> text);

    const graphics::Font& font() const { return font_; }
    void setFont(const graphics::Font& font) { font_ = font; }
    const graphics::Color& textColor() const { return textColor_; }
    void setTextColor(const graphics::Color& color) { textColor_ = color; }
    const std::optional<graphics::Color>& highlightedTextColor() const {
        return highlightedTextColor_;
    }
    void setHighlightedTextColor(std::optional<graphics::Color> color) {
        highlightedTextColor_ = std::move(color);
    }
    graphics::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(graphics::TextAlignment alignment) { alignment_ = alignment; }
    /// 0 means as many lines as needed.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { numberOfLines_ = lines; }
    graphics::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(graphics::LineBreakMode mode) { lineBreakMode_ = mode; }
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
    /// Marks a one-line label whose text is meant to end in an ellipsis when it is longer
    /// than the label (a place name in a narrow column); the screen checks accept its cut.
    bool truncatesDeliberately() const { return truncatesDeliberately_; }
    void setTruncatesDeliberately(bool deliberate) { truncatesDeliberately_ = deliberate; }

    /// The size the whole text needs: unbounded on one line, else at the label's width
    /// with as many lines as it takes.
    graphics::Size naturalTextSize() const;
    /// Whether the whole text shows in the bounds, within the label's number of lines (at
    /// the smallest font scale when the label shrinks its font).
    bool textFits() const;
    /// Characters of the text that no installed face can draw.
    int missingGlyphCount() const;

    /// The text with the label's font, colour and alignment for runs that set none.
    graphics::AttributedString displayedText() const;

    graphics::Size intrinsicContentSize() const override;
    graphics::Size sizeThatFits(graphics::Size size) const override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    bool holdsText() const;
    /// A holder that lays out by content (a subtitle row centring a lone title) hears when
    /// the text comes or goes.
    void tellHolderIfTextCameOrWent(bool hadText);

    std::optional<std::string> text_;
    std::optional<graphics::AttributedString> attributedText_;
    graphics::Font font_ = graphics::Font::systemFont(17);
    graphics::Color textColor_ = graphics::Color::label();
    std::optional<graphics::Color> highlightedTextColor_;
    graphics::TextAlignment alignment_ = graphics::TextAlignment::natural;
    int numberOfLines_ = 1;
    graphics::LineBreakMode lineBreakMode_ = graphics::LineBreakMode::byTruncatingTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    bool tightening_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    double preferredMaxLayoutWidth_ = 0;
    bool truncatesDeliberately_ = false;
};

}  // namespace platform::ui
