// The large widget's map picture: the region, the satellite snapshot and its markers.
#include <algorithm>

#include "platform/graphics/image_context.hpp"
#include "platform/map/map_geometry.hpp"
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
    const double north = std::min(90.0, region.center.latitude + region.span.latitudeDelta / 2);
    const double south = std::max(-90.0, region.center.latitude - region.span.latitudeDelta / 2);
    if (north > south) {
        region.center.latitude = (north + south) / 2;
        region.span.latitudeDelta = north - south;
    }
    region.span.longitudeDelta = std::min(360.0, region.span.longitudeDelta);
    return region;
}

}  // namespace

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
    std::string code = currentCountry.identifier().value_or("");
    if (country && country->identifier()) {
        code = *country->identifier();
    }
    const auto tableRegion = countryRegion(code);
    if (events.empty()) {
        return clampedToWorld(tableRegion ? *tableRegion : *countryRegion("world"));
    }
    map::MapRect rect = map::MapRect::null();
    for (const auto& event : events) {
        rect = rect.unionWith(map::MapRect{map::mapPointForCoordinate(event->coordinate),
                                           {kEventRectSide, kEventRectSide}});
    }
    const map::CoordinateRegion bounds = map::coordinateRegionForMapRect(rect);
    if (family != WidgetFamily::systemLarge) {
        return bounds;
    }
    if (tableRegion) {
        const double s = tableRegion->span.latitudeDelta;
        return clampedToWorld(
            {{tableRegion->center.latitude + (1.5 * s - s) * 0.5, tableRegion->center.longitude},
             {s * 1.6, tableRegion->span.longitudeDelta}});
    }
    const double latitudeSpan = bounds.span.latitudeDelta;
    const double longitudeSpan = std::max(bounds.span.longitudeDelta, 10.0);
    if (2.8 * latitudeSpan < 10) {
        return clampedToWorld(
            {{bounds.center.latitude + 5, bounds.center.longitude}, {28, longitudeSpan}});
    }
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
    if (error || !snapshot) {
        completion(std::nullopt, {});
        return;
    }
    const WidgetEvents prominent = prominentEvents(events);
    const graphics::Image& base = snapshot->image;
    auto picture = graphics::ImageContext::render(
        base.size(), true, base.scale(), [&](graphics::GraphicsContext& context) {
            context.drawImage(base, graphics::Rect({0, 0}, base.size()));
            for (const auto& event : events) {
                const graphics::Point p = snapshot->pointForCoordinate(event->coordinate);
                const auto marker = widgetImage(markerImageName(event->magnitude));
                if (!marker) {
                    continue;
                }
                const graphics::Size size = marker->size();
                const graphics::Rect rect({p.x - size.width * 0.5, p.y - size.height}, size);
                // The same record, not an equal one: the list shows exactly these.
                const bool isProminent =
                    std::find(prominent.begin(), prominent.end(), event) != prominent.end();
                if (isProminent) {
                    context.drawImage(*marker, rect);
                } else {
                    context.drawImage(*marker, rect, graphics::BlendMode::normal, 0.5);
                }
            }
        });
    if (!picture) {
        completion(std::nullopt, {});
        return;
    }
    completion(std::move(picture), prominent);
}

void QuakesTimelineProvider::makeSnapshot(const WidgetEvents& events, const Context& context,
                                          const std::optional<Country>& country,
                                          SnapshotCompletion completion) const {
    if (context.family == WidgetFamily::systemMedium) {
        completion(std::nullopt, events);
        return;
    }
    const auto region = mapRegion(events, context.family, country, currentCountry_);
    const auto snapshotter = makeSnapshotter(
        map::MapType::satellite, graphics::UserInterfaceStyle::dark, region, context.displaySize);
    snapshotter.start(
        [events, completion = std::move(completion)](std::optional<map::MapSnapshot> snapshot,
                                                     std::optional<platform::core::Error> error) {
            drawMarkers(snapshot, error, events, completion);
        });
}

}  // namespace riri
