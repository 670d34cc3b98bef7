/*
 * Implements the annotation view's setters and drawing. Each setter that changes what the map
 * shows calls drawnStateChanged(), which bumps the change count the view shares with its map. The
 * root layer is made on first request, and describe() adds the map fields to the base view's
 * description.
 */
#include "platform/map/annotation_view.hpp"

#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation,
                               std::optional<std::string> reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {}

AnnotationView::~AnnotationView() = default;

// rootLayer_ is mutable, so even a const caller makes the layer on first call and every later
// caller gets that same layer; hasLayers() asks without making it.
const std::shared_ptr<graphics::AnimationLayer>& AnnotationView::rootLayer() const {
    if (!rootLayer_) {
        rootLayer_ = graphics::AnimationLayer::make();
    }
    return rootLayer_;
}

bool AnnotationView::hasLayers() const {
    return rootLayer_ && !rootLayer_->sublayers().empty();
}

void AnnotationView::setAnnotation(std::shared_ptr<Annotation> annotation) {
    annotation_ = std::move(annotation);
    drawnStateChanged();
}

// Keeps the old centre: a 20 by 10 image on a view centred at (100, 50) gives the frame (90, 45,
// 20, 10). With no image the size is zero and the frame shrinks to the centre point.
void AnnotationView::setImage(std::optional<graphics::Image> image) {
    image_ = std::move(image);
    invalidateMarkerImage();
    const graphics::Point middle = center();
    const graphics::Size size = image_ ? image_->size() : graphics::Size{};
    setFrame({middle.x - size.width / 2, middle.y - size.height / 2, size.width, size.height});
}

void AnnotationView::setSelected(bool selected, bool) {
    selected_ = selected;
    drawnStateChanged();
}

// Returns early without making the root layer when it has no sublayers.
void AnnotationView::drawLayers(graphics::GraphicsContext& context, core::Date time) const {
    if (!hasLayers()) {
        return;
    }
    for (const auto& sublayer : rootLayer_->sublayers()) {
        sublayer->draw(context, time);
    }
}

// Optional fields are written only when set, and the image only when it has a name.
void AnnotationView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    if (reuseIdentifier_) {
        out.set("reuseIdentifier", *reuseIdentifier_);
    }
    out.set("zPriority", static_cast<double>(zPriority_));
    if (clusteringIdentifier_) {
        out.set("clusteringIdentifier", *clusteringIdentifier_);
    }
    if (image_ && image_->name()) {
        out.set("image", *image_->name());
    }
    out.set("selected", selected_);
}

}  // namespace platform::map
