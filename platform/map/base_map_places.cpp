/*
 * Loads populated places from GeoJSON or from a packed binary form that it can also write, sorted
 * so that lower rank, then capital, then larger population comes first. For a given scale it picks
 * labels greedily in that order, keeping each dot and name only if they meet nothing already kept
 * in a grid of boxes; the picks are cached for a few scales. Drawing projects each label, skips
 * those outside the view or running into marker names, then draws a dot, a halo of shifted copies
 * and the text. Name widths come from per-character advances measured once and shared by all
 * threads, which avoids laying out thousands of strings.
 */
#include "platform/map/base_map_places.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/core/atomic_file.hpp"
#include "platform/core/json_value.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/font_catalog.hpp"
#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

namespace {

using core::JsonValue;

constexpr double kPlaceFontSize = 11;
// draw() tells capitals from other places by this size, so it must stay different from
// kPlaceFontSize.
constexpr double kCapitalFontSize = 12;
/// Room between the place's dot and its name, and around each name.
constexpr double kNameGap = 4;
// Added on every side of a name's box before overlap tests, so two kept names never come closer
// than twice this.
constexpr double kNamePadding = 2;
constexpr double kDotRadius = 2;
// The eight directions in which the text is drawn again in the halo colour. Diagonals use 0.7, so
// every copy lies about one point out.
constexpr std::pair<double, double> kHaloOffsets[] = {
    {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7, -0.7}, {0.7, -0.7}, {-0.7, 0.7}, {0.7, 0.7}};
/// Names are measured at this size and scaled: finer than the pixels they are drawn in.
constexpr double kMeasureSize = 100;

// Deleters that let unique_ptr release GLib objects and Pango font descriptions.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const {
        pango_font_description_free(description);
    }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

// The system font's family followed by the catalogue's fallback families as a comma-separated
// list, so Pango can take glyphs the first family lacks from the others. The size is absolute, in
// Pango units.
FontDescription placeFont(double size) {
    std::string families = graphics::Font::systemFont(size).familyName();
    if (const std::string fallback = graphics::FontCatalog::shared().fallbackFamilies();
        !fallback.empty()) {
        families += "," + fallback;
    }
    FontDescription description(pango_font_description_new());
    pango_font_description_set_family(description.get(), families.c_str());
    pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
    return description;
}

/// The widths of names, from each character's advance measured once: a whole-world choice
/// of names measures thousands of them, which laying each one out would take a tenth of a
/// second to do. Kerning aside, a little under the width drawn; the padding covers that.
class NameMeasure {
  public:
    // The function-local static is built on first use, once, even when threads race for it.
    static NameMeasure& shared() {
        static NameMeasure measure;
        return measure;
    }
    /// Width and height of a name at a font size, in points.
    graphics::Size size(std::string_view name, double fontSize) {
        // The lock guards the shared layout and the advance table against concurrent callers.
        // Widths at kMeasureSize scale linearly: 300 units at 100 becomes 33 points at font size
        // 11.
        std::lock_guard lock(mutex_);
        double width = 0;
        for (std::size_t at = 0; at < name.size();) {
            width += advance(nextCharacter(name, at));
        }
        return {width * fontSize / kMeasureSize, lineHeight_ * fontSize / kMeasureSize};
    }

