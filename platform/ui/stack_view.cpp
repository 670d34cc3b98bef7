/*
 * Places the visible arranged subviews one after another along the axis. A view's natural size is
 * its intrinsic size, with the frame used for any dimension the view leaves open. The distribution
 * then sets the lengths and gaps, and the alignment sets where each view sits across the axis.
 * Removing a view from the arrangement leaves it a subview. intrinsicContentSize adds up the same
 * natural sizes plus spacing, and sizeThatFits returns that result.
 */
#include "platform/ui/stack_view.hpp"

#include <algorithm>

namespace platform::ui {
namespace {

graphics::Size naturalSize(const View& view) {
    graphics::Size s = view.intrinsicContentSize();
    // A negative intrinsic dimension means the view has none; a slider's {-1, 31}, for example,
    // takes its width from the frame.
    if (s.width < 0) {
        s.width = view.frame().width();
    }
    if (s.height < 0) {
        s.height = view.frame().height();
    }
    return s;
}

}  // namespace

StackView::StackView() = default;

StackView::StackView(const std::vector<std::shared_ptr<View>>& arranged) {
    for (const auto& view : arranged) {
        addArrangedSubview(view);
    }
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
    insertArrangedSubview(view, arranged_.size());
}

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view) {
        return;
    }
    // Erasing first turns inserting an existing view into a move rather than a duplicate; the
    // index is clamped afterwards, so an index past the end appends.
    std::erase(arranged_, view);
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (view->superview().get() != this) {
        addSubview(view);
    }
    setNeedsLayout();
}

void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    // Only the arrangement forgets the view: it stays a subview, and layout no longer moves it.
    std::erase(arranged_, view);
    setNeedsLayout();
}

void StackView::layoutSubviews() {
    std::vector<std::shared_ptr<View>> shown;
    for (const auto& view : arranged_) {
        if (!view->isHidden()) {
            shown.push_back(view);
        }
    }
    if (shown.empty()) {
        return;
    }
    const graphics::Rect b = bounds();
    const bool horizontal = axis == LayoutAxis::horizontal;
    const double length = horizontal ? b.width() : b.height();
    const double cross = horizontal ? b.height() : b.width();
    // shown holds at least one view here, so size() - 1 does not wrap.
    const double gaps = spacing * static_cast<double>(shown.size() - 1);
    std::vector<double> sizes;
    double natural = 0;
    for (const auto& view : shown) {
        const graphics::Size s = naturalSize(*view);
        sizes.push_back(horizontal ? s.width : s.height);
        natural += sizes.back();
    }
    double gap = spacing;
    if (distribution == StackDistribution::fillEqually) {
        // fillEqually splits the length left after the gaps evenly; for example, a length of 300,
        // spacing of 10 and three views give (300 - 20) / 3 = 93.33 each.
        std::fill(sizes.begin(), sizes.end(),
                  std::max(0.0, (length - gaps) / static_cast<double>(shown.size())));
    } else if (distribution == StackDistribution::equalSpacing && shown.size() > 1) {
        // equalSpacing keeps the natural sizes and spreads the leftover length into the gaps,
        // never below spacing; for example, a length of 300 with three natural sizes of 50 gives
        // gaps of 75.
        gap = std::max(spacing, (length - natural) / static_cast<double>(shown.size() - 1));
    } else if (!sizes.empty()) {
        // The last view takes up (or gives back) the difference.
        sizes.back() = std::max(0.0, sizes.back() + length - natural - gaps);
    }
    double position = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const graphics::Size s = naturalSize(*shown[i]);
        double crossSize = horizontal ? s.height : s.width;
        double crossOrigin = 0;
        switch (alignment) {
            // fill stretches each view across the whole cross extent; the other alignments keep
            // the natural cross size, which can exceed the bounds and give a negative origin under
            // center or trailing.
            case StackAlignment::fill:
                crossSize = cross;
                break;
            case StackAlignment::leading:
                break;
            case StackAlignment::center:
                crossOrigin = (cross - crossSize) / 2;
                break;
            case StackAlignment::trailing:
                crossOrigin = cross - crossSize;
                break;
        }
        if (horizontal) {
            shown[i]->setFrame(
                graphics::Rect(b.x() + position, b.y() + crossOrigin, sizes[i], crossSize));
        } else {
            shown[i]->setFrame(
                graphics::Rect(b.x() + crossOrigin, b.y() + position, crossSize, sizes[i]));
        }
        // Each view starts one gap after the previous one ends, using the gap that equalSpacing
        // may have widened.
        position += sizes[i] + gap;
    }
}

graphics::Size StackView::intrinsicContentSize() const {
    double along = 0;
    double across = 0;
    std::size_t count = 0;
    for (const auto& view : arranged_) {
        if (view->isHidden()) {
            continue;
        }
        const graphics::Size s = naturalSize(*view);
        along += axis == LayoutAxis::horizontal ? s.width : s.height;
        across = std::max(across, axis == LayoutAxis::horizontal ? s.height : s.width);
        ++count;
    }
    // Spacing counts only between visible views; for example, three shown views with a spacing of
    // 8 add 16.
    if (count > 1) {
        along += spacing * static_cast<double>(count - 1);
    }
    return axis == LayoutAxis::horizontal ? graphics::Size{along, across}
                                          : graphics::Size{across, along};
}

graphics::Size StackView::sizeThatFits(graphics::Size) const {
    return intrinsicContentSize();
}

}  // namespace platform::ui
