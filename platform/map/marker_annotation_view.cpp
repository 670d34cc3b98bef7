#include "platform/map/marker_annotation_view.hpp"

#include "platform/map/marker_badge.hpp"

namespace platform::map {

MarkerAnnotationView::MarkerAnnotationView(std::shared_ptr<Annotation> annotation,
                                           std::optional<std::string> reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setFrame({0, 0, kBadgeSize, kBadgeSize});
}

void MarkerAnnotationView::setGlyphText(std::optional<std::string> text) {
    // A reused view is usually given the look it had: its badge stays.
    if (text != glyphText_) {
        glyphText_ = std::move(text);
        invalidateMarkerImage();
    }
}

void MarkerAnnotationView::setMarkerTintColor(std::optional<graphics::Color> color) {
    if (color != markerTint_) {
        markerTint_ = std::move(color);
        invalidateMarkerImage();
    }
}

void MarkerAnnotationView::setGlyphTintColor(std::optional<graphics::Color> color) {
    if (color != glyphTint_) {
        glyphTint_ = std::move(color);
        invalidateMarkerImage();
    }
}

void MarkerAnnotationView::setGlyphImage(std::optional<graphics::Image> image) {
    glyphImage_ = std::move(image);
    invalidateMarkerImage();
}

const std::optional<graphics::Image>& MarkerAnnotationView::markerImage() {
    if (!cachedMarker_) {
        cachedMarker_ =
            markerBadge({markerTint_.value_or(graphics::Color::systemRed()),
                         glyphTint_.value_or(graphics::Color::white()), glyphText_, glyphImage_},
                        kBadgeSize);
    }
    return cachedMarker_;
}

void MarkerAnnotationView::describe(ui::ViewDescription& out) const {
    AnnotationView::describe(out);
    if (glyphText_) {
        out.set("glyphText", *glyphText_);
    }
    if (markerTint_) {
        out.set("markerTintColor", *markerTint_);
    }
}

}  // namespace platform::map
