#include "platform/map/marker_annotation_view.hpp"

#include "platform/graphics/font.hpp"
#include "platform/graphics/image_context.hpp"

namespace platform::map {

MarkerAnnotationView::MarkerAnnotationView(std::shared_ptr<Annotation> annotation,
                                           std::optional<std::string> reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setFrame({0, 0, kBadgeSize, kBadgeSize});
}

void MarkerAnnotationView::setGlyphText(std::optional<std::string> text) {
    glyphText_ = std::move(text);
    invalidateMarkerImage();
}

void MarkerAnnotationView::setMarkerTintColor(std::optional<graphics::Color> color) {
    markerTint_ = std::move(color);
    invalidateMarkerImage();
}

void MarkerAnnotationView::setGlyphTintColor(std::optional<graphics::Color> color) {
    glyphTint_ = std::move(color);
    invalidateMarkerImage();
}

void MarkerAnnotationView::setGlyphImage(std::optional<graphics::Image> image) {
    glyphImage_ = std::move(image);
    invalidateMarkerImage();
}

const std::optional<graphics::Image>& MarkerAnnotationView::markerImage() {
    if (cachedMarker_) {
        return cachedMarker_;
    }
    const graphics::Color tint = markerTint_.value_or(graphics::Color::systemRed());
    const graphics::Color glyph = glyphTint_.value_or(graphics::Color::white());
    const graphics::Rect badge(1, 1, kBadgeSize - 2, kBadgeSize - 2);
    cachedMarker_ = graphics::ImageContext::render(
        {kBadgeSize, kBadgeSize}, false, 0, [&](graphics::GraphicsContext& context) {
            context.setFillColor(tint);
            context.fillEllipse(badge);
            context.setStrokeColor(graphics::Color::white(1, 0.9));
            context.setLineWidth(1);
            context.strokeEllipse(badge);
            if (glyphImage_) {
                context.drawImageTinted(*glyphImage_, badge.insetBy(7, 7), glyph);
            } else if (glyphText_) {
                context.drawText(*glyphText_, badge.insetBy(2, 7),
                                 graphics::Font::systemFont(11, graphics::FontWeight::semibold),
                                 glyph, graphics::TextAlignment::center);
            }
        });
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
