/*
 * Decodes image bytes into a list of frames, each an Image with its pixel size and, for a GIF, its
 * delays. GIF bytes are decoded whole by GifDecoder. Anything else goes through Image::fromData as
 * a single frame typed "png".
 */
#include "platform/graphics/image_source.hpp"

#include "platform/graphics/gif_decoder.hpp"

namespace platform::graphics {

std::optional<ImageSource> ImageSource::create(std::span<const std::uint8_t> bytes,
                                               const ImageLimits& limits) {
    if (GifDecoder::isGif(bytes)) {
        // No frame count is passed, unlike in Image::fromData, which asks for one frame.
        auto decoded = GifDecoder::decode(bytes, limits);
        // A GIF that fails to decode gives none and is not retried as another format.
        if (!decoded) {
            return std::nullopt;
        }
        std::vector<Frame> frames;
        for (auto& frame : *decoded) {
            ImageFrameProperties properties;
            properties.pixelWidth = frame.image.pixelWidth();
            properties.pixelHeight = frame.image.pixelHeight();
            GifFrameProperties gif;
            gif.unclampedDelayTime = frame.delay;
            // A delay under 0.011 s, such as 0 or 0.01, becomes 0.1 s, while 0.02 stays.
            // unclampedDelayTime keeps the value as read.
            gif.delayTime = frame.delay < 0.011 ? 0.1 : frame.delay;
            properties.gif = gif;
            frames.push_back({std::move(frame.image), properties});
        }
        return ImageSource("gif", std::move(frames));
    }
    auto image = Image::fromData(bytes, 1.0, limits);
    if (!image) {
        return std::nullopt;
    }
    ImageFrameProperties properties;
    properties.pixelWidth = image->pixelWidth();
    properties.pixelHeight = image->pixelHeight();
    return ImageSource("png", {Frame{image, properties}});
}

std::optional<ImageSource> ImageSource::create(std::string_view bytes, const ImageLimits& limits) {
    return create(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  limits);
}

std::optional<Image> ImageSource::imageAt(std::size_t index) const {
    // An index past the end gives none rather than throwing.
    return index < frames_.size() ? frames_[index].image : std::nullopt;
}

std::optional<ImageFrameProperties> ImageSource::propertiesAt(std::size_t index) const {
    return index < frames_.size() ? frames_[index].properties : std::nullopt;
}

}  // namespace platform::graphics
