/*
 * Builds looping frame lists, either from encoded image bytes or from a graphics::Image, and maps
 * elapsed time to the frame on show. Both fromData and fromImage build a Frame vector and pass it
 * to the private constructor, which totals the delays into one loop's duration. frameIndexAt then
 * walks those same delays.
 */
#include "platform/components/animated_image.hpp"

#include <cmath>

#include "platform/graphics/image_source.hpp"

namespace platform::components {

// The loop length is the sum of the frame delays, so a single frame with delay 0 gives duration 0,
// which frameIndexAt treats as not moving.
AnimatedImage::AnimatedImage(std::vector<Frame> frames) : frames_(std::move(frames)) {
    for (const auto& frame : frames_) {
        duration_ += frame.delay;
    }
}

std::optional<AnimatedImage> AnimatedImage::fromData(std::span<const std::uint8_t> bytes) {
    auto source = graphics::ImageSource::create(bytes);
    if (!source) {
        return std::nullopt;
    }
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < source->count(); ++i) {
        auto image = source->imageAt(i);
        // Frames the source cannot decode are skipped, so the result may hold fewer frames than
        // count().
        if (!image) {
            continue;
        }
        double delay = 0;
        // Only a source with several frames gets delays; a lone frame keeps 0. Missing GIF
        // properties or a missing delay fall back to 0.1 s.
        if (source->count() > 1) {
            auto properties = source->propertiesAt(i);
            delay = properties && properties->gif ? properties->gif->delayTime.value_or(0.1) : 0.1;
        }
        frames.push_back(Frame{*image, delay});
    }
    if (frames.empty()) {
        return std::nullopt;
    }
    return AnimatedImage(std::move(frames));
}

// Views the string's characters as bytes in place, without copying them.
std::optional<AnimatedImage> AnimatedImage::fromData(std::string_view bytes) {
    return fromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<AnimatedImage> AnimatedImage::fromImage(const graphics::Image& image) {
    if (!image.isAnimated()) {
        return image.isEmpty() ? std::nullopt
                               : std::optional<AnimatedImage>(AnimatedImage({Frame{image, 0}}));
    }
    const auto& images = image.frames();
    if (images.empty()) {
        return std::nullopt;
    }
    // Each frame gets an equal share of the animation: 1.2 s over 4 frames gives 0.3 s each.
    const double each = image.duration() / static_cast<double>(images.size());
    std::vector<Frame> frames;
    frames.reserve(images.size());
    for (const auto& frame : images) {
        frames.push_back(Frame{frame, each});
    }
    return AnimatedImage(std::move(frames));
}

std::size_t AnimatedImage::frameIndexAt(double elapsed) const {
    // The negated comparisons also catch NaN, so a zero, negative or NaN duration or elapsed time,
    // or an infinite elapsed time, shows the first frame.
    if (!(duration_ > 0) || !(elapsed > 0) || !std::isfinite(elapsed)) {
        return 0;
    }
    // With delays 0.1, 0.2 and 0.3 (duration 0.6) and elapsed 1.45, t is 0.25. That is not below
    // 0.1, so t becomes 0.15, which is below 0.2, giving index 1.
    double t = std::fmod(elapsed, duration_);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        if (t < frames_[i].delay) {
            return i;
        }
        t -= frames_[i].delay;
    }
    // Reached only when rounding leaves t at or past the last delay.
    return frames_.size() - 1;
}

}  // namespace platform::components
