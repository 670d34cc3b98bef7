#include "platform/graphics/gif_decoder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace platform::graphics {
namespace {

// Limits that keep a hostile file from exhausting memory.
constexpr long kMaxCanvasSide = Image::kLargestDecodedSide;
constexpr long long kMaxTotalBytes = 512LL * 1024 * 1024;

struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

int readGif(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    if (length <= 0) {
        return 0;
    }
    const std::size_t wanted = static_cast<std::size_t>(length);
    const std::size_t available = reader->bytes.size() - reader->offset;
    const std::size_t n = std::min(wanted, available);
    std::memcpy(buffer, reader->bytes.data() + reader->offset, n);
    reader->offset += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

/// Unpremultiplied RGBA canvas -> ARGB32 image.
std::optional<Image> toImage(const std::vector<std::uint8_t>& rgba, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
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

}  // namespace

bool GifDecoder::isGif(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' &&
           bytes[3] == '8' && (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a';
}

std::optional<std::vector<GifFrame>> GifDecoder::decode(std::span<const std::uint8_t> bytes) {
    if (!isGif(bytes)) {
        return std::nullopt;
    }
    Reader reader{bytes, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readGif, &error));
    if (!gif) {
        return std::nullopt;
    }
    // The screen's size is known once the file is open: refused before any frame is read.
    const long width = gif->SWidth;
    const long height = gif->SHeight;
    if (width <= 0 || height <= 0 || width > kMaxCanvasSide || height > kMaxCanvasSide) {
        return std::nullopt;
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        return std::nullopt;
    }
    const long long frameBytes = static_cast<long long>(width) * height * 4;
    if (frameBytes * std::max(1, gif->ImageCount) > kMaxTotalBytes) {
        return std::nullopt;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(frameBytes), 0);
    std::vector<GifFrame> frames;
    for (int index = 0; index < gif->ImageCount; ++index) {
        const SavedImage& saved = gif->SavedImages[index];
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif.get(), index, &gcb);

        const ColorMapObject* map =
            saved.ImageDesc.ColorMap != nullptr ? saved.ImageDesc.ColorMap : gif->SColorMap;
        const std::vector<std::uint8_t> before =
            gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<std::uint8_t>();

        const int left = saved.ImageDesc.Left;
        const int top = saved.ImageDesc.Top;
        const int fw = saved.ImageDesc.Width;
        const int fh = saved.ImageDesc.Height;
        if (map != nullptr && saved.RasterBits != nullptr) {
            for (int y = 0; y < fh; ++y) {
                const int cy = top + y;
                if (cy < 0 || cy >= h) {
                    continue;
                }
                for (int x = 0; x < fw; ++x) {
                    const int cx = left + x;
                    if (cx < 0 || cx >= w) {
                        continue;
                    }
                    const int colorIndex =
                        saved
                            .RasterBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(fw) +
                                        static_cast<std::size_t>(x)];
                    if (colorIndex == gcb.TransparentColor || colorIndex >= map->ColorCount) {
                        continue;
                    }
                    const GifColorType& c = map->Colors[colorIndex];
                    const std::size_t i =
                        (static_cast<std::size_t>(cy) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(cx)) *
                        4;
                    canvas[i] = c.Red;
                    canvas[i + 1] = c.Green;
                    canvas[i + 2] = c.Blue;
                    canvas[i + 3] = 255;
                }
            }
        }
        auto image = toImage(canvas, w, h);
        if (!image) {
            return std::nullopt;
        }
        frames.push_back({*image, gcb.DelayTime / 100.0});

        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, top); y < std::min(h, top + fh); ++y) {
                for (int x = std::max(0, left); x < std::min(w, left + fw); ++x) {
                    const std::size_t i =
                        (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(x)) *
                        4;
                    std::fill_n(canvas.begin() + static_cast<std::ptrdiff_t>(i), 4, 0);
                }
            }
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    return frames;
}

}  // namespace platform::graphics
