#pragma once

#include <optional>
#include <string>

#include "platform/graphics/geometry.hpp"

namespace platform::ui {

/// Where a finger is in its life on the glass.
enum class TouchPhase { began, moved, stationary, ended, cancelled };

/// One finger's state, as a host reports it: where (the window's points) and when (seconds
/// of the application's clock).
struct Touch {
    TouchPhase phase = TouchPhase::began;
    graphics::Point location;
    double timestamp = 0;
};

/// The keys that mean something to the application; printable characters arrive as text.
enum class Key { returnKey, escape, backspace, tab, up, down, left, right, pageUp, pageDown };

/// The key named "Return", "Escape", "Backspace", "Tab", "Up", "Down", "Left", "Right",
/// "PageUp" or "PageDown" (any case); none for another name.
std::optional<Key> keyNamed(const std::string& name);
std::string nameOfKey(Key key);

}  // namespace platform::ui
