#pragma once

namespace platform::graphics {

/// Whether a frame showed something in motion (an animation still running, an animated image
/// playing). Drawing code notes it; a window's loop takes it after each frame to know
/// whether to draw the next one at the display's rate or to wait for input and work.
namespace FrameMotion {

/// Called while drawing something that will look different a moment later.
void note();
/// Whether anything was noted since the last call; clears the note.
bool take();

}  // namespace FrameMotion

}  // namespace platform::graphics
