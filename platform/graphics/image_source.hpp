#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/image.hpp"

namespace platform::graphics {

/// The "{GIF}" properties of a frame: the delay as written ("UnclampedDelayTime") and the
/// delay as players use it ("DelayTime": values under 0.011 s become 0.1 s).
struct GifFrameProperties {
    std::optional<double> delayTime;
    std::optional<double> unclampedDelayTime;
};

/// What the source knows about one frame.
struct ImageFrameProperties {
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::optional<GifFrameProperties> gif;
};

/// A decoded image file with its frames and their properties, to build animations from.
/// PNG gives one frame, GIF one per image of the file.
class ImageSource {
  public:
    struct Frame {
        std::optional<Image> image;
        std::optional<ImageFrameProperties> properties;
    };

    /// None when the bytes are no image this platform reads, or one larger than `limits`.
    static std::optional<ImageSource> create(std::span<const std::uint8_t> bytes,
                                             const ImageLimits& limits = ImageLimits::picture());
    static std::optional<ImageSource> create(std::string_view bytes,
                                             const ImageLimits& limits = ImageLimits::picture());
    /// A source of given frames (tests; decoders of other formats).
    ImageSource(std::string type, std::vector<Frame> frames)
        : type_(std::move(type)), frames_(std::move(frames)) {}

    /// "gif" or "png".
    const std::string& type() const { return type_; }
    std::size_t count() const { return frames_.size(); }
    std::optional<Image> imageAt(std::size_t index) const;
    std::optional<ImageFrameProperties> propertiesAt(std::size_t index) const;

  private:
    std::string type_;
    std::vector<Frame> frames_;
};

}  // namespace platform::graphics
