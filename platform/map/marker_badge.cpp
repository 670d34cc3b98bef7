#include "platform/map/marker_badge.hpp"

#include <map>
#include <tuple>

#include "platform/graphics/font.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/graphics/trait_collection.hpp"

namespace platform::map {

namespace {

/// Distinct looks a map shows at once are few (a colour or two, counts up to "99+"); past
/// this many the kept badges are dropped and drawn again as needed.
constexpr std::size_t kKeptBadges = 512;

std::optional<graphics::Image> drawBadge(const MarkerBadgeLook& look, double side) {
    const graphics::Rect badge(1, 1, side - 2, side - 2);
    return graphics::ImageContext::render(
        {side, side}, false, 0, [&](graphics::GraphicsContext& context) {
            context.setFillColor(look.tint);
            context.fillEllipse(badge);
            context.setStrokeColor(graphics::Color::white(1, 0.9));
            context.setLineWidth(1);
            context.strokeEllipse(badge);
            if (look.glyphImage) {
                context.drawImageTinted(*look.glyphImage, badge.insetBy(7, 7), look.glyphTint);
            } else if (look.glyphText) {
                context.drawText(*look.glyphText, badge.insetBy(2, 7),
                                 graphics::Font::systemFont(11, graphics::FontWeight::semibold),
                                 look.glyphTint, graphics::TextAlignment::center);
            }
        });
}

}  // namespace

std::optional<graphics::Image> markerBadge(const MarkerBadgeLook& look, double side) {
    const auto style = graphics::TraitCollection::current().userInterfaceStyle;
    // The glyph image by its pixels' identity; the key holds the image, so that identity is
    // not handed to another image while the badge is kept.
    using Key = std::tuple<double, double, std::string, std::string, std::optional<std::string>,
                           cairo_surface_t*>;
    struct Kept {
        std::optional<graphics::Image> glyphImage;
        graphics::Image badge;
    };
    static std::map<Key, Kept> kept;
    const Key key{graphics::Screen::main().scale,
                  side,
                  look.tint.hexString(style),
                  look.glyphTint.hexString(style),
                  look.glyphText,
                  look.glyphImage ? look.glyphImage->surface() : nullptr};
    if (const auto found = kept.find(key); found != kept.end()) {
        return found->second.badge;
    }
    if (kept.size() >= kKeptBadges) {
        kept.clear();
    }
    auto badge = drawBadge(look, side);
    if (badge) {
        kept.emplace(key, Kept{look.glyphImage, *badge});
    }
    return badge;
}

}  // namespace platform::map
