/*
 * Decodes GIF bytes through giflib into a list of fully composed frames, each one a copy of the
 * whole screen as it shows after that frame. Reader and readGif feed giflib from an in-memory
 * span. decode walks the record stream, where a graphic control extension sets the transparency,
 * delay and disposal for the next image only. Each image is drawn row by row onto one shared RGBA
 * Canvas, which is converted to a premultiplied cairo image; then the frame's disposal clears its
 * rectangle or restores the copy taken before it. Limits are checked on the screen and on each
 * frame before any of its pixels are decoded.
 */
#include "platform/graphics/gif_decoder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::graphics {
namespace {

// The in-memory source that giflib reads from; offset counts bytes already handed out and never
// passes bytes.size().
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// giflib's read callback copies up to length bytes from the Reader and returns how many it copied,
// so a short or zero count at the end of the span tells giflib the data ran out.
int readGif(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    if (length <= 0) {
        return 0;
    }
    const std::size_t wanted = static_cast<std::size_t>(length);
    // Each call adds at most the bytes still available to offset, so offset never exceeds size and
    // this subtraction cannot wrap.
    const std::size_t available = reader->bytes.size() - reader->offset;
    const std::size_t n = std::min(wanted, available);
    std::memcpy(buffer, reader->bytes.data() + reader->offset, n);
    reader->offset += n;
    return static_cast<int>(n);
}

// Deleter for the unique_ptr in decode; DGifCloseFile frees the GifFileType, and its error code is
// dropped.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

/// Unpremultiplied RGBA canvas -> ARGB32 image.
std::optional<Image> toImage(const std::vector<std::uint8_t>& rgba, int width, int height) {
    // Premultiplies each pixel into cairo's native ARGB32 word with integer division; for example,
    // red 200 at alpha 128 becomes 200*128/255 = 100. Returns none if cairo cannot create the
    // surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // cairo requires a flush before the pixels are written directly and a mark_dirty afterwards
    // when an image surface's data is accessed directly.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are addressed through cairo's stride, which may be wider than width*4, while the source
    // rows are tightly packed.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  4;
            const std::uint32_t a = rgba[i + 3];
            const std::uint32_t r = rgba[i] * a / 255;
            const std::uint32_t g = rgba[i + 1] * a / 255;
            const std::uint32_t b = rgba[i + 2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return Image::fromSurface(surface, 1.0);
}

/// The screen of a GIF as its frames are laid over it: unpremultiplied RGBA.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Byte offset of pixel (x, y), at four bytes per pixel; for example, with width 10, (3, 2)
    // gives (2*10+3)*4 = 92. Callers keep x and y inside the canvas.
    std::size_t at(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               4;
    }
};

/// Lays one row of the frame just described over the canvas; what falls outside is dropped.
void drawRow(Canvas& canvas, const GifImageDesc& desc, const ColorMapObject* map, int transparent,
             int y, const std::vector<GifPixelType>& row) {
    // Frame rows are placed at the frame's Top and Left offset on the screen; rows and columns
    // that land off the canvas are skipped one by one.
    const int cy = desc.Top + y;
    if (map == nullptr || cy < 0 || cy >= canvas.height) {
        return;
    }
    for (int x = 0; x < desc.Width; ++x) {
        const int cx = desc.Left + x;
        const int colorIndex = row[static_cast<std::size_t>(x)];
        // Transparent pixels leave the canvas beneath untouched, so earlier frames show through. A
        // negative transparent value matches no index, because row holds unsigned pixel values.
        if (cx < 0 || cx >= canvas.width || colorIndex == transparent ||
            colorIndex >= map->ColorCount) {
            continue;
        }
        const GifColorType& c = map->Colors[colorIndex];
        const std::size_t i = canvas.at(cx, cy);
        canvas.rgba[i] = c.Red;
        canvas.rgba[i + 1] = c.Green;
        canvas.rgba[i + 2] = c.Blue;
        // GIF colours carry no alpha, so every drawn pixel is opaque; only pixels that were never
        // drawn or were disposed stay transparent.
        canvas.rgba[i + 3] = 255;
    }
}

/// Decodes the frame just described row by row onto the canvas, in the file's order (four
/// passes when interlaced): only one row of it is held at a time.
bool drawFrame(GifFileType* gif, Canvas& canvas, int transparent) {
    const GifImageDesc& desc = gif->Image;
    // A local colour table takes precedence over the global one. With neither, drawRow draws
    // nothing, but the rows are still read.
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    // One row buffer is reused for every line, so memory per frame grows with its width, not its
    // area.
    std::vector<GifPixelType> row(static_cast<std::size_t>(desc.Width));
    auto readRow = [&](int y) {
        if (DGifGetLine(gif, row.data(), desc.Width) != GIF_OK) {
            return false;
        }
        drawRow(canvas, desc, map, transparent, y, row);
        return true;
    };
    if (desc.Interlace) {
        // Pass 0 takes rows 0, 8, 16 and so on, pass 1 rows 4, 12 and on, pass 2 rows 2, 6, 10 and
        // on, and pass 3 the odd rows. For example, height 5 reads rows 0, 4, 2, 1 and 3 in that
        // order, and each is stored at its own y.
        static constexpr int kFirstRow[4] = {0, 4, 2, 1};
        static constexpr int kRowStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = kFirstRow[pass]; y < desc.Height; y += kRowStep[pass]) {
                if (!readRow(y)) {
                    return false;
                }
            }
        }
        return true;
    }
    for (int y = 0; y < desc.Height; ++y) {
        if (!readRow(y)) {
            return false;
        }
    }
    return true;
}

