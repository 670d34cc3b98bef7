#pragma once

namespace platform::ui {

/// Where a bar stands against what holds it, which decides the side of its shadow line and
/// how far its background reaches.
enum class BarPosition {
    /// Unknown: drawn as at the bottom.
    any,
    /// At the bottom of a screen: the shadow line along its top edge.
    bottom,
    /// At the top of a screen below other content: the shadow line along its bottom edge.
    top,
    /// At the top of a screen, its background reaching up to the holder's top edge under the
    /// status bar, so that no content shows in the strip above the bar.
    topAttached,
};

}  // namespace platform::ui
