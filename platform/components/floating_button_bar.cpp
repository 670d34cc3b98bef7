/*
 * Stacks the custom views of its bar items in one horizontally centred column on a plate with
 * rounded corners. setItems swaps the old custom views for the new ones as subviews and asks for
 * layout. layoutSubviews places them from the top, with kPadding above and kSpacing between.
 * intrinsicContentSize adds up the same column, so the size it asks for fits what layout draws.
 */
#include "platform/components/floating_button_bar.hpp"

#include <algorithm>

#include "platform/ui/view_description.hpp"

namespace platform::components {

namespace {
constexpr double kSpacing = 4.0;
constexpr double kPadding = 4.0;
constexpr double kCornerRadius = 10.0;
}  // namespace

FloatingButtonBar::FloatingButtonBar() : FloatingButtonBar(graphics::Rect{0, 0, 53, 250}) {}

FloatingButtonBar::FloatingButtonBar(const graphics::Rect& frame) : ui::View(frame) {
    // The plate is the view's own background, so that what it hides of the screen under it
    // is known wherever views are looked at, not only where they are drawn.
    setBackgroundColor(graphics::Color::systemBackground());
    layer().cornerRadius = kCornerRadius;
}

void FloatingButtonBar::setItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items) {
    for (const auto& item : items_) {
        if (item->customView()) {
            item->customView()->removeFromSuperview();
        }
    }
    items_ = std::move(items);
    for (const auto& item : items_) {
        if (item->customView()) {
            addSubview(item->customView());
        }
    }
    setNeedsLayout();
}

// For two 44 by 44 views the width is 44 + 8 = 52 and the height is 4 + 48 + 48 − 4 + 4 = 100;
// with no views the size is 8 by 4. Items without a custom view add nothing.
graphics::Size FloatingButtonBar::intrinsicContentSize() const {
    double width = 0;
    double height = kPadding;
    for (const auto& item : items_) {
        if (const auto& view = item->customView()) {
            width = std::max(width, view->frame().width());
            height += view->frame().height() + kSpacing;
        }
    }
    return {width + 2 * kPadding, height - kSpacing + kPadding};
}

void FloatingButtonBar::layoutSubviews() {
    double y = kPadding;
    for (const auto& item : items_) {
        if (const auto& view = item->customView()) {
            const auto size = view->frame().size;
            view->setFrame({(bounds().width() - size.width) / 2, y, size.width, size.height});
            y += size.height + kSpacing;
        }
    }
}

void FloatingButtonBar::describe(ui::ViewDescription& out) const {
    View::describe(out);
    out.set("itemCount", static_cast<int>(items_.size()));
}

}  // namespace platform::components
