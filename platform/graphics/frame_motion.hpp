#pragma once

#include <vector>

#include "platform/graphics/geometry.hpp"

namespace platform::graphics {

class GraphicsContext;

/// Whether a frame showed something in motion (an animation still running, an animated image
/// playing), and where. Drawing code notes it; a window's loop takes it after each frame to
/// know whether to draw the next one at the display's rate or to wait for input and work,
/// and which part of the frame the next one has to draw again.
namespace FrameMotion {

/// Something drawn now will look different a moment later, anywhere in the frame.
void note();
/// Something drawn now within `area` (user space of `context`) will look different a moment
/// later, and stay within it: only that part of the frame need be drawn again for it. With
/// `calmSeconds`, it looks the same until then (a pulse between beats).
void note(const GraphicsContext& context, const Rect& area, double calmSeconds = 0);

/// What was noted since the last take.
struct Noted {
    /// Whether anything moves.
    bool moving = false;
    /// Whether something moves that said not where: the whole frame changes.
    bool whole = false;
    /// The areas in motion, in device pixels of the frames' bitmaps.
    std::vector<Rect> areas;
    /// How long all of it looks as it does now: the next frame for it may wait that long.
    double calmSeconds = 0;
    explicit operator bool() const { return moving; }
};
/// What was noted since the last call; clears the notes.
Noted take();

}  // namespace FrameMotion

}  // namespace platform::graphics
