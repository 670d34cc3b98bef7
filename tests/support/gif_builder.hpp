#pragma once

#include <string>
#include <vector>

namespace riri::testing {

/// One frame of a test GIF: the whole canvas in one colour, shown for `delay` hundredths of
/// a second.
struct GifFrameSpec {
    enum class Colour { red, green, blue, transparent };
    Colour colour = Colour::red;
    int delay = 10;
};

/// A GIF of `width` x `height` pixels with the given frames, written with giflib.
std::string makeGif(const std::vector<GifFrameSpec>& frames, int width = 4, int height = 4);

}  // namespace riri::testing
