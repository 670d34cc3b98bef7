/*
 * Turns the GeoJSON text of one overlay file into map contents without touching a map. The file
 * name picks a Builder. buildOverlayFile feeds each decoded feature to a FileBuilder, which
 * validates the feature's geometry and properties and sorts it into shared drawing entries, merged
 * single shapes, standalone overlays or point annotations. The first defect or a reached cap ends
 * the building, but decoding still runs to the end so that a format error can take over the
 * outcome. Contents are returned only when no failure was recorded.
 */
#include "maps/overlays/overlay_file_build.hpp"

#include <array>

#include "maps/overlays/overlay_records.hpp"
#include "platform/map/geojson_decoder.hpp"
#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"

namespace riri {

namespace {

using platform::graphics::Color;
using platform::map::GeoJSONFeature;
using platform::map::GeoJSONGeometry;
using platform::map::GeoJSONGeometryType;

// The volcano, nuclear and dam builders all make point annotations, while the other three make
// shapes.
enum class Builder { volcano, orogen, boundary, plateInterface, nuclear, dam };

// Matches the exact names the loader knows. Two volcano files share one builder, and so do the two
// plate-interface files, which makes eight names for six builders.
std::optional<Builder> builderFor(std::string_view name) {
    if (name == "HoloceneVolcanoes_Smithsonian" || name == "PleistoceneVolcanoes_Smithsonian") {
        return Builder::volcano;
    }
    if (name == "orogens") {
        return Builder::orogen;
    }
    if (name == "boundaries") {
        return Builder::boundary;
    }
    if (name == "Micro_Plates_and_Major_Fault_Zones" || name == "Plate_Interface") {
        return Builder::plateInterface;
    }
    if (name == "nuclear") {
        return Builder::nuclear;
    }
    if (name == "dams") {
        return Builder::dam;
    }
    return std::nullopt;
}

// Only these four exact LABEL strings get a colour. A missing or other label gives none, and
// addPlateInterface then fails the whole file.
std::optional<Color> plateInterfaceColor(const std::optional<std::string>& label) {
    if (label == "Convergent Boundary") {
        return Color::systemBlue();
    }
    if (label == "Transform Boundary") {
        return Color::systemRed();
    }
    if (label == "Divergent Boundary") {
        return Color::systemGreen();
    }
    if (label == "Other") {
        return Color::systemGray6();
    }
    return std::nullopt;
}

// The geometry type's value indexes the table, so the six names must follow the enum's order.
std::string describe(const GeoJSONGeometry& geometry) {
    static constexpr std::array names{"Point",           "MultiPoint", "LineString",
                                      "MultiLineString", "Polygon",    "MultiPolygon"};
    return names[static_cast<std::size_t>(geometry.type)];
}

/// Nearby plants share a place; each one after the first moves east by this much more.
constexpr double kNuclearRunOffset = 0.00005;

/// The working state of one load: features go in one by one, in file order.
class FileBuilder {
  public:
    // name_ keeps a reference to the caller's string, so the builder must not outlive `name`. tag_
    // holds one shared copy for every annotation of the file.
    FileBuilder(const std::string& name, Builder builder)
        : name_(name),
          tag_(std::make_shared<const std::string>(name)),
          builder_(builder),
          cap_(overlayAnnotationCap(name)) {}

    /// False when the load ends here: a defect (`failure`) or the cap reached.
    bool add(const GeoJSONFeature& feature) {
        // Only the first geometry of a feature is used. The message names it and counts the
        // property keys, for example "geometry Point or propData nil in dams".
        if (feature.geometries.empty() || !feature.properties) {
            return fail("geometry " +
                        (feature.geometries.empty() ? std::string("nil")
                                                    : describe(feature.geometries.front())) +
                        " or propData " +
                        (feature.properties
                             ? "{" + std::to_string(feature.properties->size()) + " keys}"
                             : std::string("nil")) +
                        " nil in " + name_);
        }
        const auto& geometry = feature.geometries.front();
        const auto& properties = *feature.properties;
        switch (builder_) {
            case Builder::orogen:
                return addOrogen(geometry, properties);
            case Builder::boundary:
                return addBoundary(geometry, properties);
            case Builder::plateInterface:
                return addPlateInterface(geometry, properties);
            case Builder::volcano:
            case Builder::nuclear:
            case Builder::dam:
                return addPoint(geometry, properties);
        }
        // Reached only when builder_ holds a value outside the six enumerators.
        return true;
    }

    OverlayFileContents contents;
    std::optional<std::string> failure;
    std::optional<std::string> capMessage;

