#pragma once

#include <string>
#include <vector>

namespace riri::testing {

/// One frame of a test GIF in one colour, shown for `delay` hundredths of a second: the whole
/// canvas, or a frame of its own size from the canvas's corner.
struct GifFrameSpec {
    enum class Colour { red, green, blue, transparent };
    Colour colour = Colour::red;
    int delay = 10;
    int width = 0;  // 0: the canvas's
    int height = 0;
};

/// A GIF of `width` x `height` pixels with the given frames, written with giflib.
std::string makeGif(const std::vector<GifFrameSpec>& frames, int width = 4, int height = 4);

}  // namespace riri::testing
