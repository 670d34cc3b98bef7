/*
 * Tests the map side of QuakesTimelineProvider: the region chosen for a country and its events,
 * which events count as prominent and in what order, which marker image a magnitude picks, and
 * what makeSnapshot gives each family. The large family's snapshot must carry a marker over each
 * event, while the medium family gets no picture. Regions are compared field by field within 1e-6
 * degrees. Markers are found by measuring how much redder the snapshot is than a markerless
 * snapshot of the same region.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/image_context.hpp"
#include "platform/map/map_geometry.hpp"
#include "tests/widget/widget_fixture.hpp"

namespace riri {
namespace {

using platform::map::CoordinateRegion;
using platform::widgetkit::WidgetFamily;

class MapSnapshotTest : public testing::WidgetTest {
  protected:
    // Always asks for the large family, names the country by its code for both identifier and
    // name, and passes US as the second country.
    static CoordinateRegion region(const WidgetEvents& events, const std::string& code) {
        return QuakesTimelineProvider::mapRegion(events, WidgetFamily::systemLarge,
                                                 Country(code, code, std::nullopt),
                                                 Country("US", "US", std::nullopt));
    }
    static void expectRegion(const CoordinateRegion& actual, CoordinateRegion expected,
                             const std::string& name) {
        EXPECT_NEAR(actual.center.latitude, expected.center.latitude, 1e-6) << name;
        EXPECT_NEAR(actual.center.longitude, expected.center.longitude, 1e-6) << name;
        EXPECT_NEAR(actual.span.latitudeDelta, expected.span.latitudeDelta, 1e-6) << name;
        EXPECT_NEAR(actual.span.longitudeDelta, expected.span.longitudeDelta, 1e-6) << name;
    }
};

TEST_F(MapSnapshotTest, TheRegionComesFromTheTableOrFromTheEvents) {
    const WidgetEvents none;
    const WidgetEvents oneInChile{event(feedEvent("cl", 60, 5, -33.4, -70.6))};
    const WidgetEvents spread{event(feedEvent("a", 60, 5, -10, -70)),
                              event(feedEvent("b", 60, 5, 10, -60))};
    // IT has a row in the table and, with no events, that row is used as it is. CL has none and
    // falls back to a world region.
    expectRegion(region(none, "IT"), {{41.85, 12.95}, {12.91, 17.34}}, "IT, no events");
    expectRegion(region(none, "CL"), {{34.168, -40.037}, {94.186, 123.6}}, "CL: world");
    // With events a tabled country keeps its own row, moved north and stretched.
    expectRegion(region(spread, "GR"), {{38.16 + 0.25 * 9.59, 23.16}, {9.59 * 1.6, 12.2}},
                 "GR with events elsewhere");
    // One event off the table: 5 degrees north of it, 28 by at least 10.
    const auto single = region(oneInChile, "CL");
    // One event at latitude -33.4 gives a centre at -28.4 and keeps its longitude, -70.6.
    EXPECT_NEAR(single.center.latitude, -33.4 + 5, 1e-3);
    EXPECT_NEAR(single.center.longitude, -70.6, 1e-3);
    EXPECT_EQ(single.span.latitudeDelta, 28);
    EXPECT_NEAR(single.span.longitudeDelta, 10, 1e-9);
    // Spread events off the table: north by half their span, 2.8 times as tall.
    const auto wide = region(spread, "CL");
    // The events span 20 degrees of latitude, -10 to 10, so the lower bound is 2.8 times nearly
    // that, about 56.
    EXPECT_GT(wide.span.latitudeDelta, 2.8 * 19.9);
    EXPECT_NEAR(wide.span.longitudeDelta, 10.0, 1e-3);
}

TEST_F(MapSnapshotTest, RegionsThatWouldPassThePoleAreCutAtIt) {
    const WidgetEvents some{event(feedEvent("a", 60, 5))};
    for (const std::string code : {"US", "RU", "CA"}) {
        const auto result = region(some, code);
        EXPECT_LE(result.center.latitude + result.span.latitudeDelta / 2, 90.0 + 1e-9) << code;
        EXPECT_GE(result.center.latitude - result.span.latitudeDelta / 2, -90.0 - 1e-9) << code;
        EXPECT_LE(result.span.longitudeDelta, 360.0) << code;
    }
    // The US row: 49 + 75.54 / 4 = 67.9 with 120.9 of span reaches 128.3; cut at 90.
    const auto us = region(some, "US");
    // The centre of 67.885 less half the span, 0.8 times 75.54 or 60.433, gives a south edge near
    // 7.45. With the top cut to 90, the centre becomes their mean, about 48.73.
    const double south = 49.0 + 0.25 * 75.5412779966109 - 0.8 * 75.5412779966109;
    EXPECT_NEAR(us.center.latitude, (90 + south) / 2, 1e-9);
}

TEST_F(MapSnapshotTest, TheSixStrongestAreListedNewestFirstAndTiesKeepListOrder) {
    WidgetEvents seven;
    // Ages run from 700 down to 100 seconds, all at M4, so e0 is the oldest and e6 the newest.
    for (int i = 0; i < 7; ++i) {
        seven.push_back(event(feedEvent("e" + std::to_string(i), 100.0 * (7 - i), 4)));
    }
    auto prominent = QuakesTimelineProvider::prominentEvents(seven);
    // Ties keep list order, so the first six, e0 to e5, are taken and e6 is dropped although it is
    // newest. Sorted newest first, they come out e5 down to e0.
    ASSERT_EQ(prominent.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(std::string(prominent[i]->eventID), "e" + std::to_string(5 - i));
    }
    const WidgetEvents mixed{event(feedEvent("weak", 10, 2)), event(feedEvent("old", 500, 6)),
                             event(feedEvent("new", 5, 5))};
    // All three fit within six, so none is dropped and the order goes by age alone: new (5), weak
    // (10), old (500), whatever their magnitudes.
    prominent = QuakesTimelineProvider::prominentEvents(mixed);
    ASSERT_EQ(prominent.size(), 3u);
    EXPECT_EQ(std::string(prominent[0]->eventID), "new");
    EXPECT_EQ(std::string(prominent[1]->eventID), "weak");
    EXPECT_EQ(std::string(prominent[2]->eventID), "old");
}

TEST_F(MapSnapshotTest, MarkersAreChosenByMagnitude) {
    // Bands have inclusive lower bounds at 3, 4 and 5; anything under 3, negatives included, uses
    // le24.
    const std::pair<float, const char*> cases[] = {
        {5.0f, "le24ge5"}, {7.3f, "le24ge5"}, {4.9f, "le24ge4"}, {4.0f, "le24ge4"},
        {3.0f, "le24ge3"}, {2.9f, "le24"},    {-1.0f, "le24"}};
    for (const auto& [magnitude, name] : cases) {
        EXPECT_EQ(QuakesTimelineProvider::markerImageName(magnitude), name) << magnitude;
        // widgetImage confirms that each name resolves to an image.
        EXPECT_TRUE(widgetImage(name)) << name;
    }
}

/// The mean of the red channel less the mean of the others around a point, in 0...255.
double redness(const platform::graphics::Image& image, platform::graphics::Point point) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const auto* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The point is in points, so it is multiplied by the image scale to reach pixels.
    const int cx = static_cast<int>(point.x * image.scale());
    const int cy = static_cast<int>(point.y * image.scale());
    double red = 0;
    double others = 0;
    int count = 0;
    // A 9 by 9 pixel window centred on the point; pixels outside the image are skipped.
    for (int y = cy - 4; y <= cy + 4; ++y) {
        for (int x = cx - 4; x <= cx + 4; ++x) {
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) {
                continue;
            }
            const auto* p = pixels + y * stride + x * 4;
            // The third byte of each pixel is taken as red, and the first two as the other
            // channels.
            red += p[2];
            others += (p[0] + p[1]) / 2.0;
            ++count;
        }
    }
    // A window lying wholly outside the image returns 0, so the division never sees a zero count.
    return count == 0 ? 0 : (red - others) / count;
}

TEST_F(MapSnapshotTest, TheLargePictureMarksEveryEventAndTheMediumHasNone) {
    const WidgetEvents events{event(feedEvent("rome", 60, 5.2, 41.9, 12.5)),
                              event(feedEvent("sicily", 600, 4.1, 37.5, 14.0)),
                              event(feedEvent("alps", 900, 3.2, 46.5, 9.0))};
    const auto subject = provider("IT");
    for (const auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
        std::optional<platform::graphics::Image> picture;
        WidgetEvents handedBack;
        // The callback must fire exactly once per call, even for the medium family, where no
        // picture is made.
        int calls = 0;
        subject.makeSnapshot(events, {family, {329, 345}, false}, Country("IT", "IT", std::nullopt),
                             [&](auto image, WidgetEvents shown) {
                                 ++calls;
                                 picture = image;
                                 handedBack = shown;
                             });
        settle();
        ASSERT_EQ(calls, 1);
        // Medium gets no picture but still receives all three events back.
        if (family == WidgetFamily::systemMedium) {
            EXPECT_FALSE(picture);
            EXPECT_EQ(handedBack.size(), 3u);
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), (platform::graphics::Size{329, 345}));
        // The same snapshot without markers tells where the events lie.
        const auto region = QuakesTimelineProvider::mapRegion(
            events, family, Country("IT", "IT", std::nullopt), subject.currentCountry());
        const auto bare = QuakesTimelineProvider::makeSnapshotter(
                              platform::map::MapType::satellite,
                              platform::graphics::UserInterfaceStyle::dark, region, {329, 345})
                              .takeSnapshot();
        ASSERT_TRUE(bare);
        for (const auto& quake : events) {
            // Markers stand on their point: look a little above it.
            auto point = bare->pointForCoordinate(quake->coordinate);
            point.y -= 5;
            // A marker must raise the redness by more than 20 over the bare map at every event.
            EXPECT_GT(redness(*picture, point), redness(bare->image, point) + 20)
                << std::string(quake->eventID);
        }
    }
}

}  // namespace
}  // namespace riri
