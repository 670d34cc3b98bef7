#include "platform/ui/search_bar.hpp"

#include "platform/graphics/font.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::ui {

SearchBar::SearchBar(const graphics::Rect& frame) : View(frame) {}

SearchBar::TextFieldAppearance& SearchBar::textFieldAppearance() {
    static TextFieldAppearance appearance;
    return appearance;
}

void SearchBar::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void SearchBar::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

bool SearchBar::becomeFirstResponder() {
    firstResponder_ = true;
    return true;
}

bool SearchBar::resignFirstResponder() {
    firstResponder_ = false;
    return true;
}

void SearchBar::userType(const std::string& text) {
    firstResponder_ = true;
    text_ = text;
    setNeedsDisplay();
    if (textObserver_) {
        textObserver_(text);
    }
    if (auto target = delegate()) {
        target->searchBarTextDidChange(*this, text);
    }
}

void SearchBar::userTapSearch() {
    if (auto target = delegate()) {
        target->searchBarSearchButtonClicked(*this);
    }
}

void SearchBar::draw(graphics::GraphicsContext& context, const graphics::Rect& rect) {
    View::draw(context, rect);
    const auto area = bounds();
    if (!backgroundImage && barTintColor) {
        context.setFillColor(*barTintColor);
        context.fillRect(area);
    }
    const graphics::Rect field(8, (area.height() - 36) / 2, area.width() - 16, 36);
    context.setFillColor(searchTextField.backgroundColor.value_or(graphics::Color::systemGray6()));
    context.beginPath();
    context.addRoundedRect(field, 10);
    context.fillPath();
    const bool showsText = text_ && !text_->empty();
    const std::string shown = showsText ? *text_ : placeholder_.value_or("");
    std::optional<graphics::Color> textColour = searchTextField.textColor;
    if (!textColour && textFieldAppearance().defaultTextAttributes) {
        textColour = textFieldAppearance().defaultTextAttributes->foregroundColor;
    }
    const graphics::Color colour = showsText ? textColour.value_or(graphics::Color::label())
                                             : graphics::Color::secondaryLabel();
    context.drawText(shown, graphics::Rect(field.x() + 12, field.y() + 8, field.width() - 24, 20),
                     graphics::Font::systemFont(17), colour);
}

void SearchBar::describe(ViewDescription& out) const {
    View::describe(out);
    if (text_) {
        out.set("text", *text_);
    }
    if (placeholder_) {
        out.set("placeholder", *placeholder_);
    }
}

}  // namespace platform::ui