  private:
    // A 1 by 1 surface is enough because only extents are asked of it. Metric hinting is switched
    // off so advances are not rounded to whole pixels, which keeps linear scaling honest.
    NameMeasure()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
          cr_(cairo_create(surface_)),
          layout_(pango_cairo_create_layout(cr_)),
          font_(placeFont(kMeasureSize)) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout_.get()), options);
        cairo_font_options_destroy(options);
        // Makes the layout take up the font options just set on its context.
        pango_layout_context_changed(layout_.get());
        pango_layout_set_font_description(layout_.get(), font_.get());
        // The line height is measured once from letters reaching above and below the baseline,
        // then used for every name whatever its letters.
        lineHeight_ = measure("Ag").height;
    }
    // The layout is released before the Cairo context and surface it was made from.
    ~NameMeasure() {
        layout_.reset();
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    NameMeasure(const NameMeasure&) = delete;
    NameMeasure& operator=(const NameMeasure&) = delete;

    graphics::Size measure(std::string_view text) {
        pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout_.get(), nullptr, &logical);
        return {static_cast<double>(logical.width) / PANGO_SCALE,
                static_cast<double>(logical.height) / PANGO_SCALE};
    }
    /// One UTF-8 character from `at`, which moves past it.
    static std::string_view nextCharacter(std::string_view text, std::size_t& at) {
        // Byte count from the lead byte: under 0x80 one, under 0xE0 two, under 0xF0 three,
        // otherwise four. It is clamped to the bytes left, so a cut sequence at the end still ends
        // the loop.
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        length = std::min(length, text.size() - at);
        const std::string_view character = text.substr(at, length);
        at += length;
        return character;
    }
    double advance(std::string_view character) {
        // try_emplace adds a zero placeholder and measures only when the entry is new, so each
        // distinct character is laid out once for the life of the process.
        auto [entry, added] = advances_.try_emplace(std::string(character), 0.0);
        if (added) {
            entry->second = measure(character).width;
        }
        return entry->second;
    }

    std::mutex mutex_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::unique_ptr<PangoLayout, GObjectUnref> layout_;
    FontDescription font_;
    double lineHeight_ = 0;
    std::unordered_map<std::string, double> advances_;
};

// Empty when the key is missing or its value is not text.
std::string placeText(const JsonValue& properties, std::string_view key) {
    const auto value = properties[key];
    const auto text = value ? value->asText() : std::nullopt;
    return text ? std::string(*text) : std::string();
}

// Gives `otherwise` when the key is missing, its value is not a number, or the number is not
// finite.
double placeNumber(const JsonValue& properties, std::string_view key, double otherwise) {
    const auto value = properties[key];
    const auto number = value ? value->asDouble() : std::nullopt;
    return number && std::isfinite(*number) ? *number : otherwise;
}

/// Boxes already kept, found by the cells of a grid of view points that they cover.
class BoxGrid {
  public:
    // Only boxes listed in the cells this box covers are tested. A box listed in several cells may
    // be tested more than once, which does not change the answer.
    bool meetsAny(const graphics::Rect& box) const {
        bool met = false;
        forCells(box, [&](std::uint64_t cell) {
            const auto found = cells_.find(cell);
            if (found == cells_.end()) {
                return;
            }
            for (const std::size_t index : found->second) {
                met = met || boxes_[index].intersects(box);
            }
        });
        return met;
    }
    void add(const graphics::Rect& box) {
        // The box is listed in every cell it touches before being stored, so its index equals its
        // position in boxes_.
        forCells(box, [&](std::uint64_t cell) { cells_[cell].push_back(boxes_.size()); });
        boxes_.push_back(box);
    }

  private:
    // With 128-point cells, a box from x 120 to 130 is listed in columns 0 and 1.
    static constexpr double kCell = 128;
    template <typename Visit>
    static void forCells(const graphics::Rect& box, Visit&& visit) {
        const auto x0 = static_cast<std::int64_t>(std::floor(box.minX() / kCell));
        const auto x1 = static_cast<std::int64_t>(std::floor(box.maxX() / kCell));
        const auto y0 = static_cast<std::int64_t>(std::floor(box.minY() / kCell));
        const auto y1 = static_cast<std::int64_t>(std::floor(box.maxY() / kCell));
        for (std::int64_t x = x0; x <= x1; ++x) {
            for (std::int64_t y = y0; y <= y1; ++y) {
                // Packs the column into the upper 32 bits and the row, cut to 32 bits, into the
                // lower ones.
                visit((static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint32_t>(y));
            }
        }
    }
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
    std::vector<graphics::Rect> boxes_;
};

struct NameColours {
    graphics::Rgba text;
    graphics::Rgba halo;
};

// The same four imagery types as the base map's palette use white names on a dark halo, whatever
// the style.
NameColours nameColours(MapType type, graphics::UserInterfaceStyle style) {
    if (type == MapType::satellite || type == MapType::hybrid ||
        type == MapType::satelliteFlyover || type == MapType::hybridFlyover) {
        return {{1, 1, 1, 1}, {0, 0, 0, 0.7}};
    }
    if (style == graphics::UserInterfaceStyle::dark) {
        return {{0.82, 0.82, 0.84, 1}, {0.1, 0.1, 0.11, 0.85}};
    }
    return {{0.24, 0.24, 0.27, 1}, {1, 1, 1, 0.85}};
}

void setColour(cairo_t* cr, const graphics::Rgba& colour) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

// Every packed file starts with these bytes; fromFile uses them to tell packed files from GeoJSON.
constexpr std::string_view kPlacesMagic("riri-basemap-places-1\n");

/// A place's fixed part in a packed file; its name's bytes follow.
struct PackedPlace {
    // Records are copied to and from the bytes as raw memory, so the field order, the 40-byte size
    // and the machine's byte order must match between the writer and the reader.
    double x = 0;
    double y = 0;
    std::int64_t population = 0;
    std::int32_t rank = 0;
    std::uint32_t capital = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t unused = 0;
};

}  // namespace

