#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/map/overlay.hpp"
#include "platform/map/overlay_renderer.hpp"

namespace platform::components {

/// Reads a KML file into map overlays: every LineString and LinearRing of its placemarks
/// becomes a Polyline, every Polygon a Polygon (with its holes), MultiGeometry counting for
/// its members; Points and other features are left out. Styles come from the placemark's
/// own Style or the shared Style (or StyleMap's normal style) that its styleUrl names: line
/// colour and width, fill colour, fill and outline flags, with KML's defaults (white, width 1).
///
/// The parser gives a renderer description for each of its own overlays and none for any
/// other. Parse once, then read from any thread.
class KMLParser {
  public:
    /// A parser of the file at `path` ("file://" addresses are accepted).
    explicit KMLParser(std::string path);

    /// Reads and parses the file; false, leaving no overlays and the reason in error(), when
    /// it cannot be read or is not a KML document. Parsing again replaces the overlays.
    bool parseKML();
    /// Parses KML text given directly.
    bool parseKMLText(std::string_view text);

    const std::string& path() const { return path_; }
    /// The overlays in document order; titled with their placemark's name.
    const std::vector<std::shared_ptr<map::Overlay>>& overlays() const { return overlays_; }
    /// A renderer for one of this parser's overlays; none for any other overlay.
    std::shared_ptr<map::OverlayRenderer> rendererForOverlay(
        const std::shared_ptr<map::Overlay>& overlay) const;
    /// Why the last parse failed.
    const std::optional<std::string>& error() const { return error_; }

    /// The drawing attributes of a placemark.
    struct Style {
        graphics::Color lineColor = graphics::Color::white();
        double lineWidth = 1.0;
        graphics::Color fillColor = graphics::Color::white();
        bool fill = true;
        bool outline = true;
    };
    /// KML's "aabbggrr" hexadecimal colour; none when malformed.
    static std::optional<graphics::Color> colorFromKML(std::string_view text);

  private:
    std::string path_;
    std::vector<std::shared_ptr<map::Overlay>> overlays_;
    std::unordered_map<const map::Overlay*, Style> styles_;
    std::optional<std::string> error_;
};

}  // namespace platform::components
