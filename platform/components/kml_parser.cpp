/*
 * Reads a KML file into map overlays and remembers a style for each one. parseKMLText parses the
 * XML with pugixml and requires a root named kml. It collects every shared Style and StyleMap in
 * one pass (collectStyles), then walks the tree again (Builder). Each Placemark's LineString,
 * LinearRing and Polygon, including those inside a MultiGeometry, becomes a Polyline or Polygon
 * overlay styled by the shared style overlaid with the Placemark's own. rendererForOverlay later
 * turns an overlay and its stored style into a renderer. Names are matched without namespace
 * prefixes.
 */
#include "platform/components/kml_parser.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include <pugixml.hpp>

#include "platform/core/ascii_text.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/map/polygon.hpp"
#include "platform/map/polyline.hpp"

namespace platform::components {

namespace {

using location::Coordinate;

/// XML's white space.
constexpr std::string_view kBlanks = " \t\r\n";

/// The element's name without a namespace prefix ("kml:Placemark" is "Placemark").
std::string_view localName(const pugi::xml_node& node) {
    // Cuts at the first colon; a name without one is returned whole.
    std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Returns the first element child with that local name, or a null node, which callers pass on: a
// child of a null node is again null, and its text is empty.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node item : node.children()) {
        if (item.type() == pugi::node_element && localName(item) == name) {
            return item;
        }
    }
    return {};
}

std::string_view textOf(const pugi::xml_node& node) {
    return core::trimmed(node.child_value(), kBlanks);
}

// from_chars takes no leading '+', so it is dropped here; trailing characters, infinities and NaN
// give none.
std::optional<double> number(std::string_view text) {
    text = core::trimmed(text, kBlanks);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

/// "lon,lat[,alt]" tuples separated by blanks; tuples that do not read as a position are left out.
std::vector<Coordinate> coordinates(std::string_view text) {
    // For "10,20,5 x 200,0": "10,20,5" gives latitude 20 and longitude 10 with the altitude
    // ignored, "x" has no comma and is skipped, and "200,0" is out of range and dropped.
    std::vector<Coordinate> result;
    while (true) {
        const auto start = text.find_first_not_of(kBlanks);
        if (start == std::string_view::npos) {
            break;
        }
        text.remove_prefix(start);
        // find_first_of gives npos for the last tuple, and the min turns that into the rest of the
        // text.
        const auto end = std::min(text.find_first_of(kBlanks), text.size());
        const std::string_view tuple = text.substr(0, end);
        text.remove_prefix(end);

        const auto comma = tuple.find(',');
        if (comma == std::string_view::npos) {
            continue;
        }
        const auto second = tuple.find(',', comma + 1);
        const auto longitude = number(tuple.substr(0, comma));
        const auto latitude =
            number(tuple.substr(comma + 1, second == std::string_view::npos ? std::string_view::npos
                                                                            : second - comma - 1));
        if (longitude && latitude && std::fabs(*latitude) <= 90 && std::fabs(*longitude) <= 180) {
            result.push_back({*latitude, *longitude});
        }
    }
    return result;
}

std::vector<Coordinate> ringCoordinates(const pugi::xml_node& boundary) {
    return coordinates(textOf(child(child(boundary, "LinearRing"), "coordinates")));
}

/// Applies the LineStyle and PolyStyle of a Style element over `style`.
void applyStyleElement(const pugi::xml_node& element, KMLParser::Style& style) {
    // Only fields that are present and readable change: a bad colour or a negative width keeps the
    // earlier value, which lets a Placemark's own style override the shared one field by field.
    if (auto line = child(element, "LineStyle")) {
        if (auto color = KMLParser::colorFromKML(textOf(child(line, "color")))) {
            style.lineColor = *color;
        }
        if (auto width = number(textOf(child(line, "width"))); width && *width >= 0) {
            style.lineWidth = *width;
        }
    }
    if (auto poly = child(element, "PolyStyle")) {
        if (auto color = KMLParser::colorFromKML(textOf(child(poly, "color")))) {
            style.fillColor = *color;
        }
        if (auto fill = child(poly, "fill")) {
            // Any text but "0" turns the field on, an empty element included.
            style.fill = textOf(fill) != "0";
        }
        if (auto outline = child(poly, "outline")) {
            style.outline = textOf(outline) != "0";
        }
    }
}

// This is filled before any Placemark is turned into overlays, so a styleUrl may name a style that
// appears later in the file.
struct Document {
    std::map<std::string, pugi::xml_node, std::less<>> styles;  // id -> Style
    std::map<std::string, std::string, std::less<>> styleMaps;  // id -> normal style URL
};

void collectStyles(const pugi::xml_node& node, Document& document) {
    for (pugi::xml_node item : node.children()) {
        if (item.type() != pugi::node_element) {
            continue;
        }
        const auto name = localName(item);
        const std::string id = item.attribute("id").value();
        // emplace keeps the first element with a given id; a later Style or StyleMap with the same
        // id is ignored.
        if (name == "Style" && !id.empty()) {
            document.styles.emplace(id, item);
        } else if (name == "StyleMap" && !id.empty()) {
            for (pugi::xml_node pair : item.children()) {
                if (localName(pair) == "Pair" && textOf(child(pair, "key")) == "normal") {
                    document.styleMaps.emplace(id, std::string(textOf(child(pair, "styleUrl"))));
                }
            }
        } else if (name != "Placemark") {
            collectStyles(item, document);
        }
    }
}

/// The shared style that a "#id" address names (through at most one StyleMap); other
/// addresses (other files) are not followed.
pugi::xml_node sharedStyle(const Document& document, std::string_view url) {
    // Two rounds: "#a" naming a Style ends in the first round, and "#a" naming a StyleMap whose
    // normal URL is "#b" ends in the second. A StyleMap pointing at another StyleMap gives a null
    // node.
    for (int hops = 0; hops < 2; ++hops) {
        if (url.empty() || url.front() != '#') {
            return {};
        }
        const std::string_view id = url.substr(1);
        if (auto style = document.styles.find(id); style != document.styles.end()) {
            return style->second;
        }
        auto mapped = document.styleMaps.find(id);
        if (mapped == document.styleMaps.end()) {
            return {};
        }
        url = mapped->second;
    }
    return {};
}

// Walks the tree after collectStyles and appends overlays and their styles to the parser's own
// containers, which parseKMLText has just emptied.
class Builder {
  public:
    Builder(const Document& document, std::vector<std::shared_ptr<map::Overlay>>& overlays,
            std::unordered_map<const map::Overlay*, KMLParser::Style>& styles)
        : document_(document), overlays_(overlays), styles_(styles) {}

    void visit(const pugi::xml_node& node) {
        for (pugi::xml_node item : node.children()) {
            if (item.type() != pugi::node_element) {
                continue;
            }
            if (localName(item) == "Placemark") {
                placemark(item);
            } else {
                visit(item);
            }
        }
    }

  private:
    void placemark(const pugi::xml_node& node) {
        // Defaults come first, then the shared style, then the Placemark's own Style, each
        // overriding only what it sets.
        KMLParser::Style style;
        if (auto shared = sharedStyle(document_, textOf(child(node, "styleUrl")))) {
            applyStyleElement(shared, style);
        }
        if (auto own = child(node, "Style")) {
            applyStyleElement(own, style);
        }
        // No name element leaves the title unset, while an empty one gives an empty title.
        std::optional<std::string> name;
        if (auto element = child(node, "name")) {
            name = std::string(textOf(element));
        }
        for (pugi::xml_node item : node.children()) {
            geometry(item, style, name);
        }
    }

    void geometry(const pugi::xml_node& node, const KMLParser::Style& style,
                  const std::optional<std::string>& name) {
        if (node.type() != pugi::node_element) {
            return;
        }
        const auto kind = localName(node);
        // A line needs two positions and a polygon's outer ring needs three; inner rings with
        // fewer are dropped, and other geometries such as Point make nothing.
        if (kind == "LineString" || kind == "LinearRing") {
            auto points = coordinates(textOf(child(node, "coordinates")));
            if (points.size() >= 2) {
                add(std::make_shared<map::Polyline>(std::move(points)), style, name);
            }
        } else if (kind == "Polygon") {
            auto outer = ringCoordinates(child(node, "outerBoundaryIs"));
            if (outer.size() < 3) {
                return;
            }
            std::vector<std::shared_ptr<map::Polygon>> holes;
            for (pugi::xml_node item : node.children()) {
                if (localName(item) == "innerBoundaryIs") {
                    if (auto ring = ringCoordinates(item); ring.size() >= 3) {
                        holes.push_back(std::make_shared<map::Polygon>(std::move(ring)));
                    }
                }
            }
            add(std::make_shared<map::Polygon>(std::move(outer), std::move(holes)), style, name);
        } else if (kind == "MultiGeometry") {
            // Each part becomes its own overlay with the Placemark's style and name.
            for (pugi::xml_node item : node.children()) {
                geometry(item, style, name);
            }
        }
    }

    void add(std::shared_ptr<map::Overlay> overlay, const KMLParser::Style& style,
             const std::optional<std::string>& name) {
        overlay->setTitle(name);
        // Styles are keyed by the overlay's address, which stays valid while overlays_ holds the
        // overlay.
        styles_.emplace(overlay.get(), style);
        overlays_.push_back(std::move(overlay));
    }

    const Document& document_;
    std::vector<std::shared_ptr<map::Overlay>>& overlays_;
    std::unordered_map<const map::Overlay*, KMLParser::Style>& styles_;
};

}  // namespace

KMLParser::KMLParser(std::string path) : path_(std::move(path)) {}

std::optional<graphics::Color> KMLParser::colorFromKML(std::string_view text) {
    text = core::trimmed(text, kBlanks);
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 8) {
        return std::nullopt;
    }
    // KML writes aabbggrr: "7f0000ff" gives alpha 127/255 (about 0.5), blue 0, green 0 and red 1,
    // passed on as red, green, blue, alpha.
    double channels[4];  // alpha, blue, green, red
    for (int i = 0; i < 4; ++i) {
        unsigned value = 0;
        const char* first = text.data() + 2 * i;
        // Each channel takes exactly two hex digits; anything else fails the whole colour.
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc() || end != first + 2) {
            return std::nullopt;
        }
        channels[i] = value / 255.0;
    }
    return graphics::Color(channels[3], channels[2], channels[1], channels[0]);
}

