/*
 * Builds the pieces shared by choice sheets: stylePanel gives a panel the system background with
 * corners rounded to kCorner and clipped, and cancelButton makes a semibold Cancel button with the
 * same radius.
 */
#include "platform/ui/sheet_parts.hpp"

#include "platform/graphics/font.hpp"
#include "platform/ui/label.hpp"

namespace platform::ui {

void SheetParts::stylePanel(View& panel) {
    panel.setBackgroundColor(graphics::Color::systemBackground());
    panel.layer().cornerRadius = kCorner;
    panel.layer().masksToBounds = true;
}

std::shared_ptr<Button> SheetParts::cancelButton(std::function<void()> cancel) {
    auto button = std::make_shared<Button>(ButtonType::system);
    button->setTitle(std::string("Cancel"));
    button->titleLabel()->setFont(graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    button->setBackgroundColor(graphics::Color::systemBackground());
    button->layer().cornerRadius = kCorner;
    // The callback is moved into the action, and an empty one makes the tap do nothing.
    button->addAction(
        [cancel = std::move(cancel)](Control&) {
            if (cancel) {
                cancel();
            }
        },
        controlEventTouchUpInside);
    return button;
}

}  // namespace platform::ui
