/*
 * Checks that a map view left unchanged draws its background on the first frame, composes it on
 * the second and copies it on later frames without drawing it again. It also checks that any
 * change to the camera, frame, overlays, an overlay's look or a late tile shows in the very next
 * frame. A world-sized Wash overlay, drawn by a WashRenderer that counts its draws, shows whether
 * a frame drew the background. The Washes delegate hands out these renderers, and pixels flattens
 * each rendered frame to bytes. freshPixels builds the reference image from a map that has never
 * drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/polyline.hpp"
#include "platform/ui/renderer.hpp"
#include "tests/platform/map/map_test_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace platform::map {
namespace {

using ComposedBackgroundTest = testing::MapTest;

/// A square of colour at a place of the view.
class Wash : public Overlay {
  public:
    // The bounds cover the whole world, so the wash stays in view whatever the camera does and
    // every drawn background includes it.
    location::Coordinate coordinate() const override { return {}; }
    MapRect boundingMapRect() const override { return MapRect::world(); }
};

/// Drawn whole on every frame whose background is drawn, so its draws tell whether a frame
/// drew the background or copied it.
class WashRenderer : public OverlayRenderer {
  public:
    WashRenderer(std::shared_ptr<Overlay> overlay, graphics::Color initial)
        : OverlayRenderer(std::move(overlay)), colour(initial) {}
    graphics::Color colour;
    int draws = 0;
    // Each call counts as one background draw. Filling a 20 by 20 square in the current colour
    // means a colour change alters the pixels.
    void draw(graphics::GraphicsContext& context, const MapProjection&) override {
        ++draws;
        context.setFillColor(colour);
        context.fillRect({10, 10, 20, 20});
    }
    bool drawsWholeArea() const override { return true; }
};

// Polylines get a blue renderer 6 wide. Any other overlay gets a new WashRenderer in the current
// colour. Each call replaces wash, so it points to the renderer made last.
class Washes : public MapViewDelegate {
  public:
    std::shared_ptr<OverlayRenderer> rendererForOverlay(
        MapView&, const std::shared_ptr<Overlay>& overlay) override {
        if (std::dynamic_pointer_cast<Polyline>(overlay)) {
            auto line = std::make_shared<PolylineRenderer>(overlay);
            line->strokeColor = graphics::Color::blue();
            line->lineWidth = 6;
            return line;
        }
        wash = std::make_shared<WashRenderer>(overlay, colour);
        return wash;
    }
    graphics::Color colour = graphics::Color::red();
    std::shared_ptr<WashRenderer> wash;
};

// Renders at scale 2. On failure it records the error and returns an empty vector, so the
// comparisons after it still run.
std::vector<std::uint8_t> pixels(MapView& map) {
    const auto image = ui::Renderer::render(map, 2);
    EXPECT_TRUE(image);
    return image ? graphics::Bitmap::fromImage(*image).data() : std::vector<std::uint8_t>{};
}

/// The same map drawn once, by a map that never drew before.
std::vector<std::uint8_t> freshPixels(const MapView& like,
                                      const std::vector<std::shared_ptr<Overlay>>& overlays,
                                      const std::shared_ptr<MapViewDelegate>& delegate) {
    // Copies the frame and visible map rect rather than the region, so the camera matches exactly.
    // Sharing the delegate leaves its wash pointing to this map's renderer afterwards.
    auto fresh = std::make_shared<MapView>(like.frame());
    fresh->setDelegate(delegate);
    fresh->setVisibleMapRect(like.visibleMapRect());
    fresh->addOverlays(overlays);
    return pixels(*fresh);
}

TEST_F(ComposedBackgroundTest, AMapAtRestCopiesItsBackgroundAndShowsEachChangeInTheNextFrame) {
    struct Change {
        std::string name;
        std::function<void(MapView&, Washes&, std::vector<std::shared_ptr<Overlay>>&)> make;
    };
    // Each change updates the overlays list to match the map, because freshPixels rebuilds the
    // reference from that list.
    const std::vector<Change> changes{
        {"camera moved",
         [](MapView& map, Washes&, auto&) {
             map.setCenterCoordinate({-20, 140});
         }},
        {"viewport resized",
         [](MapView& map, Washes&, auto&) {
             map.setFrame({0, 0, 90, 70});
         }},
        {"overlay added",
         [](MapView& map, Washes&, auto& overlays) {
             overlays.push_back(std::make_shared<Polyline>(
                 std::vector<location::Coordinate>{{-30, 100}, {30, 170}}));
             map.addOverlay(overlays.back());
         }},
        {"overlay removed",
         [](MapView& map, Washes&, auto& overlays) {
             // The wash is the only overlay, so after clearing the list the reference map has no
             // overlays at all.
             map.removeOverlay(overlays.front());
             overlays.clear();
         }},
        {"overlay's look changed",
         [](MapView& map, Washes& delegate, auto&) {
             // Setting the delegate's colour makes renderers built later, such as the reference
             // map's, use green too. Setting the live renderer's colour changes what this map
             // draws.
             delegate.colour = graphics::Color::green();
             delegate.wash->colour = delegate.colour;
             // The map cannot see a field changed on its renderer, so it must be told to stop
             // copying its background.
             map.invalidateRendering();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A new delegate and map for each change, so every case starts with nothing drawn.
        auto delegate = std::make_shared<Washes>();
        auto map = makeMap(120, 80);
        map->setDelegate(delegate);
        map->setRegion({{0, 135}, {60, 60}});
        std::vector<std::shared_ptr<Overlay>> overlays{std::make_shared<Wash>()};
        map->addOverlays(overlays);

        const auto first = pixels(*map);   // drawn
        const auto second = pixels(*map);  // composed for the frames to come
        // The draw count after the composing frame. A copied frame must not raise it.
        const int draws = delegate->wash->draws;
        const auto third = pixels(*map);  // copied: the background is not drawn
        EXPECT_EQ(delegate->wash->draws, draws);
        EXPECT_EQ(second, first);
        EXPECT_EQ(third, first);

        change.make(*map, *delegate, overlays);
        const auto changed = pixels(*map);
        // Differing from the first frame shows the change was not hidden by a stale copy. Matching
        // a fresh map shows it was drawn correctly.
        EXPECT_NE(changed, first);
        EXPECT_EQ(changed, freshPixels(*map, overlays, delegate));
    }
}

TEST_F(ComposedBackgroundTest, ATileArrivingAfterTheMapCameToRestShowsInTheNextFrame) {
    auto session = greenTileSession();
    auto layer = std::make_shared<TileOverlay>("https://tiles.test/{z}/{x}/{y}.png");
    layer->setURLSession(session);
    struct Tiles : MapViewDelegate {
        std::shared_ptr<OverlayRenderer> rendererForOverlay(
            MapView&, const std::shared_ptr<Overlay>& overlay) override {
            return std::make_shared<TileOverlayRenderer>(overlay);
        }
    };
    auto delegate = std::make_shared<Tiles>();
    auto map = makeMap(100, 100);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {10, 10}});
    map->addOverlay(layer);
    const graphics::Bitmap::Pixel green{0, 255, 0, 255};
    // Each of the three frames is checked at the centre pixel, 50,50 of 100 by 100 at scale 1,
    // which must not be green yet.
    for (int frame = 0; frame < 3; ++frame) {  // drawn, composed, copied: no tile yet
        const auto image = ui::Renderer::render(*map, 1);
        ASSERT_TRUE(image);
        EXPECT_NE(graphics::Bitmap::fromImage(*image).pixel(50, 50), green);
    }
    // The tile counts as arrived only after the session drains and pending work runs. The next
    // frame must then show it although the map has been at rest.
    session->drain();
    runUntilIdle();
    const auto image = ui::Renderer::render(*map, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(graphics::Bitmap::fromImage(*image).pixel(50, 50), green);
}

TEST_F(ComposedBackgroundTest, AMapOffWholeDevicePixelsIsDrawnAsAComposedOneWouldBe) {
    // At 1.5 points and three pixels a point the map's corner falls between device pixels:
    // nothing may be copied there half a pixel off.
    auto parent = std::make_shared<ui::View>(graphics::Rect(0, 0, 130, 90));
    // A frame origin of 1.5 at scale 3 puts the corner at 4.5 device pixels.
    auto map = std::make_shared<MapView>(graphics::Rect(1.5, 1.5, 120, 80));
    parent->addSubview(map);
    map->setRegion({{45, 10}, {30, 40}});
    const auto first = ui::Renderer::render(*parent, 3);
    ASSERT_TRUE(first);
    const auto data = graphics::Bitmap::fromImage(*first).data();
    // The second and third renders, the composed and the copied frame, must each match the first
    // byte for byte.
    for (int frame = 0; frame < 2; ++frame) {
        const auto again = ui::Renderer::render(*parent, 3);
        ASSERT_TRUE(again);
        EXPECT_EQ(graphics::Bitmap::fromImage(*again).data(), data);
    }
}

}  // namespace
}  // namespace platform::map
