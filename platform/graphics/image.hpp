#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image_limits.hpp"

namespace platform::graphics {

/// How a view draws an image: as it is, or as a template filled with the tint colour.
enum class ImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };

/// An immutable bitmap (Cairo ARGB32, premultiplied) with a scale: its size in points is
/// its size in pixels divided by the scale. An animated image also lists its frames and
/// the total duration; it draws as its first frame. Copies share the pixels.
class Image {
  public:
    /// An image of the application's resources ("images/<name>.png", with "@2x"/"@3x"
    /// variants), else a country flag by its file name ("it" or "it.png"). None when
    /// neither exists, as the screens expect of a missing asset.
    static std::optional<Image> named(std::string_view name);
    /// Decodes PNG or GIF bytes (a GIF gives its first frame); none for anything else and for
    /// an image larger than `limits` allow, refused before any pixel is decoded.
    static std::optional<Image> fromData(std::span<const std::uint8_t> bytes, double scale = 1.0,
                                         const ImageLimits& limits = ImageLimits::picture());
    static std::optional<Image> fromData(std::string_view bytes, double scale = 1.0,
                                         const ImageLimits& limits = ImageLimits::picture());
    static std::optional<Image> fromFile(const std::filesystem::path& path, double scale = 1.0);
    /// Takes over one reference of an image surface; other formats are converted to ARGB32.
    /// None for a null or failed surface.
    static std::optional<Image> fromSurface(cairo_surface_t* surface, double scale = 1.0);
    /// An animated image of the frames shown for `duration` seconds in all. With no frames
    /// it is an empty image (size zero) that still reports the duration.
    static Image animated(std::vector<Image> frames, double duration);

    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    /// The pixels; null only for an animation without frames.
    cairo_surface_t* surface() const { return surface_.get(); }
    bool isEmpty() const { return surface_ == nullptr; }

    /// The frames of an animated image; empty for a still one.
    const std::vector<Image>& frames() const;
    bool isAnimated() const { return animated_; }
    double duration() const { return duration_; }

    ImageRenderingMode renderingMode() const { return renderingMode_; }
    Image withRenderingMode(ImageRenderingMode mode) const;

    /// The name it was loaded by (kept for dumps and tests).
    const std::optional<std::string>& name() const { return name_; }
    Image withName(std::string name) const;

    /// PNG bytes; empty for an empty image.
    std::vector<std::uint8_t> pngData() const;
    bool writePNG(const std::filesystem::path& path) const;

    /// Same pixels object (not a pixel comparison).
    friend bool operator==(const Image& a, const Image& b) { return a.surface_ == b.surface_; }

    /// Drops the cache of named images (tests that change the resources folder).
    static void clearNamedCache();
    /// Counts clearNamedCache() calls: a caller that keeps named images of its own (to look
    /// them up without the cache's lock, thousands of times) drops them when it moves.
    static std::uint64_t namedCacheGeneration();

  private:
    Image() = default;

    std::shared_ptr<cairo_surface_t> surface_;
    double scale_ = 1.0;
    /// Null for a still image, which is most of them.
    std::shared_ptr<const std::vector<Image>> frames_;
    bool animated_ = false;
    double duration_ = 0;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::automatic;
    std::optional<std::string> name_;
};

}  // namespace platform::graphics
