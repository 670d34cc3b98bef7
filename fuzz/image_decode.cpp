// Feeds arbitrary bytes to the image readers: a picture, a map tile and every frame of an
// animation, each within its own limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/image.hpp"
#include "platform/graphics/image_source.hpp"

namespace graphics = platform::graphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto image = graphics::Image::fromData(bytes)) {
        (void)image->pixelWidth();
    }
    (void)graphics::Image::fromData(bytes, 2.0, graphics::ImageLimits::mapTile());
    if (const auto source = graphics::ImageSource::create(bytes)) {
        for (std::size_t i = 0; i < source->count(); ++i) {
            (void)source->propertiesAt(i);
        }
    }
    return 0;
}
