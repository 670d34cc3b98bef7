#pragma once

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// Colours that page controls made afterwards take (the application-wide appearance).
struct PageControlAppearance {
    std::optional<graphics::Color> pageIndicatorTintColor;
    std::optional<graphics::Color> currentPageIndicatorTintColor;
};

/// A row of dots, one per page, the current one in its own colour.
class PageControl : public View {
  public:
    explicit PageControl(const graphics::Rect& frame = {});
    std::string className() const override { return "PageControl"; }

    static PageControlAppearance& appearance();

    long numberOfPages = 0;
    long currentPage = 0;
    std::optional<graphics::Color> pageIndicatorTintColor;
    std::optional<graphics::Color> currentPageIndicatorTintColor;

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;
};

}  // namespace platform::ui
