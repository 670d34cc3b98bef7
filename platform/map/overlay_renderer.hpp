#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/map/overlay.hpp"

namespace platform::map {

/// How the map draws one overlay: a description that the map (and its renderer to PNG)
/// reads; it draws nothing by itself.
class OverlayRenderer {
  public:
    explicit OverlayRenderer(std::shared_ptr<Overlay> overlay) : overlay_(std::move(overlay)) {}
    virtual ~OverlayRenderer() = default;

    const std::shared_ptr<Overlay>& overlay() const { return overlay_; }
    /// Opacity of the whole drawing, 0...1.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }

  private:
    std::shared_ptr<Overlay> overlay_;
    double alpha_ = 1.0;
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

/// Stroke and fill of a shape. No colour means that part is not drawn.
class OverlayPathRenderer : public OverlayRenderer {
  public:
    using OverlayRenderer::OverlayRenderer;

    std::optional<graphics::Color> strokeColor;
    std::optional<graphics::Color> fillColor;
    /// In points, whatever the zoom; 0 draws the thinnest visible line.
    double lineWidth = 0;
    LineCap lineCap = LineCap::round;
    LineJoin lineJoin = LineJoin::round;
    /// Alternating dash and gap lengths in points; empty for a solid line.
    std::vector<double> lineDashPattern;
};

/// Draws a Polyline.
class PolylineRenderer : public OverlayPathRenderer {
  public:
    using OverlayPathRenderer::OverlayPathRenderer;
};

/// Draws a Polygon (holes left open).
class PolygonRenderer : public OverlayPathRenderer {
  public:
    using OverlayPathRenderer::OverlayPathRenderer;
};

/// Draws the tiles of a TileOverlay.
class TileOverlayRenderer : public OverlayRenderer {
  public:
    using OverlayRenderer::OverlayRenderer;
};

}  // namespace platform::map
