#include "platform/graphics/image_source.hpp"

#include "platform/graphics/gif_decoder.hpp"

namespace platform::graphics {

std::optional<ImageSource> ImageSource::create(std::span<const std::uint8_t> bytes) {
    if (GifDecoder::isGif(bytes)) {
        auto decoded = GifDecoder::decode(bytes);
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
            gif.delayTime = frame.delay < 0.011 ? 0.1 : frame.delay;
            properties.gif = gif;
            frames.push_back({std::move(frame.image), properties});
        }
        return ImageSource("gif", std::move(frames));
    }
    auto image = Image::fromData(bytes);
    if (!image) {
        return std::nullopt;
    }
    ImageFrameProperties properties;
    properties.pixelWidth = image->pixelWidth();
    properties.pixelHeight = image->pixelHeight();
    return ImageSource("png", {Frame{image, properties}});
}

std::optional<ImageSource> ImageSource::create(std::string_view bytes) {
    return create(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<Image> ImageSource::imageAt(std::size_t index) const {
    return index < frames_.size() ? frames_[index].image : std::nullopt;
}

std::optional<ImageFrameProperties> ImageSource::propertiesAt(std::size_t index) const {
    return index < frames_.size() ? frames_[index].properties : std::nullopt;
}

}  // namespace platform::graphics
