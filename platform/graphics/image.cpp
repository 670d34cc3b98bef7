/*
 * Turns PNG and GIF bytes, files, named resources and Cairo surfaces into Image values that share
 * one reference-counted ARGB32 surface, and writes them back out as PNG. Every decode path ends in
 * fromSurface, which takes over the surface and converts other formats to ARGB32. Named images are
 * kept in a process-wide map guarded by one mutex and filled through loadNamed on first use.
 * clearNamedCache empties that map and bumps a generation counter, so callers holding their own
 * copies can notice. An animated image keeps its frames in a shared vector and carries the first
 * frame's pixels.
 */
#include "platform/graphics/image.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/graphics/gif_decoder.hpp"
#include "platform/graphics/png_structure.hpp"
#include "platform/graphics/resource_locator.hpp"

namespace platform::graphics {
namespace {

// Cursor over the bytes handed to Cairo's PNG reader; offset counts what readChunk has already
// copied out.
struct ReadState {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// Cairo read callback that copies exactly `length` bytes or fails, since a short read means a
// truncated PNG. The test subtracts rather than adds, so offset plus length cannot overflow, and
// offset never passes the size, so the subtraction cannot wrap.
cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* state = static_cast<ReadState*>(closure);
    if (state->bytes.size() - state->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, state->bytes.data() + state->offset, length);
    state->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Cairo write callback for pngData that appends each chunk to the vector passed as closure and
// never reports an error.
cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Opening at the end (ate) makes tellg the file size. The result is none for a missing file, a
// failed seek or a short read.
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    // Read at once into a buffer of the file's size: byte by byte through a growing vector,
    // the world's satellite picture (2 MB) took 20 ms.
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

// Function-local statics are built on first use, whatever order other statics are initialised in.
std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}
// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, Image, std::less<>>& namedCache() {
    static std::map<std::string, Image, std::less<>> cache;
    return cache;
}

std::optional<Image> loadNamed(std::string_view name) {
    std::string base(name);
    if (base.empty()) {
        return std::nullopt;
    }
    // "it.png" and "it" name the same image. The suffix is stripped only from a longer name, so
    // ".png" alone stays as it is.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) {
        base.resize(base.size() - 4);
    }
    // Resource images, best scale first.
    for (const auto& [suffix, scale] :
         {std::pair<const char*, double>{"@3x", 3.0}, {"@2x", 2.0}, {"", 1.0}}) {
        if (auto path = ResourceLocator::resource("images/" + base + suffix + ".png")) {
            if (auto image = Image::fromFile(*path, scale)) {
                return image;
            }
        }
    }
    // Country flags, by the file name that the flags package uses.
    if (base.find('/') == std::string::npos && base.find("..") == std::string::npos) {
        const auto flag = ResourceLocator::flagsDirectory() / (base + ".png");
        std::error_code error;
        // The error_code overload gives false for a missing or unreadable entry rather than
        // throwing.
        if (std::filesystem::is_regular_file(flag, error)) {
            // A flag that exists but fails to decode gives none, with no further fallback.
            return Image::fromFile(flag, 1.0);
        }
    }
    return std::nullopt;
}

/// An RGB24 surface as ARGB32 over the same pixels: the unused byte of each made opaque, and
/// the surface kept alive by the new one. A decoded opaque picture (the world's satellite
/// picture is 16 MB) is not copied, nor its copy's every page faulted in. Null when Cairo
/// refuses, both surfaces then destroyed.
cairo_surface_t* opaqueAsArgb(cairo_surface_t* opaque) {
    // Flushed before the pixels are touched, so pending Cairo drawing is in memory.
    cairo_surface_flush(opaque);
    unsigned char* data = cairo_image_surface_get_data(opaque);
    const int width = cairo_image_surface_get_width(opaque);
    const int height = cairo_image_surface_get_height(opaque);
    const int stride = cairo_image_surface_get_stride(opaque);
    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Sets the top byte of each native-endian word, which is alpha in ARGB32 and unused in
            // RGB24. Colour bytes under alpha 255 are already valid premultiplied values.
            row[x] |= 0xff000000U;
        }
    }
    // The new surface borrows the same memory and stride, so nothing is copied.
    cairo_surface_t* argb =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride);
    // Only its address matters, as the user-data key.
    static const cairo_user_data_key_t kPixelsOwner{};
    // The destroy callback drops the RGB24 surface's reference when the ARGB32 wrapper is
    // destroyed, so the shared pixels live exactly as long as the wrapper.
    if (cairo_surface_set_user_data(argb, &kPixelsOwner, opaque, [](void* owner) {
            cairo_surface_destroy(static_cast<cairo_surface_t*>(owner));
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(argb);
        cairo_surface_destroy(opaque);
        return nullptr;
    }
    return argb;
}

}  // namespace