/// Reads past the pixels of a frame without any: nothing of it is drawn.
bool skipFrameData(GifFileType* gif) {
    // The code blocks must still be consumed so that the next DGifGetRecordType starts at the
    // following record; the loop ends when giflib returns a null block.
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) {
        return false;
    }
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) != GIF_OK) {
            return false;
        }
    }
    return true;
}

// Disposal to background clears the frame's rectangle, clamped to the canvas, to fully transparent
// zeros rather than to the file's background colour.
void dispose(Canvas& canvas, const GifImageDesc& desc) {
    for (int y = std::max(0, desc.Top); y < std::min(canvas.height, desc.Top + desc.Height); ++y) {
        for (int x = std::max(0, desc.Left); x < std::min(canvas.width, desc.Left + desc.Width);
             ++x) {
            std::fill_n(canvas.rgba.begin() + static_cast<std::ptrdiff_t>(canvas.at(x, y)), 4, 0);
        }
    }
}

/// The control block of the next frame, from a graphic control extension; other extensions
/// are read past.
bool readExtension(GifFileType* gif, GraphicsControlBlock& gcb) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
        return false;
    }
    // block[0] is the sub-block's length byte; a graphic control block needs its four data bytes,
    // which DGifExtensionToGCB reads from block + 1. A shorter block leaves gcb as it was.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        DGifExtensionToGCB(4, block + 1, &gcb);
    }
    // The remaining sub-blocks of every extension kind are read past until giflib returns null.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
            return false;
        }
    }
    return true;
}

// The control used when no graphic control extension precedes an image: no disposal, no delay and
// no transparent index. decode resets gcb to this after each frame, so one extension governs only
// the next image.
GraphicsControlBlock noControl() {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.DelayTime = 0;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    return gcb;
}

}  // namespace

// Checks only the six-byte signature, GIF87a or GIF89a, without reading further.
bool GifDecoder::isGif(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' &&
           bytes[3] == '8' && (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a';
}

std::optional<std::vector<GifFrame>> GifDecoder::decode(std::span<const std::uint8_t> bytes,
                                                        const ImageLimits& limits,
                                                        std::size_t mostFrames) {
    if (!isGif(bytes)) {
        return std::nullopt;
    }
    Reader reader{bytes, 0};
    int error = 0;
    // giflib reads through readGif with reader as its UserData; reader is declared first, so it is
    // destroyed only after the unique_ptr has closed the file.
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readGif, &error));
    if (!gif) {
        return std::nullopt;
    }
    // The screen's size is known once the file is open: refused before any frame is read.
    if (!limits.admits(gif->SWidth, gif->SHeight)) {
        return std::nullopt;
    }
    // The canvas has the logical screen size, starts fully transparent and is reused across all
    // frames.
    Canvas canvas{gif->SWidth, gif->SHeight, {}};
    // Computed in 64 bits so the product of two int sizes cannot overflow int.
    const std::int64_t screenPixels = std::int64_t{canvas.width} * canvas.height;
    canvas.rgba.assign(static_cast<std::size_t>(screenPixels) * 4, 0);
    std::vector<GifFrame> frames;
    GraphicsControlBlock gcb = noControl();
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) {
            return std::nullopt;
        }
        // The trailer ends decoding with whatever frames were collected, which may be none.
        if (record == TERMINATE_RECORD_TYPE) {
            return frames;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif.get(), gcb)) {
                return std::nullopt;
            }
            // Extensions only update gcb; the loop goes on to the image they describe.
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            return std::nullopt;
        }
        // Stops before reading the next image descriptor and returns the frames so far rather than
        // failing; with mostFrames 0, the result is an empty list as soon as the first image is
        // reached.
        if (frames.size() >= mostFrames) {
            return frames;
        }
        if (DGifGetImageDesc(gif.get()) != GIF_OK) {
            return std::nullopt;
        }
        // Each frame is held against the limits before any of its pixels is decoded: a frame
        // may be far larger than the screen it is drawn on, and every frame is kept whole.
        const GifImageDesc desc = gif->Image;
        // A frame with zero width or height skips the size check and has its data skipped, but it
        // still yields a frame showing the canvas unchanged.
        const bool empty = desc.Width <= 0 || desc.Height <= 0;
        // The animation budget counts each frame as a whole screen, since each kept frame is a
        // full canvas image. For example, a 100x100 screen with 3 frames kept needs 4*10000 =
        // 40000 within mostAnimationPixels.
        if ((!empty && !limits.admits(desc.Width, desc.Height)) ||
            static_cast<std::int64_t>(frames.size() + 1) * screenPixels >
                limits.mostAnimationPixels) {
            return std::nullopt;
        }
        // The canvas is copied only for restore-to-previous, so the other disposal modes pay for
        // no copy.
        const std::vector<std::uint8_t> before =
            gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas.rgba : std::vector<std::uint8_t>();
        if (!(empty ? skipFrameData(gif.get())
                    : drawFrame(gif.get(), canvas, gcb.TransparentColor))) {
            return std::nullopt;
        }
        auto image = toImage(canvas.rgba, canvas.width, canvas.height);
        if (!image) {
            return std::nullopt;
        }
        // The file gives the delay in hundredths of a second; for example, 7 becomes 0.07 seconds.
        frames.push_back({*image, gcb.DelayTime / 100.0});
        // Disposal happens after the frame's image is taken, so it only affects what later frames
        // are drawn over.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            dispose(canvas, desc);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas.rgba = before;
        }
        gcb = noControl();
    }
}

}  // namespace platform::graphics
