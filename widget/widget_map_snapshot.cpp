// The large widget's map picture: the region, the satellite snapshot and its markers.
#include <algorithm>
#include <map>
#include <utility>

#include "platform/graphics/image_context.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/map/marker_compositor.hpp"
#include "widget/country_region_table.hpp"
#include "widget/lumenfold_bundle.hpp"
#include "widget/quakes_timeline_provider.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace map = platform::map;
using platform::widgetkit::WidgetFamily;

namespace {

/// How many events the large widget lists.
constexpr std::size_t kProminentCount = 6;
/// The size of an event's rectangle in the union, in map points.
constexpr double kEventRectSide = 0.1;

/// The region kept within the poles and one turn of longitude: a tall region is cut at the
/// poles and centred on what is left.
map::CoordinateRegion clampedToWorld(map::CoordinateRegion region) {
    // For example, a centre at 80 with a span of 30 reaches 95, which is cut to 90. The south edge
    // is 65, so the region becomes a centre at 77.5 with a span of 25.
    const double north = std::min(90.0, region.center.latitude + region.span.latitudeDelta / 2);
    const double south = std::max(-90.0, region.center.latitude - region.span.latitudeDelta / 2);
    // A region with no positive height after clamping keeps its latitude unchanged.
    if (north > south) {
        region.center.latitude = (north + south) / 2;
        region.span.latitudeDelta = north - south;
    }
    // Longitude is only capped at one full turn; its centre is left as it is.
    region.span.longitudeDelta = std::min(360.0, region.span.longitudeDelta);
    return region;
}

/// Each marker image drawn once at the picture's scale, at full strength for the listed events
/// and at half for the others. Every event then only blends its sprite's pixels: drawing the
/// image with an alpha cost each event a group the size of the whole picture.
class MarkerSprites {
  public:
    explicit MarkerSprites(double scale) : scale_(scale) {}

