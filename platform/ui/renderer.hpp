#pragma once

#include <filesystem>
#include <optional>

#include <cairo.h>

#include "platform/graphics/image.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// Draws a view tree with Cairo and Pango: backgrounds, rounded corners, borders, layer
/// contents, each view's own drawing (labels, images, controls, bars, cells), subviews in
/// order, alpha and transforms. Hidden views are skipped. Lays the tree out first.
class Renderer {
  public:
    /// The view's bounds at `scale` pixels per point (0: the main screen's scale).
    static std::optional<graphics::Image> render(View& view, double scale = 0);
    static bool writePNG(View& view, const std::filesystem::path& path, double scale = 0);
    /// Draws again only `area` (device pixels) of `bitmap`, an ARGB32 bitmap that holds the
    /// view's last frame at `scale`; the rest keeps its pixels. For the parts of a frame
    /// that something in motion changed.
    static void redraw(View& view, cairo_surface_t* bitmap, double scale,
                       const graphics::Rect& area);
    /// Draws a view that is not in the tree (a bar item's custom view) with its bounds' origin
    /// at the context's current origin.
    static void drawDetached(graphics::GraphicsContext& context, View& view);

  private:
    /// Whether drawing the view paints every pixel of a bitmap of this size opaquely.
    static bool coversBitmap(View& view, double width, double height, double scale);
    static void drawView(class graphics::GraphicsContext& context, View& view, bool isRoot);
};

}  // namespace platform::ui