  private:
    // Stores the message and returns false, so the caller stops feeding features from then on.
    bool fail(std::string message) {
        failure = std::move(message);
        return false;
    }
    bool cannotDecode(std::string_view kind) {
        return fail(std::string(kind) + " in " + name_ + " can't decode properties");
    }

    // A plain polygon joins the polygons that apply later merges into one multi-polygon. A
    // multi-polygon becomes its own overlay, titled with the file name so the renderer and remove
    // can find it by title.
    bool addOrogen(const GeoJSONGeometry& geometry, const platform::core::JsonValue& properties) {
        const bool single = geometry.type == GeoJSONGeometryType::polygon;
        if (!single && geometry.type != GeoJSONGeometryType::multiPolygon) {
            return fail("can't decode geometry in " + name_);
        }
        if (!Tesmor_Orogens::isValid(properties)) {
            return cannotDecode(single ? "MKPolygon" : "MKMultiPolygon");
        }
        // Whichever shape comes first decides the file's one fill. A polygon first gives
        // translucent brown at 0.2, a multi-polygon first gives green at 0.25, and every later
        // orogen shape is drawn with it.
        if (!contents.polygonsFeature) {
            const Color fill = single ? Color::systemBrown().withAlphaComponent(0.2)
                                      : Color(0, 1, 0).withAlphaComponent(0.25);
            contents.polygonsFeature = MyOverlayRenderFeature{std::nullopt, std::nullopt,
                                                              Color::white(0.0, 0.5), fill, 2.0};
        }
        if (single) {
            contents.polygons.push_back(
                std::static_pointer_cast<platform::map::Polygon>(geometry.shape));
        } else {
            geometry.shape->setTitle(name_);
            contents.ownOverlays.push_back(geometry.shape);
        }
        return true;
    }

    // Anything other than a line string stops the file. Each line goes into the list that becomes
    // one multi-polyline with a shared orange stroke 3 wide.
    bool addBoundary(const GeoJSONGeometry& geometry, const platform::core::JsonValue& properties) {
        if (geometry.type != GeoJSONGeometryType::lineString) {
            return fail("can't decode geometry in " + name_);
        }
        if (!Tesmor_Boundaries::isValid(properties)) {
            return cannotDecode("MKPolyline");
        }
        if (!contents.polylinesFeature) {
            contents.polylinesFeature = MyOverlayRenderFeature{
                std::nullopt, std::nullopt, Color::systemOrange(), std::nullopt, 3.0};
        }
        contents.polylines.push_back(
            std::static_pointer_cast<platform::map::Polyline>(geometry.shape));
        return true;
    }

    bool addPlateInterface(const GeoJSONGeometry& geometry,
                           const platform::core::JsonValue& properties) {
        // Returning true keeps the load going, so a file can mix shapes and only its multi-line
        // strings appear.
        if (geometry.type != GeoJSONGeometryType::multiLineString) {
            return true;  // only fault lines are drawn; other shapes are passed over
        }
        const auto record = USGS_Plate_Boundaries_KMLConverted::decode(properties);
        if (!record) {
            return cannotDecode("MKMultiPolyline");
        }
        // Each line's stroke comes from its own label. For example, "Transform Boundary" is drawn
        // red, 2 wide, with the record's Name and LABEL as title and subtitle.
        const auto stroke = plateInterfaceColor(record->LABEL);
        if (!stroke) {
            return fail("LABEL in " + name_ + " multipolylineInfo.LABEL not coded");
        }
        // The entry is keyed by the shape itself, which is also added as its own overlay. The
        // renderer finds the line's drawing by that pointer.
        contents.shapeFeatures.emplace_back(
            geometry.shape,
            MyOverlayRenderFeature{record->Name, record->LABEL, *stroke, std::nullopt, 2.0});
        geometry.shape->setTitle(name_);
        contents.ownOverlays.push_back(geometry.shape);
        return true;
    }

