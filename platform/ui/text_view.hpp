#pragma once

#include <optional>
#include <string>

#include "platform/graphics/attributed_string.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/scroll_view.hpp"

namespace platform::ui {

/// Scrollable multi-line text: plain text with one font and colour, or attributed text.
/// The text wraps at the view's width inside the container inset, and the content size
/// follows it, so the content can be scrolled when scrolling is enabled.
class TextView : public ScrollView {
  public:
    TextView();
    explicit TextView(const graphics::Rect& frame);
    std::string className() const override { return "TextView"; }

    /// The plain text (of the attributed text when that was set).
    std::string text() const;
    void setText(std::string text);
    const std::optional<graphics::AttributedString>& attributedText() const {
        return attributedText_;
    }
    void setAttributedText(std::optional<graphics::AttributedString> text);
    const graphics::Font& font() const { return font_; }
    void setFont(const graphics::Font& font);
    const graphics::Color& textColor() const { return textColor_; }
    void setTextColor(const graphics::Color& color) { textColor_ = color; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    const graphics::EdgeInsets& textContainerInset() const { return inset_; }
    void setTextContainerInset(const graphics::EdgeInsets& inset);

    /// The text as drawn: the attributed text with the view's font and colour where a run
    /// sets none.
    graphics::AttributedString displayedText() const;

    void layoutSubviews() override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    void updateContentSize();

    std::string text_;
    std::optional<graphics::AttributedString> attributedText_;
    graphics::Font font_ = graphics::Font::systemFont(12);
    graphics::Color textColor_ = graphics::Color::label();
    bool editable_ = true;
    bool selectable_ = true;
    graphics::EdgeInsets inset_{8, 0, 8, 0};
};

}  // namespace platform::ui