    // A failed load is cached too, as none, so a missing image is looked up only once. The key's
    // string_view must outlive the cache, which holds for the literal names markerImageName
    // returns.
    const graphics::Image* sprite(std::string_view name, bool prominent) {
        auto found = sprites_.find({name, prominent});
        if (found == sprites_.end()) {
            found = sprites_.emplace(std::pair{name, prominent}, made(name, prominent)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

  private:
    // Renders at the picture's scale so the sprite's pixels match the snapshot's. Non-prominent
    // sprites get the 0.5 alpha baked in once.
    std::optional<graphics::Image> made(std::string_view name, bool prominent) const {
        const auto marker = widgetImage(name);
        if (!marker) {
            return std::nullopt;
        }
        return graphics::ImageContext::render(
            marker->size(), false, scale_, [&](graphics::GraphicsContext& context) {
                const graphics::Rect rect({0, 0}, marker->size());
                if (prominent) {
                    context.drawImage(*marker, rect);
                } else {
                    context.drawImage(*marker, rect, graphics::BlendMode::normal, 0.5);
                }
            });
    }

    double scale_;
    std::map<std::pair<std::string_view, bool>, std::optional<graphics::Image>> sprites_;
};

}  // namespace

// Thresholds are inclusive, so 4.99 gives "le24ge4" and 5.0 gives "le24ge5". A NaN magnitude fails
// every test and gets "le24".
std::string_view QuakesTimelineProvider::markerImageName(float magnitude) {
    if (magnitude >= 5.0f) {
        return "le24ge5";
    }
    if (magnitude >= 4.0f) {
        return "le24ge4";
    }
    if (magnitude >= 3.0f) {
        return "le24ge3";
    }
    return "le24";
}

map::CoordinateRegion QuakesTimelineProvider::mapRegion(const WidgetEvents& events,
                                                        WidgetFamily family,
                                                        const std::optional<Country>& country,
                                                        const Country& currentCountry) {
    // The chosen country's identifier wins over the current country's. With neither, the code is
    // empty.
    std::string code = currentCountry.identifier().value_or("");
    if (country && country->identifier()) {
        code = *country->identifier();
    }
    const auto tableRegion = countryRegion(code);
    if (events.empty()) {
        // With no events the map is the country's table region, or the table's "world" entry for a
        // code it lacks.
        return clampedToWorld(tableRegion ? *tableRegion : *countryRegion("world"));
    }
    map::MapRect rect = map::MapRect::null();
    for (const auto& event : events) {
        // Each event adds a small square at its map point, so even a single event gives a region
        // with a non-zero span.
        rect = rect.unionWith(map::MapRect{map::mapPointForCoordinate(event->coordinate),
                                           {kEventRectSide, kEventRectSide}});
    }
    const map::CoordinateRegion bounds = map::coordinateRegionForMapRect(rect);
    // Only the large family is padded. Other families get the events' bounds as they are, without
    // clamping.
    if (family != WidgetFamily::systemLarge) {
        return bounds;
    }
    // A country in the table ignores the events' extent. With span s, the centre moves north by
    // 0.25 s and the span grows to 1.6 s, so s = 10 gives a centre 2.5 north and a span of 16.
    if (tableRegion) {
        const double s = tableRegion->span.latitudeDelta;
        return clampedToWorld(
            {{tableRegion->center.latitude + (1.5 * s - s) * 0.5, tableRegion->center.longitude},
             {s * 1.6, tableRegion->span.longitudeDelta}});
    }
    const double latitudeSpan = bounds.span.latitudeDelta;
    const double longitudeSpan = std::max(bounds.span.longitudeDelta, 10.0);
    // Without a table region the longitude span is at least 10. A latitude span below about 3.57
    // (since 2.8 × 3.57 ≈ 10) is replaced by a fixed 28, with the centre moved 5 north.
    if (2.8 * latitudeSpan < 10) {
        return clampedToWorld(
            {{bounds.center.latitude + 5, bounds.center.longitude}, {28, longitudeSpan}});
    }
    // Otherwise the span is 2.8 times the events' span, and the centre moves north by half of it:
    // a span of 5 gives 14 and a centre 2.5 north.
    return clampedToWorld({{bounds.center.latitude + (2 * latitudeSpan - latitudeSpan) * 0.5,
                            bounds.center.longitude},
                           {2.8 * latitudeSpan, longitudeSpan}});
}

map::MapSnapshotter QuakesTimelineProvider::makeSnapshotter(map::MapType mapType,
                                                            graphics::UserInterfaceStyle style,
                                                            map::CoordinateRegion region,
                                                            graphics::Size size) {
    map::MapSnapshotter::Options options;
    options.region = region;
    options.size = size;
    options.mapType = mapType;
    options.style = style;
    return map::MapSnapshotter(options);
}

WidgetEvents QuakesTimelineProvider::prominentEvents(const WidgetEvents& events) {
    // Sorts a copy by magnitude, cuts it to six, then sorts that by time. With eight events the
    // two weakest drop, and at a tie on the cut the earlier list position is kept.
    WidgetEvents strongest = events;
    std::stable_sort(strongest.begin(), strongest.end(),
                     [](const auto& a, const auto& b) { return a->magnitude > b->magnitude; });
    if (strongest.size() > kProminentCount) {
        strongest.resize(kProminentCount);
    }
    std::stable_sort(strongest.begin(), strongest.end(), [](const auto& a, const auto& b) {
        return a->timestamp.secondsSince1970 > b->timestamp.secondsSince1970;
    });
    return strongest;
}

void QuakesTimelineProvider::drawMarkers(const std::optional<map::MapSnapshot>& snapshot,
                                         const std::optional<platform::core::Error>& error,
                                         const WidgetEvents& events,
                                         const SnapshotCompletion& completion) {
    // Any snapshot failure reports no image and no events, which liveFetch turns into an error
    // entry for the large family.
    if (error || !snapshot) {
        completion(std::nullopt, {});
        return;
    }
    const WidgetEvents prominent = prominentEvents(events);
    const graphics::Image& base = snapshot->image;
    MarkerSprites sprites(base.scale());
    // ARGB32 over black rather than an opaque bitmap: the same pixels, and the sprites are
    // blended straight into it.
    auto picture = graphics::ImageContext::render(
        base.size(), false, base.scale(), [&](graphics::GraphicsContext& context) {
            const graphics::Rect whole({0, 0}, base.size());
            context.clipToRect(whole);
            context.setFillColor(graphics::Color(0, 0, 0, 1));
            context.fillRect(whole);
            context.drawImage(base, whole);
            map::MarkerCompositor compositor(context);
            // Every event gets a marker, not only the six listed. Drawing in list order puts later
            // events over earlier ones.
            for (const auto& event : events) {
                // The same record, not an equal one: the list shows exactly these.
                const bool isProminent =
                    std::find(prominent.begin(), prominent.end(), event) != prominent.end();
                const graphics::Image* sprite =
                    sprites.sprite(markerImageName(event->magnitude), isProminent);
                // An event whose marker image is missing from the bundle is left unmarked rather
                // than failing the picture.
                if (sprite == nullptr) {
                    continue;
                }
                const graphics::Point p = snapshot->pointForCoordinate(event->coordinate);
                const graphics::Size size = sprite->size();
                // The sprite stands on the point: its centre is half its height above.
                compositor.draw(*sprite, {p.x, p.y - size.height * 0.5});
            }
        });
    if (!picture) {
        completion(std::nullopt, {});
        return;
    }
    // The completion receives the listed six, not all the events, so the large view shows what
    // prominentEvents picked.
    completion(std::move(picture), prominent);
}

void QuakesTimelineProvider::makeSnapshot(const WidgetEvents& events, const Context& context,
                                          const std::optional<Country>& country,
                                          SnapshotCompletion completion) const {
    // Medium needs no map, so the completion runs at once, before this call returns, with the
    // events unchanged.
    if (context.family == WidgetFamily::systemMedium) {
        completion(std::nullopt, events);
        return;
    }
    const auto region = mapRegion(events, context.family, country, currentCountry_);
    const auto snapshotter = makeSnapshotter(
        map::MapType::satellite, graphics::UserInterfaceStyle::dark, region, context.displaySize);
    // The events are copied into the callback, since the snapshot may finish after this call
    // returns.
    snapshotter.start(
        [events, completion = std::move(completion)](std::optional<map::MapSnapshot> snapshot,
                                                     std::optional<platform::core::Error> error) {
            drawMarkers(snapshot, error, events, completion);
        });
}

}  // namespace riri