    // All three point files come here. A feature that is not a point, or that has no coordinate,
    // stops the file.
    bool addPoint(const GeoJSONGeometry& geometry, const platform::core::JsonValue& properties) {
        if (geometry.type != GeoJSONGeometryType::point || geometry.coordinates.empty()) {
            return cannotDecode("MKPointAnnotation");
        }
        // The cap is checked before decoding, so with dams capped at 300 the 301st dam feature
        // sets the message and ends the load. No failure is set, so the 300 points built so far
        // are kept.
        if (cap_ && contents.annotations.size() >= *cap_) {
            capMessage = (builder_ == Builder::nuclear ? "Exceeded max number of annotations in "
                                                       : "Exceeded max # of annotations in ") +
                         name_;
            return false;
        }
        auto coordinate = geometry.coordinates.front();
        switch (builder_) {
            case Builder::volcano: {
                auto record = Volcanoes_Smithsonian::decode(properties, texts_);
                if (!record) {
                    return cannotDecode("MKPointAnnotation");
                }
                // For example, type "Stratovolcano", an elevation, and epoch "Holocene" give a
                // subtitle of type, then elevation followed by "m", then epoch, separated by ", ".
                std::string title(record->Volcano_Name);
                std::string subtitle(record->Primary_Volcano_Type.value_or(""));
                if (record->Elevation) {
                    subtitle += ", ";
                    subtitle += std::to_string(*record->Elevation);
                    subtitle += 'm';
                }
                subtitle += ", ";
                subtitle += record->Geologic_Epoch;
                contents.annotations.push_back(std::make_shared<MyGenericAnnotation>(
                    tag_, std::move(title), std::move(subtitle), std::move(*record), coordinate));
                break;
            }
            case Builder::nuclear: {
                auto record = GeoNuclearData::decode(properties, texts_);
                if (!record) {
                    return cannotDecode("MKPointAnnotation");
                }
                // Non-running plants are skipped before the place comparison, so they never start
                // or break a run of shared places.
                if (record->Status != "Operational") {
                    return true;  // only running plants are shown
                }
                // Only consecutive running plants at the same recorded latitude and longitude
                // count as a run. The second is moved 0.00005 east, the third 0.0001, and a
                // different place resets the run to 0.
                if (lastLatitude_ == record->Latitude && lastLongitude_ == record->Longitude) {
                    ++run_;
                    coordinate.longitude += static_cast<double>(run_) * kNuclearRunOffset;
                } else {
                    run_ = 0;
                }
                lastLatitude_ = record->Latitude;
                lastLongitude_ = record->Longitude;
                std::string title(record->Name);
                std::string subtitle =
                    record->OperationalFrom
                        ? "operational since " + std::string(*record->OperationalFrom)
                        : std::string("operational");
                contents.annotations.push_back(std::make_shared<MyGenericAnnotation>(
                    tag_, std::move(title), std::move(subtitle), std::move(*record), coordinate));
                break;
            }
            // Dam records are only checked for validity. The annotation carries no title, subtitle
            // or properties.
            default:
                if (!Dams_Geodar::isValid(properties)) {
                    return cannotDecode("MKPointAnnotation");
                }
                contents.annotations.push_back(std::make_shared<MyGenericAnnotation>(
                    tag_, std::nullopt, std::nullopt, std::any(), coordinate));
                break;
        }
        return true;
    }

    const std::string& name_;
    std::shared_ptr<const std::string> tag_;
    /// The texts of the file's records, in a few blocks they all share.
    std::shared_ptr<OverlayTextStore> texts_ = std::make_shared<OverlayTextStore>();
    Builder builder_;
    std::optional<std::size_t> cap_;
    // Empty before the first running plant, so the first plant never matches.
    std::optional<double> lastLatitude_;
    std::optional<double> lastLongitude_;
    int run_ = 0;
};

}  // namespace

bool isOverlayFileName(std::string_view name) {
    return builderFor(name).has_value();
}

std::optional<std::size_t> overlayAnnotationCap(std::string_view name) {
    // An unknown name falls back to orogen, so it gets no cap, the same as the shape files.
    switch (builderFor(name).value_or(Builder::orogen)) {
        case Builder::volcano:
            return 3000;
        case Builder::nuclear:
            return 1000;
        case Builder::dam:
            return 300;
        default:
            return std::nullopt;
    }
}

OverlayFileBuild buildOverlayFile(const std::string& name, std::string_view text) {
    OverlayFileBuild build;
    const auto builder = builderFor(name);
    // With an unknown name, the dam builder is only a placeholder: `building` starts false and add
    // is never called.
    FileBuilder files(name, builder.value_or(Builder::dam));
    // Features are built as they are read, without a list of them all; a format fault further
    // on still wins over whatever the building found, so reading goes on to the end.
    bool building = builder.has_value();
    const auto error = platform::map::GeoJSONDecoder::decodeStrict(
        text, [&](const GeoJSONFeature& feature) { building = building && files.add(feature); });
    // A format error wins over everything else: no contents and no cap message come back, even if
    // building had already stopped.
    if (error) {
        build.failure = "Wrong format for file " + name + ".geojson: " + error->description;
        return build;
    }
    if (!builder) {
        build.failure = "overlay rendering logic for " + name + " not coded";
        return build;
    }
    build.failure = std::move(files.failure);
    build.capMessage = std::move(files.capMessage);
    // When the build failed, contents stay empty, so no part of a broken file is shown.
    if (!build.failure) {
        build.contents = std::move(files.contents);
    }
    return build;
}

}  // namespace riri
