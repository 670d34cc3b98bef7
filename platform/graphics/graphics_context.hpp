#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/attributed_string.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/gradient.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform::graphics {

enum class BlendMode {
    normal,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
    clear,
    copy,
    sourceIn,
    sourceOut,
    sourceAtop,
    destinationOver,
    destinationIn,
    destinationOut,
    destinationAtop,
    xorMode
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

/// A 2-D drawing context on Cairo with the state model that drawing code of the screens
/// expects: fill and stroke colours, line width, global alpha, blend mode, a current path,
/// clipping (rectangles, paths and alpha masks) and save/restore of all of it.
///
/// User space has y downwards, as in views and image contexts. Two operations keep the
/// bitmap-context convention instead, so that code written for it works unchanged:
/// clipToMask() and drawImageFlipped() place an image's first row at the rectangle's
/// maximum y (so such code flips the context first to see the image upright).
class GraphicsContext {
  public:
    /// Draws through `cr` (one reference is taken).
    explicit GraphicsContext(cairo_t* cr, UserInterfaceStyle style = UserInterfaceStyle::light);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    /// The interface style named colours resolve with.
    UserInterfaceStyle style() const { return style_; }
    void setStyle(UserInterfaceStyle style) { style_ = style; }

    void saveGState();
    void restoreGState();

    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double radians);

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setLineDash(std::vector<double> dashes, double phase = 0);
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    /// Shadows are remembered for callers that read them back; they are not drawn.
    void setShadow(Size offset, double blur, std::optional<Color> color);

    // Path building.
    void beginPath();
    void moveTo(Point p);
    void addLineTo(Point p);
    void addCurveTo(Point control1, Point control2, Point end);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addEllipse(const Rect& rect);
    void addRoundedRect(const Rect& rect, double cornerRadius);
    void closePath();

    /// Fills (and clears) the current path.
    void fillPath(bool evenOdd = false);
    void strokePath();
    /// Intersects the clip with the current path (and clears it).
    void clip(bool evenOdd = false);
    void clipToRect(const Rect& rect);
    /// Intersects the clip with the image's alpha laid over `rect` (first row at max y).
    void clipToMask(const Rect& rect, const Image& mask);

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    /// Makes the rectangle transparent.
    void clearRect(const Rect& rect);

    /// Draws the image upright into `rect`, with the current alpha and blend mode.
    void drawImage(const Image& image, const Rect& rect);
    /// Draws with an extra alpha and blend mode for this call only.
    void drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha);
    /// Fills `rect` with the colour wherever the image is opaque (a template image), upright.
    void drawImageTinted(const Image& image, const Rect& rect, const Color& color);
    /// Draws the image with its first row at the rectangle's maximum y.
    void drawImageFlipped(const Image& image, const Rect& rect);

    void drawLinearGradient(const Gradient& gradient, Point start, Point end,
                            unsigned options = gradientDrawsNone);
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                            Point endCenter, double endRadius,
                            unsigned options = gradientDrawsNone);

    void drawText(const AttributedString& text, const Rect& rect, const TextLayoutOptions& options,
                  bool centreVertically = false);
    void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                  TextAlignment alignment = TextAlignment::natural);

    /// Size in pixels of the surface drawn on (0 when it is not an image surface).
    int targetPixelWidth() const;
    int targetPixelHeight() const;

  private:
    struct State;
    State& state();
    const State& state() const;
    void applyColor(const Color& color);
    void drawPlacedImage(const Image& image, const Rect& rect, bool flipped);
    /// Paints the gradient's stops through `pattern`, which it takes over.
    void paintGradient(cairo_pattern_t* pattern, const Gradient& gradient, unsigned options);
    /// Runs a drawing operation through the current alpha and mask.
    template <class Draw>
    void paint(Draw&& draw);

    cairo_t* cr_;
    UserInterfaceStyle style_;
    std::vector<std::unique_ptr<State>> states_;
};

}  // namespace platform::graphics