BaseMapPlaces BaseMapPlaces::fromGeoJSON(std::string_view text) {
    BaseMapPlaces result;
    // Any missing or malformed piece gives an empty result or skips a single feature, never an
    // error.
    const auto document = JsonValue::parse(text);
    const auto features = document ? (*document)["features"] : std::nullopt;
    if (!features || !features->isArray()) {
        return result;
    }
    features->visitElements([&](const JsonValue& feature) {
        const auto properties = feature["properties"];
        const auto geometry = feature["geometry"];
        const auto coordinates = geometry ? (*geometry)["coordinates"] : std::nullopt;
        // Skipped are features without object properties, or without a coordinates array holding
        // at least two entries.
        if (!properties || !properties->isObject() || !coordinates || !coordinates->isArray() ||
            coordinates->size() < 2) {
            return;
        }
        const auto position = coordinates->elements();
        // GeoJSON lists longitude before latitude.
        const auto longitude = position[0].asDouble();
        const auto latitude = position[1].asDouble();
        Place place;
        place.name = placeText(*properties, "name");
        // Places with no name are dropped, since they could never be labelled.
        if (!longitude || !latitude || place.name.empty()) {
            return;
        }
        place.point = mapPointForCoordinate({*latitude, *longitude});
        // A missing rank counts as 10, and a missing population as 0.
        place.rank = static_cast<int>(placeNumber(*properties, "scalerank", 10));
        place.population = static_cast<std::int64_t>(placeNumber(*properties, "pop_max", 0));
        place.capital = placeText(*properties, "featurecla").starts_with("Admin-0 capital");
        result.places_.push_back(std::move(place));
    });
    // Lower rank comes first, then capitals before other places of the same rank, then larger
    // population; stable sorting keeps file order between equal places. placeLabels relies on this
    // order both to stop at the rank limit and to let earlier places win overlaps.
    std::stable_sort(result.places_.begin(), result.places_.end(),
                     [](const Place& a, const Place& b) {
                         if (a.rank != b.rank) {
                             return a.rank < b.rank;
                         }
                         if (a.capital != b.capital) {
                             return a.capital;
                         }
                         return a.population > b.population;
                     });
    return result;
}

BaseMapPlaces BaseMapPlaces::fromFile(const std::string& path) {
    // A missing or unreadable file gives an empty set.
    const auto text = core::readFileContents(path);
    if (!text) {
        return {};
    }
    return text->starts_with(kPlacesMagic) ? fromPacked(*text) : fromGeoJSON(*text);
}

std::string BaseMapPlaces::packed() const {
    std::string bytes(kPlacesMagic);
    // Writes places in their sorted order, so reading a packed file needs no sort.
    for (const Place& place : places_) {
        const PackedPlace fixed{
            place.point.x, place.point.y,           place.population,
            place.rank,    place.capital ? 1u : 0u, static_cast<std::uint32_t>(place.name.size())};
        bytes.append(reinterpret_cast<const char*>(&fixed), sizeof fixed);
        bytes.append(place.name);
    }
    return bytes;
}

