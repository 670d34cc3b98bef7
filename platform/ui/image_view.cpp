/*
 * Implements a view that shows an image and by default ignores touches. Setting an image requests
 * a redraw. draw picks the highlighted image when highlighted, else the main image, else the first
 * animation image while animating. It places the chosen image with imageRect by content mode,
 * clips to the bounds and tints template images. Sizing reports the image's own size, and describe
 * adds the image's details to the view description.
 */
#include "platform/ui/image_view.hpp"

#include <algorithm>

#include "platform/graphics/graphics_context.hpp"

namespace platform::ui {

ImageView::ImageView() {
    // Both base constructors disable interaction, so touches pass to views beneath unless it is
    // enabled again.
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const graphics::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

// Delegating to the default constructor disables interaction here too; the frame is sized to the
// image, at origin 0,0, only when there is one.
ImageView::ImageView(std::optional<graphics::Image> image) : ImageView() {
    setImage(std::move(image));
    if (image_) {
        setFrame(graphics::Rect(0, 0, image_->size().width, image_->size().height));
    }
}

void ImageView::setImage(std::optional<graphics::Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

bool ImageView::isAnimating() const {
    return (animating_ && !animationImages_.empty()) ||
           (image_ && image_->isAnimated() && !image_->frames().empty());
}

graphics::Rect ImageView::imageRect(ContentMode mode, graphics::Size s, const graphics::Rect& b) {
    // A zero or negative dimension would divide by zero in the scaling modes, so the whole bounds
    // are returned.
    if (s.width <= 0 || s.height <= 0) {
        return b;
    }
    switch (mode) {
        case ContentMode::scaleAspectFit:
        case ContentMode::scaleAspectFill: {
            const double fx = b.width() / s.width;
            const double fy = b.height() / s.height;
            // Fit takes the smaller factor so the image lies wholly inside; fill takes the larger
            // so it covers. For a 200×100 image in 100×100 bounds, fx is 0.5 and fy is 1. Fit
            // gives 100×50 at y 25, and fill gives 200×100 at x -50.
            const double f =
                mode == ContentMode::scaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
            const double w = s.width * f;
            const double h = s.height * f;
            return graphics::Rect(b.midX() - w / 2, b.midY() - h / 2, w, h);
        }
        // The non-scaling modes keep the image's own size and may overhang the bounds; draw's clip
        // trims the overhang.
        case ContentMode::center:
            return graphics::Rect(b.midX() - s.width / 2, b.midY() - s.height / 2, s.width,
                                  s.height);
        case ContentMode::top:
            return graphics::Rect(b.midX() - s.width / 2, b.minY(), s.width, s.height);
        case ContentMode::bottom:
            return graphics::Rect(b.midX() - s.width / 2, b.maxY() - s.height, s.width, s.height);
        case ContentMode::left:
            return graphics::Rect(b.minX(), b.midY() - s.height / 2, s.width, s.height);
        case ContentMode::right:
            return graphics::Rect(b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height);
        case ContentMode::topLeft:
            return graphics::Rect(b.minX(), b.minY(), s.width, s.height);
        case ContentMode::topRight:
            return graphics::Rect(b.maxX() - s.width, b.minY(), s.width, s.height);
        case ContentMode::bottomLeft:
            return graphics::Rect(b.minX(), b.maxY() - s.height, s.width, s.height);
        case ContentMode::bottomRight:
            return graphics::Rect(b.maxX() - s.width, b.maxY() - s.height, s.width, s.height);
        case ContentMode::scaleToFill:
        case ContentMode::redraw:
            return b;
    }
    // Reached only for a value outside the enum.
    return b;
}

graphics::Size ImageView::intrinsicContentSize() const {
    if (image_) {
        return image_->size();
    }
    // Both dimensions are -1 without an image, distinct from any real size of 0 or more.
    return {-1, -1};
}

graphics::Size ImageView::sizeThatFits(graphics::Size size) const {
    // When there is an image the proposed size is ignored; without one the proposal is echoed
    // back.
    return image_ ? image_->size() : size;
}

void ImageView::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    std::optional<graphics::Image> shown =
        highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    // An animation's first frame is shown only when no still image is chosen.
    if (!shown && animating_ && !animationImages_.empty()) {
        shown = animationImages_.front();
    }
    if (!shown || shown->isEmpty()) {
        return;
    }
    const graphics::Rect target = imageRect(contentMode(), shown->size(), bounds());
    // Saving and restoring around the clip keeps it from affecting later drawing.
    context.saveGState();
    context.clipToRect(bounds());
    if (shown->renderingMode() == graphics::ImageRenderingMode::alwaysTemplate) {
        context.drawImageTinted(*shown, target, tintColor());
    } else {
        context.drawImage(*shown, target);
    }
    context.restoreGState();
}

void ImageView::describe(ViewDescription& out) const {
    View::describe(out);
    if (image_) {
        ViewDescription image;
        // An unnamed image still gets a name entry, set to empty.
        image.set("name", image_->name().value_or(""));
        image.set("size", image_->size());
        image.set("scale", image_->scale());
        // Frame count and duration appear only for animated images, and the template entry only
        // when true.
        if (image_->isAnimated()) {
            image.set("frames", static_cast<int>(image_->frames().size()));
            image.set("duration", image_->duration());
        }
        if (image_->renderingMode() == graphics::ImageRenderingMode::alwaysTemplate) {
            image.set("template", true);
        }
        out.set("image", std::move(image));
    }
}

}  // namespace platform::ui
