/*
 * Builds the balloon marker's picture: a shared badge from markerBadge for the tint, the glyph
 * tint, the text and the image, with the annotation's title drawn under it when the title is
 * shown. markerImage keeps the picture in cachedMarker_ and draws it again only when a setter has
 * invalidated it or the title read from the annotation differs from drawnTitle_. writtenNameBox
 * calls markerImage first, so drawnTitle_ is current before the box is measured.
 */
#include "platform/map/marker_annotation_view.hpp"

#include <algorithm>

#include "platform/graphics/image_context.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/map/marker_badge.hpp"

namespace platform::map {

namespace {

/// The badge with the title written under it, in a picture centred on the badge (the map
/// centres a marker's picture on its place), the text ringed in white to read over any map.
std::optional<graphics::Image> badgeWithTitle(const graphics::Image& badge,
                                              const std::string& title) {
    // 11-point semibold, the same font marker_badge.cpp uses for glyph text.
    const graphics::Font font = graphics::Font::systemFont(11, graphics::FontWeight::semibold);
    graphics::TextLayoutOptions options;
    options.font = font;
    const graphics::Size text =
        graphics::TextLayout::measure(graphics::AttributedString(title), options);
    const graphics::Size side = badge.size();
    // The text gets 2 points of margin beside it, and the badge's width wins when it is wider. The
    // height adds the text line plus 1 point twice: once below the badge and once as an equal
    // strip above it, so the badge stays centred. Example: a 30-point badge and a 60×14 title give
    // a 64×60 picture with the badge's top at 15.
    const double width = std::max(side.width, text.width + 4);
    const double height = side.height + 2 * (text.height + 1);
    return graphics::ImageContext::render(
        {width, height}, false, 0, [&](graphics::GraphicsContext& context) {
            const double top = (height - side.height) / 2;
            context.drawImage(badge, {(width - side.width) / 2, top, side.width, side.height});
            // The title line starts 1 point below the badge.
            const graphics::Rect line(0, top + side.height + 1, width, text.height);
            // Nine light white copies, offset by up to a point in each direction (the centre one
            // included), form the halo. The dark title is drawn last, on top of them.
            for (const double dx : {-1.0, 0.0, 1.0}) {
                for (const double dy : {-1.0, 0.0, 1.0}) {
                    context.drawText(title, line.offsetBy(dx, dy), font,
                                     graphics::Color::white(1, 0.9),
                                     graphics::TextAlignment::center);
                }
            }
            context.drawText(title, line, font, graphics::Color(0.13, 0.13, 0.15, 1),
                             graphics::TextAlignment::center);
        });
}

}  // namespace

MarkerAnnotationView::MarkerAnnotationView(std::shared_ptr<Annotation> annotation,
                                           std::optional<std::string> reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    // The frame starts at the bare badge's size; a picture with a title is larger than this frame.
    setFrame({0, 0, kBadgeSize, kBadgeSize});
    setWritesNames(true);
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

// Unlike the other setters, this one invalidates the picture even when the value is the same.
void MarkerAnnotationView::setGlyphImage(std::optional<graphics::Image> image) {
    glyphImage_ = std::move(image);
    invalidateMarkerImage();
}

const std::optional<graphics::Image>& MarkerAnnotationView::markerImage() {
    std::optional<std::string> title;
    // Hidden visibility gives no title, while adaptive and visible both write it. An empty title
    // counts as none, so it adds no blank strip.
    if (titleVisibility_ != FeatureVisibility::hidden && annotation()) {
        title = annotation()->title();
        if (title && title->empty()) {
            title.reset();
        }
    }
    // A reused view shows another annotation: its title is read each time.
    if (!cachedMarker_ || title != drawnTitle_) {
        // If the badge cannot be drawn, the kept picture is empty while drawnTitle_ still records
        // the title, so the next call draws again only because cachedMarker_ is empty.
        cachedMarker_ =
            markerBadge({markerTint_.value_or(graphics::Color::systemRed()),
                         glyphTint_.value_or(graphics::Color::white()), glyphText_, glyphImage_},
                        kBadgeSize);
        if (cachedMarker_ && title) {
            // If the titled picture cannot be rendered, the kept picture becomes empty rather than
            // falling back to the bare badge.
            cachedMarker_ = badgeWithTitle(*cachedMarker_, *title);
        }
        drawnTitle_ = std::move(title);
    }
    return cachedMarker_;
}

std::optional<graphics::Rect> MarkerAnnotationView::writtenNameBox() {
    const auto& picture = markerImage();
    if (!picture || !drawnTitle_) {
        return std::nullopt;
    }
    // The picture is centred on the badge, with room above it as high as the title below.
    const graphics::Size size = picture->size();
    // For the 64×60 picture above, the picture spans y −30 to +30 about the place. The box starts
    // at x −32, y −15, is 64 wide and 45 high, and so runs from the badge's top to the picture's
    // bottom.
    return graphics::Rect(-size.width / 2, -kBadgeSize / 2, size.width,
                          (size.height + kBadgeSize) / 2);
}

void MarkerAnnotationView::describe(ui::ViewDescription& out) const {
    AnnotationView::describe(out);
    // Only the properties that are set are written, after the base view's description.
    if (glyphText_) {
        out.set("glyphText", *glyphText_);
    }
    if (markerTint_) {
        out.set("markerTintColor", *markerTint_);
    }
}

}  // namespace platform::map