BaseMapPlaces BaseMapPlaces::fromPacked(std::string_view bytes) {
    BaseMapPlaces result;
    if (!bytes.starts_with(kPlacesMagic)) {
        return result;
    }
    bytes.remove_prefix(kPlacesMagic.size());
    while (!bytes.empty()) {
        PackedPlace fixed;
        // A cut record, a name running past the end, or a position that is not finite discards the
        // whole file, not just the rest of it.
        if (bytes.size() < sizeof fixed) {
            return {};
        }
        std::memcpy(&fixed, bytes.data(), sizeof fixed);
        bytes.remove_prefix(sizeof fixed);
        if (bytes.size() < fixed.nameLength || !std::isfinite(fixed.x) || !std::isfinite(fixed.y)) {
            return {};
        }
        // The name is copied out, so the result does not depend on the bytes outliving the call.
        result.places_.push_back({{fixed.x, fixed.y},
                                  std::string(bytes.substr(0, fixed.nameLength)),
                                  fixed.rank,
                                  fixed.population,
                                  fixed.capital != 0});
        bytes.remove_prefix(fixed.nameLength);
    }
    return result;
}

// Worked example: a world 1024 view points wide gives zoom 2 and limit floor(3 - 2) = 1; at zoom 4
// the limit is 4. Below zoom 2 the result is -1, and no names are drawn. Unlike detailForZoom,
// screen density plays no part here.
int BaseMapPlaces::rankLimit(double mapPointsPerPoint) {
    // Zoom level z: the world 256 x 2^z points wide. The world's few largest cities show
    // from a continent's zoom, every place from a region's.
    const double zoom = std::log2(kMapWorldSize / mapPointsPerPoint / 256);
    if (zoom < 2) {
        return -1;
    }
    return static_cast<int>(std::floor(1.5 * zoom - 2));
}

std::shared_ptr<const std::vector<BaseMapPlaces::Label>> BaseMapPlaces::labelsAt(
    double mapPointsPerPoint) const {
    // mutex_ orders concurrent callers. The cache is keyed by the exact scale, so only repeated
    // scales hit it.
    std::lock_guard lock(mutex_);
    if (const auto found = kept_.find(mapPointsPerPoint); found != kept_.end()) {
        return found->second;
    }
    auto labels = std::make_shared<const std::vector<Label>>(placeLabels(mapPointsPerPoint));
    // A zooming map asks for a few levels in turn; older zooms go.
    constexpr std::size_t kKeptZooms = 6;
    // Once six scales are kept, kept_'s first entry is removed before the new one goes in. Callers
    // get a shared_ptr, so labels still being drawn survive that removal.
    if (kept_.size() >= kKeptZooms) {
        kept_.erase(kept_.begin());
    }
    kept_.emplace(mapPointsPerPoint, labels);
    return labels;
}

// Positions are view points measured from the world's origin, so the choice depends only on the
// scale, not on scrolling; the label boxes are kept relative to the dot, and draw() places them
// through the projection.
std::vector<BaseMapPlaces::Label> BaseMapPlaces::placeLabels(double mapPointsPerPoint) const {
    std::vector<Label> labels;
    const int limit = rankLimit(mapPointsPerPoint);
    if (limit < 0 || mapPointsPerPoint <= 0) {
        return labels;
    }
    BoxGrid kept;
    // Places are sorted by rank, so the loop stops at the first place past the limit.
    for (std::size_t index = 0; index < places_.size() && places_[index].rank <= limit; ++index) {
        const Place& place = places_[index];
        const double fontSize = place.capital ? kCapitalFontSize : kPlaceFontSize;
        const graphics::Size name = NameMeasure::shared().size(place.name, fontSize);
        const graphics::Point at{place.point.x / mapPointsPerPoint,
                                 place.point.y / mapPointsPerPoint};
        const graphics::Rect dot(at.x - kDotRadius, at.y - kDotRadius, 2 * kDotRadius,
                                 2 * kDotRadius);
        // A place whose dot lands on a name or dot already kept is dropped entirely.
        if (kept.meetsAny(dot)) {
            continue;
        }
        // East of the dot, else west of it.
        for (const double side : {1.0, -1.0}) {
            // For a name 40 points wide the box starts at x 4 on the east side, or at -44 on the
            // west side, relative to the dot.
            const double left = side > 0 ? kNameGap : -kNameGap - name.width;
            const graphics::Rect box(left, -name.height / 2, name.width, name.height);
            const graphics::Rect padded(
                at.x + box.origin.x - kNamePadding, at.y + box.origin.y - kNamePadding,
                box.size.width + 2 * kNamePadding, box.size.height + 2 * kNamePadding);
            // Only the padded name box is tested. It and the dot are both added, so later places
            // avoid both; a place whose name fits on neither side is dropped.
            if (!kept.meetsAny(padded)) {
                kept.add(padded);
                kept.add(dot);
                labels.push_back({index, box, fontSize});
                break;
            }
        }
    }
    return labels;
}

