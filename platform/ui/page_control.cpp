/*
 * Draws the page control's row of dots and describes its state, and turns a tap into a step
 * request. The row is centred in the bounds. dotCenter and draw derive its start from the same
 * total width, so a tap's side is judged against where the current dot sits. Colours are copied
 * from the shared appearance at construction. Any still unset fall back to shades of white when
 * drawn.
 */
#include "platform/ui/page_control.hpp"

#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::ui {

namespace {
constexpr double kDot = 7;
constexpr double kGap = 9;
}  // namespace

PageControlAppearance& PageControl::appearance() {
    // A function-local static, created on first call and shared by every control. The constructor
    // copies its colours, so later changes reach only controls made afterwards.
    static PageControlAppearance shared;
    return shared;
}

PageControl::PageControl(const graphics::Rect& frame) : Control(frame) {
    pageIndicatorTintColor = appearance().pageIndicatorTintColor;
    currentPageIndicatorTintColor = appearance().currentPageIndicatorTintColor;
}

// Example: 3 pages in a 100-wide bounds give total = 3*7 + 2*9 = 39. The centres then sit at x 34,
// 50 and 66.
graphics::Point PageControl::dotCenter(long page) const {
    const double total =
        static_cast<double>(numberOfPages) * kDot + static_cast<double>(numberOfPages - 1) * kGap;
    return {bounds().x() + (bounds().width() - total) / 2 + kDot / 2 +
                static_cast<double>(page) * (kDot + kGap),
            bounds().y() + bounds().height() / 2};
}

void PageControl::touchUpInside(graphics::Point location) {
    // With one page or none there is no neighbour to step to, so no event is sent and tappedStep
    // keeps its previous value.
    if (numberOfPages <= 1) {
        return;
    }
    // A tap exactly on the current dot's centre counts as after it (+1).
    tappedStep = location.x < dotCenter(currentPage).x ? -1 : 1;
    sendActions(controlEventValueChanged);
}

void PageControl::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    if (numberOfPages <= 0) {
        return;
    }
    const double total =
        static_cast<double>(numberOfPages) * kDot + static_cast<double>(numberOfPages - 1) * kGap;
    // The left edge of the first dot, centring the row horizontally; y centres each dot
    // vertically.
    double x = (bounds().width() - total) / 2;
    const double y = (bounds().height() - kDot) / 2;
    for (long page = 0; page < numberOfPages; ++page) {
        const auto& chosen =
            page == currentPage ? currentPageIndicatorTintColor : pageIndicatorTintColor;
        const graphics::Color fallback =
            page == currentPage ? graphics::Color(1, 1, 1, 1) : graphics::Color(1, 1, 1, 0.35);
        // Unset colours fall back to opaque white for the current dot and white at 0.35 alpha for
        // the others.
        context.setFillColor(chosen.value_or(fallback));
        context.fillEllipse(graphics::Rect(x, y, kDot, kDot));
        x += kDot + kGap;
    }
}

void PageControl::describe(ViewDescription& out) const {
    Control::describe(out);
    out.set("numberOfPages", static_cast<int>(numberOfPages));
    out.set("currentPage", static_cast<int>(currentPage));
    // Colours appear in the description only when set, so a control drawing with fallbacks reports
    // none.
    if (pageIndicatorTintColor) {
        out.set("pageIndicatorTintColor", *pageIndicatorTintColor);
    }
    if (currentPageIndicatorTintColor) {
        out.set("currentPageIndicatorTintColor", *currentPageIndicatorTintColor);
    }
}

}  // namespace platform::ui
