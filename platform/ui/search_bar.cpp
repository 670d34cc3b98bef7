/*
 * Implements a search bar that draws its own field, text or placeholder and caret, and takes keys
 * only while it is first responder. A touch that ends inside it, or becomeFirstResponder, makes it
 * first responder and resigns the others first. insertText and backspace build the new full text
 * and hand it to userType. userType stores the text, redraws, and reports it to the text observer
 * and then the delegate. Return reaches the delegate as a search tap, and escape resigns. The
 * text-field appearance is one static object that every bar shares.
 */
#include "platform/ui/search_bar.hpp"

#include <algorithm>
#include "platform/graphics/font.hpp"

#include "platform/core/utf8.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::ui {

SearchBar::SearchBar(const graphics::Rect& frame) : View(frame) {}

SearchBar::TextFieldAppearance& SearchBar::textFieldAppearance() {
    // A function-local static shared by all search bars; draw falls back to its
    // defaultTextAttributes when the bar's own field sets no text colour.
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
    // Only a bar that is not yet first responder resigns the others, so a repeated call leaves
    // them alone.
    if (!firstResponder_) {
        resignOtherFirstResponders();
    }
    firstResponder_ = true;
    setNeedsDisplay();
    return true;
}

bool SearchBar::resignFirstResponder() {
    firstResponder_ = false;
    setNeedsDisplay();
    return true;
}

bool SearchBar::touchBegan(const Touch&) {
    // Claiming the touch leaves the decision to touchEnded: focus comes only when the finger lifts
    // inside the bar.
    return true;
}

void SearchBar::touchEnded(const Touch& touch) {
    if (pointInside(convertFromWindow(touch.location))) {
        becomeFirstResponder();
    }
}

bool SearchBar::insertText(const std::string& text) {
    if (!firstResponder_) {
        return false;
    }
    std::string typed = text_.value_or("");
    // Counts characters rather than bytes by counting each byte that starts a UTF-8 character.
    std::size_t characters = static_cast<std::size_t>(std::count_if(
        typed.begin(), typed.end(), [](char c) { return !core::continuesUtf8Character(c); }));
    // Whole characters only, while there is room: a field that is full takes no more.
    std::size_t taken = 0;
    // Each round takes one lead byte plus its continuation bytes, so a multibyte character is
    // never split. For example, with room for one more character, "éa" takes the two bytes of é
    // and stops.
    while (taken < text.size() && characters < kLongestTypedText) {
        std::size_t end = taken + 1;
        while (end < text.size() && core::continuesUtf8Character(text[end])) {
            ++end;
        }
        taken = end;
        ++characters;
    }
    // When nothing fits, the key is consumed but the text stays unchanged and no observer is told.
    if (taken == 0) {
        return true;
    }
    typed.append(text, 0, taken);
    userType(typed);
    return true;
}

bool SearchBar::keyPressed(Key key) {
    if (!firstResponder_) {
        return false;
    }
    switch (key) {
        case Key::backspace: {
            // Backspace on empty text is consumed without any change notice.
            const std::string text = text_.value_or("");
            if (!text.empty()) {
                userType(core::withoutLastUtf8Character(text));
            }
            return true;
        }
        case Key::returnKey:
            userTapSearch();
            return true;
        case Key::escape:
            resignFirstResponder();
            return true;
        default:
            return false;
    }
}

std::optional<graphics::Rect> SearchBar::rectNamed(const std::string& name) const {
    // A name equal to the placeholder text maps to the field's safe-side area, so lookups by
    // placeholder find the bar.
    if (placeholder_ == name) {
        return boundsBetweenSafeSides();
    }
    return View::rectNamed(name);
}

void SearchBar::userType(const std::string& text) {
    // Typing also marks the bar first responder directly, without resigning others.
    firstResponder_ = true;
    text_ = text;
    setNeedsDisplay();
    // The observer is called first and then the delegate, each with the whole new text.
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
    // The bar spans the width; its field stays inside the safe area.
    const auto inside = boundsBetweenSafeSides();
    // A 36-point field is centred vertically and inset 8 points from the safe sides; for example,
    // a 56-point bar puts it at y 10.
    const graphics::Rect field(inside.x() + 8, (area.height() - 36) / 2, inside.width() - 16, 36);
    context.setFillColor(searchTextField.backgroundColor.value_or(graphics::Color::systemGray6()));
    context.beginPath();
    context.addRoundedRect(field, 10);
    context.fillPath();
    const bool showsText = text_ && !text_->empty();
    const std::string shown = showsText ? *text_ : placeholder_.value_or("");
    std::optional<graphics::Color> textColour = searchTextField.textColor;
    // Typed text uses the bar's own field colour, then the shared appearance's colour, then the
    // label colour; the placeholder is always secondary.
    if (!textColour && textFieldAppearance().defaultTextAttributes) {
        textColour = textFieldAppearance().defaultTextAttributes->foregroundColor;
    }
    const graphics::Color colour = showsText ? textColour.value_or(graphics::Color::label())
                                             : graphics::Color::secondaryLabel();
    const graphics::Rect textArea(field.x() + 12, field.y() + 8, field.width() - 24, 20);
    context.drawText(shown, textArea, graphics::Font::systemFont(17), colour);
    if (firstResponder_) {
        // The caret stands after the text typed so far.
        graphics::TextLayoutOptions options;
        options.font = graphics::Font::systemFont(17);
        const double typed =
            showsText
                ? graphics::TextLayout::measure(graphics::AttributedString(*text_), options).width
                : 0;
        context.setFillColor(tintColor());
        // Caret x is the measured text width capped at the text area's width, so long text keeps
        // the caret at the right edge. It spans the field less 7 points at the top and the bottom.
        context.fillRect(graphics::Rect(textArea.x() + std::min(typed, textArea.width()) + 1,
                                        field.y() + 7, 2, field.height() - 14));
    }
}

void SearchBar::describe(ViewDescription& out) const {
    View::describe(out);
    // Only values that differ from the defaults are recorded, so an idle empty bar adds nothing
    // beyond View's entries.
    if (firstResponder_) {
        out.set("firstResponder", true);
    }
    if (text_) {
        out.set("text", *text_);
    }
    if (placeholder_) {
        out.set("placeholder", *placeholder_);
    }
}

}  // namespace platform::ui