void BaseMapPlaces::draw(graphics::GraphicsContext& context, const MapProjection& projection,
                         MapType type, graphics::UserInterfaceStyle style,
                         std::span<const WrittenName> markerNames) const {
    cairo_t* cr = context.cairo();
    // Labels were chosen without knowing the view, so the clipping to it happens here.
    const auto labels = labelsAt(projection.mapPointsPerPoint);
    if (labels->empty()) {
        return;
    }
    // The view in view points, at the origin of the current drawing space.
    const graphics::Rect view(0, 0, projection.points(projection.visible.size.width),
                              projection.points(projection.visible.size.height));
    const NameColours colours = nameColours(type, style);
    // One layout per thread, brought up to each context: making one costs more than a tile's
    // few names take to draw.
    struct Writer {
        std::unique_ptr<PangoLayout, GObjectUnref> layout;
        FontDescription placeFace = placeFont(kPlaceFontSize);
        FontDescription capitalFace = placeFont(kCapitalFontSize);
    };
    // Each drawing thread builds its layout and two font descriptions once. The layout is made
    // from the first context met and afterwards updated to the current one; this happens only when
    // a label will actually draw, so tiles with no visible names set up nothing.
    thread_local std::optional<Writer> writer;
    PangoLayout* layout = nullptr;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Label& label : *labels) {
        const Place& place = places_[label.place];
        const graphics::Point at = projection.point(place.point);
        // Spans dot and name together. For an east name it runs from the dot's left edge to the
        // name's end; for a west name it runs from the name's start to the dot's right edge, both
        // of width name + gap + radius.
        const graphics::Rect box(
            at.x + std::min(label.box.origin.x, -kDotRadius), at.y + label.box.origin.y,
            label.box.size.width + kNameGap + kDotRadius, label.box.size.height);
        // Grown by the padding before testing against the view, so a name just beyond the edge but
        // within its padding still draws the part that shows.
        if (!box.insetBy(-kNamePadding, -kNamePadding).intersects(view)) {
            continue;
        }
        // Marker names' boxes are relative to their points; a place name meeting any of them is
        // skipped in this draw only.
        const auto runsInto = [&](const WrittenName& name) {
            const graphics::Point mark = projection.point(name.point);
            return box.intersects(name.box.offsetBy(mark.x, mark.y));
        };
        if (std::any_of(markerNames.begin(), markerNames.end(), runsInto)) {
            continue;
        }
        if (layout == nullptr) {
            if (!writer) {
                writer.emplace();
                writer->layout.reset(pango_cairo_create_layout(cr));
            } else {
                pango_cairo_update_layout(cr, writer->layout.get());
            }
            layout = writer->layout.get();
        }
        // Picks the face by comparing the label's size with the capital size.
        pango_layout_set_font_description(layout, label.fontSize == kCapitalFontSize
                                                      ? writer->capitalFace.get()
                                                      : writer->placeFace.get());
        pango_layout_set_text(layout, place.name.data(), static_cast<int>(place.name.size()));
        cairo_new_path(cr);
        // The dot is stroked 2 points wide in the halo colour, and its inside is then filled with
        // the text colour.
        cairo_arc(cr, at.x, at.y, kDotRadius, 0, 2 * M_PI);
        setColour(cr, colours.halo);
        cairo_set_line_width(cr, 2);
        cairo_stroke_preserve(cr);
        setColour(cr, colours.text);
        cairo_fill(cr);
        // The halo: the text's glyphs (kept rendered by Cairo) shifted round its place, far
        // cheaper than stroking their outlines.
        setColour(cr, colours.halo);
        // The eight shifted copies build the halo, and the text is drawn last on top of them.
        for (const auto& [dx, dy] : kHaloOffsets) {
            cairo_move_to(cr, at.x + label.box.origin.x + dx, at.y + label.box.origin.y + dy);
            pango_cairo_show_layout(cr, layout);
        }
        cairo_move_to(cr, at.x + label.box.origin.x, at.y + label.box.origin.y);
        setColour(cr, colours.text);
        pango_cairo_show_layout(cr, layout);
    }
    cairo_restore(cr);
}

}  // namespace platform::map
