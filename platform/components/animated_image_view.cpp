/*
 * Draws an AnimatedImage's current frame, chosen by the seconds elapsed on core::now() since
 * startAnimating. setAnimatedImage clears the start time and restarts it for a moving image. draw
 * picks the frame through currentFrameIndex and places it with ImageView's rectangle for the
 * content mode. describe reports the frame count, the current frame and the animation state.
 */
#include "platform/components/animated_image_view.hpp"

#include "platform/core/clock.hpp"
#include "platform/graphics/frame_motion.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::components {

AnimatedImageView::AnimatedImageView() {
    setContentMode(ui::ContentMode::scaleAspectFit);
}

AnimatedImageView::AnimatedImageView(const graphics::Rect& frame) : View(frame) {
    setContentMode(ui::ContentMode::scaleAspectFit);
}

void AnimatedImageView::setAnimatedImage(std::optional<AnimatedImage> image) {
    image_ = std::move(image);
    // Clearing the start first leaves a single-frame image, or none, not animating.
    start_.reset();
    if (image_ && image_->frames().size() > 1) {
        startAnimating();
    }
    setNeedsDisplay();
}

void AnimatedImageView::startAnimating() {
    // Without an image the start stays empty, so isAnimating() stays false.
    if (image_) {
        start_ = core::now();
    }
}

void AnimatedImageView::stopAnimating() {
    start_.reset();
}

std::size_t AnimatedImageView::currentFrameIndex() const {
    if (!image_ || !start_) {
        return 0;
    }
    // Started at 10.0 and read at 10.45 with delays 0.1 and 0.2, elapsed is 0.45. That wraps to
    // 0.15, which lands in frame 1.
    return image_->frameIndexAt(core::now().secondsSince(*start_));
}

graphics::Size AnimatedImageView::intrinsicContentSize() const {
    // -1 in both dimensions stands for no intrinsic size when there is no image.
    return image_ ? image_->size() : graphics::Size{-1, -1};
}

void AnimatedImageView::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    if (!image_) {
        return;
    }
    // The bounds are reported to FrameMotion only while a multi-frame image is animating.
    if (start_ && image_->frames().size() > 1) {
        graphics::FrameMotion::note(context, bounds());
    }
    const graphics::Image& frame = image_->frames()[currentFrameIndex()].image;
    context.drawImage(frame, ui::ImageView::imageRect(contentMode(), frame.size(), bounds()));
}

void AnimatedImageView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    if (image_) {
        out.set("frameCount", static_cast<int>(image_->frames().size()));
        // Read from the clock at the moment of describing, like draw.
        out.set("frameIndex", static_cast<int>(currentFrameIndex()));
        out.set("animationDuration", image_->duration());
    }
    out.set("animating", isAnimating());
}

}  // namespace platform::components