std::optional<Image> Image::named(std::string_view name) {
    {
        // The lock covers only the lookup and later the insert, not the reading and decoding of
        // files.
        std::lock_guard lock(cacheMutex());
        if (auto it = namedCache().find(name); it != namedCache().end()) {
            return it->second;
        }
    }
    auto image = loadNamed(name);
    if (!image) {
        return std::nullopt;
    }
    // The image keeps the name as asked, for example "it.png", not the stripped base.
    Image result = image->withName(std::string(name));
    std::lock_guard lock(cacheMutex());
    // If another thread cached the same name meanwhile, this result replaces that entry.
    namedCache().insert_or_assign(std::string(name), result);
    return result;
}

namespace {

// Relaxed order is enough because only the counter's own value is read; no other data is published
// through it.
std::atomic<std::uint64_t> namedGeneration{0};

}  // namespace

void Image::clearNamedCache() {
    std::lock_guard lock(cacheMutex());
    namedCache().clear();
    namedGeneration.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Image::namedCacheGeneration() {
    return namedGeneration.load(std::memory_order_relaxed);
}

std::optional<Image> Image::fromData(std::span<const std::uint8_t> bytes, double scale,
                                     const ImageLimits& limits) {
    // pngSizeIsDecodable is consulted first; when it refuses, Cairo is never called.
    if (isPng(bytes)) {
        if (!pngSizeIsDecodable(bytes, limits)) {
            return std::nullopt;
        }
        // The state can live on the stack because Cairo's stream decode is synchronous.
        ReadState state{bytes, 0};
        // On bad data Cairo returns an error surface, which fromSurface destroys before giving
        // none.
        return fromSurface(cairo_image_surface_create_from_png_stream(readChunk, &state), scale);
    }
    if (GifDecoder::isGif(bytes)) {
        // Only the first frame is shown: the others are not decoded.
        auto frames = GifDecoder::decode(bytes, limits, 1);
        if (frames && !frames->empty()) {
            return frames->front().image;
        }
    }
    return std::nullopt;
}

std::optional<Image> Image::fromData(std::string_view bytes, double scale,
                                     const ImageLimits& limits) {
    return fromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                    scale, limits);
}

std::optional<Image> Image::fromFile(const std::filesystem::path& path, double scale) {
    auto bytes = readFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return fromData(std::span<const std::uint8_t>(*bytes), scale);
}

std::optional<Image> Image::fromSurface(cairo_surface_t* surface, double scale) {
    if (surface == nullptr) {
        return std::nullopt;
    }
    // Only image surfaces are accepted, as the pixel accessors used later need one. The surface is
    // destroyed because ownership was already taken.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // RGB24 is rewritten in place by opaqueAsArgb. Any other non-ARGB32 format, such as A8, is
    // painted onto a new ARGB32 surface.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) {
        surface = opaqueAsArgb(surface);
        if (surface == nullptr) {
            return std::nullopt;
        }
    } else if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        const int w = cairo_image_surface_get_width(surface);
        const int h = cairo_image_surface_get_height(surface);
        cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(converted);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // The original is released whether or not the conversion worked. A failed create leaves
        // converted in an error state, which the check below catches.
        cairo_surface_destroy(surface);
        surface = converted;
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return std::nullopt;
        }
    }
    cairo_surface_flush(surface);
    Image image;
    image.surface_ = std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
    // A zero, negative or NaN scale becomes 1.0, so size() never divides by zero.
    image.scale_ = scale > 0 ? scale : 1.0;
    return image;
}

Image Image::animated(std::vector<Image> frames, double duration) {
    Image image;
    if (!frames.empty()) {
        // The first frame's pixels and scale stand for the whole animation. With no frames,
        // surface_ stays null and the scale stays 1.0.
        image.surface_ = frames.front().surface_;
        image.scale_ = frames.front().scale_;
    }
    // Through a shared_ptr, copies of an animated image share one frame vector.
    image.frames_ = std::make_shared<const std::vector<Image>>(std::move(frames));
    image.animated_ = true;
    image.duration_ = duration;
    return image;
}

const std::vector<Image>& Image::frames() const {
    static const std::vector<Image> kNone;
    // kNone gives a still image an empty vector to return without allocating one per image.
    return frames_ ? *frames_ : kNone;
}

Size Image::size() const {
    // Points come from pixels; for example, 300 by 150 pixels at scale 3 is 100 by 50 points, and
    // an empty image is 0 by 0.
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}

int Image::pixelWidth() const {
    return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0;
}

int Image::pixelHeight() const {
    return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0;
}

Image Image::withRenderingMode(ImageRenderingMode mode) const {
    Image copy = *this;
    copy.renderingMode_ = mode;
    return copy;
}

Image Image::withName(std::string name) const {
    Image copy = *this;
    copy.name_ = std::move(name);
    return copy;
}

std::vector<std::uint8_t> Image::pngData() const {
    std::vector<std::uint8_t> out;
    if (surface_) {
        cairo_surface_write_to_png_stream(surface_.get(), writeChunk, &out);
    }
    return out;
}

bool Image::writePNG(const std::filesystem::path& path) const {
    if (!surface_) {
        return false;
    }
    // Returns false when there is no surface or Cairo reports any error.
    return cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform::graphics
