/*
 * Builds a modal sheet of items under one header text and closes it when the user picks one. Items
 * are gathered with addItem() before the view loads. loadView() then builds a dimmed full-size
 * root with the sheet pinned to its bottom, one fixed-height row per item. userChoose() dismisses
 * the controller and runs the chosen handler only once the dismissal completes.
 */
#include "platform/components/action_sheet_controller.hpp"

#include "platform/graphics/font.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"

namespace platform::components {

namespace graphics = platform::graphics;

ActionSheetController::ActionSheetController() {
    // Over full screen keeps the presenter visible under the translucent root instead of replacing
    // it.
    setModalPresentationStyle(ui::ModalPresentationStyle::overFullScreen);
}

void ActionSheetController::addItem(ActionSheetItem item) {
    items_.push_back(std::move(item));
}

void ActionSheetController::userChoose(std::size_t index) {
    if (index >= items_.size()) {
        return;
    }
    // The handler is copied into the completion, so running it does not depend on items_ after the
    // sheet is gone.
    auto handler = items_[index].handler;
    // The handler may present the next screen from the sheet's presenter.
    dismiss(true, [handler] {
        if (handler) {
            handler();
        }
    });
}

void ActionSheetController::loadView() {
    constexpr double kWidth = 390;
    constexpr double kHeaderHeight = 45;
    constexpr double kRowHeight = 60;
    // Rows are built once, from the items present now. Example: three items give 45 + 3 × 60 = 225
    // points, so the sheet starts at y = 844 − 225 − 34 = 585 with height 259, which is 34 points
    // taller than its rows.
    const double height = kHeaderHeight + kRowHeight * static_cast<double>(items_.size());
    auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, kWidth, 844));
    root->setBackgroundColor(graphics::Color(0, 0, 0, 0.3));
    auto sheet =
        std::make_shared<ui::View>(graphics::Rect(0, 844 - height - 34, kWidth, height + 34));
    sheet->setBackgroundColor(graphics::Color::systemBackground());
    // Flexible top margin keeps the sheet at the bottom when the root is resized.
    sheet->setAutoresizingMask(ui::flexibleWidth | ui::flexibleTopMargin);
    root->addSubview(sheet);
    auto header = std::make_shared<ui::Label>(graphics::Rect(16, 12, kWidth - 32, 21));
    header->setText(headerText);
    header->setFont(graphics::Font::systemFont(13, graphics::FontWeight::semibold));
    header->setTextColor(graphics::Color::secondaryLabel());
    sheet->addSubview(header);
    double y = kHeaderHeight;
    for (const auto& item : items_) {
        // Each 60-point row holds a 32-point image centred vertically (14 above and below), the
        // title from y+10 and the subtitle from y+32 to y+50.
        auto image = std::make_shared<ui::ImageView>(graphics::Rect(16, y + 14, 32, 32));
        image->setImage(item.image);
        sheet->addSubview(image);
        auto title = std::make_shared<ui::Label>(graphics::Rect(60, y + 10, kWidth - 76, 22));
        title->setText(item.title);
        title->setFont(graphics::Font::systemFont(17, graphics::FontWeight::medium));
        title->setTextColor(item.style == ActionSheetItemStyle::destructive
                                ? graphics::Color::systemRed()
                                : graphics::Color::label());
        sheet->addSubview(title);
        auto subtitle = std::make_shared<ui::Label>(graphics::Rect(60, y + 32, kWidth - 76, 18));
        subtitle->setText(item.subtitle);
        subtitle->setFont(graphics::Font::systemFont(13));
        subtitle->setTextColor(graphics::Color::secondaryLabel());
        sheet->addSubview(subtitle);
        y += kRowHeight;
    }
    setView(root);
}

}  // namespace platform::components
