/*
 * Builds a fact page's view, as wide as the main screen at construction and kHeight high,
 * stretching with its parent's width. title and value add labels to that view and return them for
 * the caller to fill.
 */
#include "lists/detail/detail_page_layout.hpp"

#include "platform/graphics/screen.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

DetailPageLayout::DetailPageLayout()
    : view(std::make_shared<ui::View>(
          graphics::Rect(0, 0, graphics::Screen::main().bounds.width(), kHeight))) {
    view->setAutoresizingMask(ui::flexibleWidth);
}

std::shared_ptr<ui::Label> DetailPageLayout::title(double x, double y, double width,
                                                   const std::string& text) {
    // A title is a one-line value label 14 high in 10 pt semibold type.
    auto label =
        value(x, y, width, 14, graphics::Font::systemFont(10, graphics::FontWeight::semibold));
    label->setText(text);
    return label;
}

std::shared_ptr<ui::Label> DetailPageLayout::value(double x, double y, double width, double height,
                                                   const graphics::Font& font, int lines) {
    auto label = std::make_shared<ui::Label>(graphics::Rect(x, y, width, height));
    label->setFont(font);
    label->setNumberOfLines(lines);
    // Every label made here is added to the page view before it is returned.
    view->addSubview(label);
    return label;
}

}  // namespace riri
