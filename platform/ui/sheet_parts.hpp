#pragma once

#include <functional>
#include <memory>

#include "platform/ui/button.hpp"

namespace platform::ui {

/// The parts every sheet of choices shares (the share sheet, the open-in menu): rounded
/// panels on the grouped background, and the Cancel button under them.
struct SheetParts {
    static constexpr double kMargin = 16;
    static constexpr double kInset = 12;
    static constexpr double kCancelHeight = 50;
    static constexpr double kCorner = 12;

    /// A panel of the sheet: the plain background, rounded.
    static void stylePanel(View& panel);
    /// The sheet's Cancel: `cancel` runs on a tap.
    static std::shared_ptr<Button> cancelButton(std::function<void()> cancel);
};

}  // namespace platform::ui
