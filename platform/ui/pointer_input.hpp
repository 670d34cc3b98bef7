#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/geometry.hpp"

namespace platform::ui {

class View;

/// A mouse over the application's window, turned into what the user's finger does: a press
/// released near where it began is a tap (handed to the host's tap handler), a press that
/// moves farther is a drag of the view under its start (the first one up the tree that takes
/// it: scroll views scroll, maps pan), and the wheel scrolls the view under the pointer (maps
/// zoom). Points are in the window's coordinates.
class PointerInput {
  public:
    using TapHandler = std::function<void(graphics::Point)>;
    /// Moves shorter than this still end in a tap, as a finger's jitter does.
    static constexpr double kTapSlop = 6;
    /// Points of scrolling per wheel notch.
    static constexpr double kPointsPerNotch = 40;

    explicit PointerInput(TapHandler tap) : tap_(std::move(tap)) {}

    void press(graphics::Point point);
    void move(graphics::Point point);
    void release(graphics::Point point);
    /// Wheel notches at the point (y > 0: towards the user, so towards the content's end).
    /// Whether a view took them.
    bool wheel(graphics::Point point, graphics::Point notches);

    /// A whole drag from one point to another, in one move.
    void drag(graphics::Point from, graphics::Point to);

  private:
    std::shared_ptr<View> rootView() const;

    TapHandler tap_;
    std::optional<graphics::Point> pressedAt_;
    graphics::Point last_;
    bool dragging_ = false;
    std::weak_ptr<View> dragTarget_;
};

}  // namespace platform::ui