bool KMLParser::parseKML() {
    std::string_view file = path_;
    // A file URL is read as its plain path.
    if (file.starts_with("file://")) {
        file.remove_prefix(std::strlen("file://"));
    }
    auto contents = core::readFileContents(std::string(file));
    if (!contents) {
        // The results are emptied on this failure too, so nothing from an earlier parse stays next
        // to the error.
        overlays_.clear();
        styles_.clear();
        error_ = "cannot read " + path_;
        return false;
    }
    return parseKMLText(*contents);
}

bool KMLParser::parseKMLText(std::string_view text) {
    overlays_.clear();
    styles_.clear();
    // Earlier results are cleared before parsing, so a failed parse leaves no overlays.
    error_.reset();
    pugi::xml_document xml;
    const auto result = xml.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!result) {
        error_ = std::string("not XML: ") + result.description() + " at offset " +
                 std::to_string(result.offset);
        return false;
    }
    const pugi::xml_node root = xml.document_element();
    if (localName(root) != "kml") {
        error_ = "not a KML document";
        return false;
    }
    Document document;
    collectStyles(root, document);
    Builder(document, overlays_, styles_).visit(root);
    return true;
}

std::shared_ptr<map::OverlayRenderer> KMLParser::rendererForOverlay(
    const std::shared_ptr<map::Overlay>& overlay) const {
    // An overlay not made by the last parse, or a null one, finds no style and gets no renderer.
    auto found = styles_.find(overlay.get());
    if (!overlay || found == styles_.end()) {
        return nullptr;
    }
    const Style& style = found->second;
    if (std::dynamic_pointer_cast<map::Polygon>(overlay)) {
        auto renderer = std::make_shared<map::PolygonRenderer>(overlay);
        // With fill or outline off, the renderer keeps its own default for that part.
        if (style.fill) {
            renderer->fillColor = style.fillColor;
        }
        if (style.outline) {
            renderer->strokeColor = style.lineColor;
            renderer->lineWidth = style.lineWidth;
        }
        return renderer;
    }
    // Every other overlay made here is a Polyline.
    auto renderer = std::make_shared<map::PolylineRenderer>(overlay);
    renderer->strokeColor = style.lineColor;
    renderer->lineWidth = style.lineWidth;
    return renderer;
}

}  // namespace platform::components
