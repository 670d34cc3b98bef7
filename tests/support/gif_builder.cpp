/*
 * Builds a GIF in memory with giflib: a four-entry global palette, then, for each frame, a
 * graphics-control block that gives its delay and marks palette index 3 as transparent, and an
 * image whose every pixel is the frame's colour index. The write callback appends giflib's output
 * to the returned string.
 */
#include "tests/support/gif_builder.hpp"

#include <gif_lib.h>

#include <stdexcept>

namespace riri::testing {

std::string makeGif(const std::vector<GifFrameSpec>& frames, int width, int height) {
    std::string bytes;
    // UserData is the &bytes given to EGifOpen; returning the full length tells giflib every byte
    // was written.
    auto write = [](GifFileType* gif, const GifByteType* data, int length) {
        static_cast<std::string*>(gif->UserData)
            ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        return length;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, write, &error);
    if (!gif) {
        throw std::runtime_error("giflib cannot open a writer");
    }
    // The entries follow GifFrameSpec::Colour's order, so a Colour cast to a pixel value picks its
    // entry; entry 3 is the one marked transparent.
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    // Colour resolution 2 bits matches the four palette entries.
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    for (const auto& frame : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = frame.delay;
        gcb.TransparentColor = 3;
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        // A frame size of 0 means the canvas size; every frame sits at the canvas's corner, 0,0.
        const int frameWidth = frame.width > 0 ? frame.width : width;
        const int frameHeight = frame.height > 0 ? frame.height : height;
        EGifPutImageDesc(gif, 0, 0, frameWidth, frameHeight, false, nullptr);
        std::vector<GifPixelType> row(static_cast<std::size_t>(frameWidth),
                                      static_cast<GifPixelType>(frame.colour));
        for (int y = 0; y < frameHeight; ++y) {
            EGifPutLine(gif, row.data(), frameWidth);
        }
    }
    // Closing writes the GIF trailer into `bytes` before it is returned.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

}  // namespace riri::testing
