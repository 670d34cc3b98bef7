#pragma once

#include <array>
#include <string>

#include "platform/components/pull_panel.hpp"

namespace riri {

/// The detail screen's pull panel: a picture of a pull-down tab while closed (tag 1) and of a
/// pull-up tab while open (tag 2), sized for the screen's width; a wider or narrower panel
/// keeps the tab's shape.
class StyledPullPanel : public platform::components::PullPanel {
  public:
    explicit StyledPullPanel(const platform::graphics::Rect& frame);
    std::string className() const override { return "StyledPullPanel"; }

    void layoutSubviews() override;

    /// Shows the pull-down picture.
    void setDown();
    /// Shows the pull-up picture.
    void setUp();

    /// The width the pictures are drawn for: 320, 375, 390 (also for 393), 414, else 428.
    static int pictureSizeKey(double screenWidth);
    /// The named pictures of a panel on a screen this wide: the pull-down tab, the pull-up tab.
    static std::array<std::string, 2> pictureNames(double screenWidth);
};

/// A view that takes touches only in the band from y = 60 to y = 140 of its own
/// coordinates; touches above and below reach the views behind.
class PullDownSubview : public platform::ui::View {
  public:
    using View::View;
    std::string className() const override { return "PullDownSubview"; }
    std::shared_ptr<platform::ui::View> hitTest(platform::graphics::Point point) override;
};

}  // namespace riri
