#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/control.hpp"

namespace platform::ui {

/// When a text field shows its clear button.
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

/// A one-line editable text with a placeholder. Setting the text in code sends nothing; the
/// user's editing sends the editing-changed actions, and Return the primary action.
///
/// The user's keyboard: a click on the field makes it the first responder (with a caret after
/// the text); typed text goes to the end, Backspace takes the last character off, Return and
/// Escape end the editing. A click on the clear button empties the field. A text wider than
/// the field shrinks down to the minimum font size when asked; past that, the end stays in
/// sight while editing and the tail is cut with an ellipsis otherwise.
class TextField : public Control {
  public:
    explicit TextField(const graphics::Rect& frame = graphics::Rect(0, 0, 300, 44));
    std::string className() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder);
    const graphics::Font& font() const { return font_; }
    void setFont(const graphics::Font& font);
    const graphics::Color& textColor() const { return textColor_; }
    void setTextColor(const graphics::Color& color);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size) { minimumFontSize_ = size; }
    /// Space between the edges and the text.
    double horizontalInset() const { return inset_; }
    void setHorizontalInset(double inset) { inset_ = inset; }

    bool isEditing() const { return editing_; }
    /// The font the text is drawn in: the field's, or smaller when it must shrink to fit.
    graphics::Font displayedFont() const;
    /// Whether the clear button is on show now (the field's coordinates), and where.
    std::optional<graphics::Rect> clearButtonRect() const;

    bool canBecomeFirstResponder() const override { return acceptsUserAction(); }
    bool isFirstResponder() const override { return editing_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool insertText(const std::string& text) override;
    bool keyPressed(Key key) override;
    /// Known by its placeholder too.
    std::optional<graphics::Rect> rectNamed(const std::string& name) const override;

    /// Acts as the user replacing the whole text (typing, pasting or clearing).
    void userType(std::string text);

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  protected:
    void touchUpInside(graphics::Point location) override;

  private:
    /// The area the text takes, between the insets and left of the clear button.
    graphics::Rect textArea() const;

    std::string text_;
    std::optional<std::string> placeholder_;
    graphics::Font font_ = graphics::Font::systemFont(17);
    graphics::Color textColor_ = graphics::Color::label();
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    double inset_ = 12;
    bool editing_ = false;
};

}  // namespace platform::ui
