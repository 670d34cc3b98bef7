#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font_weight.hpp"
#include "platform/graphics/gradient.hpp"
#include "platform/graphics/image.hpp"

namespace platform::widgetkit {

/// Unbounded, as a frame's maximum width that takes all the width offered.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, lastTextBaseline };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;

    static constexpr Alignment center() { return {}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::leading}; }
    static constexpr Alignment trailing() { return {HorizontalAlignment::trailing}; }
    friend constexpr bool operator==(const Alignment&, const Alignment&) = default;
};

/// Insets per edge, in points.
struct Insets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    static constexpr Insets all(double value) { return {value, value, value, value}; }
    friend constexpr bool operator==(const Insets&, const Insets&) = default;
};

/// A point of a view's frame in unit coordinates: (0, 0) top leading, (1, 1) bottom trailing.
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
};

/// A text's face: a named typeface, or the system font, at a size and weight.
struct FontSpec {
    std::optional<std::string> name;  ///< none: the system font
    double size = 17;
    graphics::FontWeight weight = graphics::FontWeight::regular;

    static FontSpec named(std::string name, double size) { return {std::move(name), size}; }
    static FontSpec system(double size,
                           graphics::FontWeight weight = graphics::FontWeight::regular) {
        return {std::nullopt, size, weight};
    }
};

/// How a resizable image fills its frame.
enum class ContentMode { stretch, fit, fill };

struct ViewNode;

/// A declarative view: a value describing what to show. Stacks, texts, images, colours and
/// gradients are combined and changed by modifiers, each of which makes a new view around
/// (or, for a text's or an image's own properties, instead of) the one it is called on;
/// nothing is laid out until the view is rendered.
class View {
  public:
    // Containers. Spacing none: the default spacing between children.
    static View vstack(std::vector<View> children,
                       HorizontalAlignment alignment = HorizontalAlignment::center,
                       std::optional<double> spacing = std::nullopt);
    static View hstack(std::vector<View> children,
                       VerticalAlignment alignment = VerticalAlignment::center,
                       std::optional<double> spacing = std::nullopt);
    /// Children on top of each other, the first at the back.
    static View zstack(std::vector<View> children, Alignment alignment = {});
    /// Takes the free space along its stack.
    static View spacer();

    // Leaves.
    static View text(std::string text);
    /// An image; `name` is what the dump shows (the asset's name). A missing image draws
    /// nothing and takes no space.
    static View image(std::optional<graphics::Image> image, std::string name);
    /// A system symbol drawn in the text colour at the font's size ("arrow.clockwise").
    static View symbol(std::string name);
    static View color(graphics::Color color);
    static View linearGradient(graphics::Gradient gradient, UnitPoint start, UnitPoint end);

    // Text properties (on a text: its own; on any other view: inherited by its texts).
    View font(FontSpec font) const;
    View foregroundColor(graphics::Color color) const;
    View lineLimit(int lines) const;
    View allowsTightening(bool allows = true) const;
    View monospacedDigit() const;

    // Image properties.
    View resizable() const;
    View aspectRatio(ContentMode mode) const;

    // Layout.
    View padding(Insets insets) const;
    View padding(double all) const { return padding(Insets::all(all)); }
    /// A fixed size; a side left out takes the child's.
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = {}) const;
    /// Bounds: a maximum of kInfinity takes all that is offered.
    View frame(std::optional<double> maxWidth, std::optional<double> maxHeight, Alignment alignment,
               bool bounds) const;
    View ignoresSafeArea() const;

    // Drawing.
    View background(View background, Alignment alignment = {}) const;
    View overlay(View overlay, Alignment alignment = {}) const;
    /// Clipped to a rounded rectangle with continuous corners.
    View clipRounded(double cornerRadius) const;
    View opacity(double opacity) const;
    View blur(double radius) const;
    /// Shown only where the mask view is opaque.
    View mask(View mask) const;

    // Identity and links.
    View id(std::string identifier) const;
    /// The link that a tap on the whole widget opens.
    View widgetURL(std::string url) const;

    const ViewNode& node() const { return *node_; }
    const std::shared_ptr<const ViewNode>& shared() const { return node_; }

  private:
    explicit View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}
    static View made(ViewNode node);
    View wrapped(ViewNode node) const;
    /// A copy of this leaf with a property changed, or, for other views, an environment
    /// around it.
    template <class Change>
    View changed(Change change, bool leafOnly) const;

    std::shared_ptr<const ViewNode> node_;
};

/// What a view is made of; read by the layout, the drawing and the dump.
struct ViewNode {
    enum class Kind {
        vstack,
        hstack,
        zstack,
        spacer,
        text,
        image,
        symbol,
        color,
        gradient,
        padding,
        frame,
        background,
        overlay,
        clip,
        opacity,
        blur,
        mask,
        environment,
        ignoresSafeArea,
        identified,
        link,
    };
    Kind kind = Kind::spacer;
    /// Containers: the children; modifiers: the content first, then a background, overlay or
    /// mask view.
    std::vector<View> children;

    Alignment alignment;
    std::optional<double> spacing;

    std::string text;  ///< a text's string, a symbol's or image's name, an id or a link
    std::optional<FontSpec> font;
    std::optional<graphics::Color> color;
    std::optional<int> lineLimit;
    std::optional<bool> tightening;
    std::optional<bool> monospacedDigits;

    std::optional<graphics::Image> image;
    bool resizable = false;
    ContentMode contentMode = ContentMode::stretch;

    graphics::Gradient gradient;
    UnitPoint start;
    UnitPoint end;

    Insets insets;
    std::optional<double> width;
    std::optional<double> height;
    bool bounds = false;  ///< a frame of maximum sizes

    double amount = 0;  ///< corner radius, opacity or blur radius
};

}  // namespace platform::widgetkit
