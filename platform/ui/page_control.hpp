#pragma once

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/ui/control.hpp"

namespace platform::ui {

/// Colours that page controls made afterwards take (the application-wide appearance).
struct PageControlAppearance {
    std::optional<graphics::Color> pageIndicatorTintColor;
    std::optional<graphics::Color> currentPageIndicatorTintColor;
};

/// A row of dots, one per page, the current one in its own colour. A tap beside the current
/// dot asks for the page next to it on that side: the control sends value-changed with
/// `tappedStep` -1 or +1, and whoever shows the pages turns them (and sets `currentPage`).
class PageControl : public Control {
  public:
    explicit PageControl(const graphics::Rect& frame = {});
    std::string className() const override { return "PageControl"; }

    static PageControlAppearance& appearance();

    long numberOfPages = 0;
    long currentPage = 0;
    std::optional<graphics::Color> pageIndicatorTintColor;
    std::optional<graphics::Color> currentPageIndicatorTintColor;

    /// The side of the current dot the last tap was on: -1 before it, +1 after it.
    int tappedStep = 0;
    /// The centre of a page's dot, in the control's bounds.
    graphics::Point dotCenter(long page) const;

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  protected:
    void touchUpInside(graphics::Point location) override;
};

}  // namespace platform::ui
