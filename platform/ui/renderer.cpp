#include "platform/ui/renderer.hpp"

#include <algorithm>

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/image_context.hpp"

namespace platform::ui {

std::optional<graphics::Image> Renderer::render(View& view, double scale) {
    view.layoutIfNeeded();
    const graphics::Rect b = view.bounds();
    graphics::ImageContext context(b.size, false, scale);
    if (!context.isValid()) {
        return std::nullopt;
    }
    drawView(context.context(), view, true);
    return context.image();
}

bool Renderer::writePNG(View& view, const std::filesystem::path& path, double scale) {
    auto image = render(view, scale);
    return image && image->writePNG(path);
}

void Renderer::drawDetached(graphics::GraphicsContext& context, View& view) {
    view.layoutIfNeeded();
    drawView(context, view, true);
}

void Renderer::drawView(graphics::GraphicsContext& context, View& view, bool isRoot) {
    if (view.isHidden() || view.alpha() <= 0.0) {
        return;
    }
    cairo_t* cr = context.cairo();
    const graphics::Rect frame = view.frame();
    const graphics::Rect bounds = view.bounds();
    const Layer& layer = view.layer();
    const graphics::UserInterfaceStyle previousStyle = context.style();
    context.setStyle(view.traitCollection().userInterfaceStyle);

    context.saveGState();
    if (!isRoot) {
        context.translate(frame.x(), frame.y());
    }
    const graphics::AffineTransform& t = view.transform();
    if (!t.isIdentity()) {
        const double cx = frame.width() / 2;
        const double cy = frame.height() / 2;
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        context.translate(cx, cy);
        cairo_transform(cr, &m);
        context.translate(-cx, -cy);
    }
    const bool grouped = view.alpha() < 1.0;
    if (grouped) {
        cairo_push_group(cr);
    }
    const graphics::Rect local(0, 0, bounds.width(), bounds.height());
    auto roundedPath = [&](const graphics::Rect& r) {
        context.beginPath();
        context.addRoundedRect(r, layer.cornerRadius);
    };
    if (view.backgroundColor()) {
        roundedPath(local);
        context.setFillColor(*view.backgroundColor());
        context.fillPath();
    }
    context.saveGState();
    if (view.clipsToBounds()) {
        roundedPath(local);
        context.clip();
    }
    if (layer.contents) {
        context.drawImage(*layer.contents, local);
    }
    context.translate(-bounds.x(), -bounds.y());
    context.saveGState();
    view.draw(context, bounds);
    context.restoreGState();
    std::vector<std::shared_ptr<View>> subviews;
    if (!view.drawsOwnSubviews()) {
        subviews = view.subviews();
    }
    std::stable_sort(subviews.begin(), subviews.end(), [](const auto& a, const auto& b) {
        return a->layer().zPosition < b->layer().zPosition;
    });
    for (const auto& sub : subviews) {
        drawView(context, *sub, false);
    }
    context.restoreGState();
    if (layer.borderWidth > 0) {
        const double w = layer.borderWidth;
        context.beginPath();
        context.addRoundedRect(local.insetBy(w / 2, w / 2),
                               std::max(0.0, layer.cornerRadius - w / 2));
        context.setStrokeColor(layer.borderColor.value_or(graphics::Color::black()));
        context.setLineWidth(w);
        context.strokePath();
    }
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    context.restoreGState();
    context.setStyle(previousStyle);
}

}  // namespace platform::ui
