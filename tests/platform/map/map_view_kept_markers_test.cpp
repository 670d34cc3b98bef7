// A map keeps what it read of its markers while none of them changes (thousands of views are
// not fetched again per frame); each change to a marker must still show on the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/ui/renderer.hpp"
#include "tests/platform/map/map_test_fixture.hpp"

namespace platform::map {
namespace {

using MapViewKeptMarkersTest = testing::MapTest;

/// An annotation that never moves, as the events' are: the map reads its coordinate once.
class FixedPin : public Annotation {
  public:
    // Stores the coordinate as given; coordinate() returns it unchanged for the pin's whole life.
    explicit FixedPin(location::Coordinate coordinate) : coordinate_(coordinate) {}
    location::Coordinate coordinate() const override { return coordinate_; }
    bool hasFixedCoordinate() const override { return true; }

  private:
    location::Coordinate coordinate_;
};

// Fills the whole 12 by 12 image, at scale 1, with one colour, so every pixel up to six points
// from a view's centre shows that colour.
graphics::Image square(const graphics::Color& colour) {
    return *graphics::ImageContext::render({12, 12}, false, 1, [&](graphics::GraphicsContext& c) {
        c.setFillColor(colour);
        c.fillRect({0, 0, 12, 12});
    });
}

// Checks channels 0 to 2 against thresholds, not exact values, so a pixel blended slightly off
// pure red still counts; alpha is ignored.
bool isRed(const graphics::Bitmap::Pixel& p) {
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}
bool isGreen(const graphics::Bitmap::Pixel& p) {
    return p[1] > 200 && p[0] < 60 && p[2] < 60;
}

/// Hands out the views that the test makes.
struct Views : MapViewDelegate {
    // Each view request the map makes goes through this function, so a test can replace it after
    // the scene is built and change how later views are made.
    std::function<std::shared_ptr<AnnotationView>(const std::shared_ptr<Annotation>&)> make;
    std::shared_ptr<AnnotationView> viewForAnnotation(
        MapView&, const std::shared_ptr<Annotation>& annotation) override {
        return make(annotation);
    }
};

// Bundles a map with the delegate that builds its views; makeScene sets both, so `make` is never
// empty when the map asks for a view.
struct Scene {
    std::shared_ptr<Views> delegate = std::make_shared<Views>();
    std::shared_ptr<MapView> map;
    /// The pixel at `offset` points from the annotation's point in a frame laid out and
    /// drawn now.
    graphics::Bitmap::Pixel at(const std::shared_ptr<Annotation>& annotation,
                               graphics::Point offset = {}) const {
        // Without this the render could reuse the previous layout; marking it forces the changed
        // view through layout, as the next real frame would.
        map->setNeedsLayout();
        const auto image = ui::Renderer::render(*map, 1);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(image);
        // At render scale 1 a bitmap pixel is a point. A pin at the region's centre in a 200 by
        // 200 map lands at (100, 100), so an offset of {30, 0} reads pixel (130, 100).
        const graphics::Point p = map->convertCoordinate(annotation->coordinate());
        return graphics::Bitmap::fromImage(*image).pixel(static_cast<int>(p.x + offset.x),
                                                         static_cast<int>(p.y + offset.y));
    }
};

// The region is set before the delegate and maker, and every annotation gets its own red 12 by 12
// square view unless a test swaps `make`.
Scene makeScene(std::shared_ptr<MapView> map) {
    Scene scene;
    scene.map = std::move(map);
    scene.map->setRegion({{0, -150}, {20, 20}});  // open Pacific
    scene.map->setDelegate(scene.delegate);
    scene.delegate->make = [](const std::shared_ptr<Annotation>& annotation) {
        auto view = std::make_shared<AnnotationView>(annotation, "square");
        view->setImage(square(graphics::Color::red()));
        return view;
    };
    return scene;
}

// Each case runs on a fresh scene, so one case's change never carries over into the next. The two
// frames before the change make the map read its views once and then draw from what it kept. The
// third frame must still show the change.
TEST_F(MapViewKeptMarkersTest, EachChangeToAMarkerShowsOnTheNextFrame) {
    struct Case {
        std::string name;
        std::function<void(AnnotationView&)> change;
        graphics::Point offset;  // where to look, from the annotation's point
        // The check run on the pixel read after the change.
        bool (*expected)(const graphics::Bitmap::Pixel&);
    };
    const auto notRed = [](const graphics::Bitmap::Pixel& p) { return !isRed(p); };
    const std::vector<Case> cases{
        {"unchanged", [](AnnotationView&) {}, {}, isRed},
        {"hidden", [](AnnotationView& v) { v.setHidden(true); }, {}, notRed},
        {"transparent", [](AnnotationView& v) { v.setAlpha(0); }, {}, notRed},
        {"offset",
         [](AnnotationView& v) {
             // The square's centre moves 30 points right, so the pixel at offset {30, 0} lies
             // inside it.
             v.setCenterOffset({30, 0});
         },
         {30, 0},
         isRed},
        {"left its place",
         [](AnnotationView& v) {
             // The same move, read at the pin's own point. That point is now 30 points from the
             // square's centre, beyond its 6-point half width, so red must be gone.
             v.setCenterOffset({30, 0});
         },
         {},
         notRed},
        // The map puts a view that was moved by hand back at its annotation.
        {"moved",
         [](AnnotationView& v) {
             v.setCenter({5, 5});
         },
         {},
         isRed},
        {"new image",
         [](AnnotationView& v) { v.setImage(square(graphics::Color::green())); },
         {},
         isGreen},
        {"layer over it",
         [](AnnotationView& v) {
             // A 12 by 12 layer centred at (6, 6) covers exactly the view's 12 by 12 square. Added
             // as a sublayer, it lies over the image.
             auto layer = graphics::AnimationLayer::make();
             layer->bounds = {0, 0, 12, 12};
             layer->position = {6, 6};
             layer->setBackgroundColor(graphics::Color::green());
             v.rootLayer()->addSublayer(layer);
         },
         {},
         isGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = makeScene(makeMap(200, 200));
        const auto pin = std::make_shared<FixedPin>(location::Coordinate{0, -150});
        scene.map->addAnnotation(pin);
        ASSERT_TRUE(isRed(scene.at(pin)));
        ASSERT_TRUE(isRed(scene.at(pin)));  // drawn from what the first frame read
        // The view the map holds for the pin, the one `make` built, is changed in place after the
        // map already drew it twice.
        c.change(*scene.map->viewForAnnotation(pin));
        EXPECT_TRUE(c.expected(scene.at(pin, c.offset)));
    }
}

// Both pins sit on one point. The badge is a red marker, and `below` is a green square with the
// lowest z priority, so the badge is drawn over it. Raising `below` to the top turns the point
// green. Hiding it makes the point red again. Tinting the badge green turns it green. Removing the
// badge leaves nothing green there, since `below` is still hidden.
TEST_F(MapViewKeptMarkersTest, AMarkersNewLookAndDrawingOrderShowOnTheNextFrame) {
    Scene scene = makeScene(makeMap(200, 200));
    const auto badge = std::make_shared<FixedPin>(location::Coordinate{0, -150});
    const auto below = std::make_shared<FixedPin>(location::Coordinate{0, -150});
    scene.delegate->make = [&](const std::shared_ptr<Annotation>& annotation) {
        std::shared_ptr<AnnotationView> view;
        if (annotation == badge) {
            // Built only for the badge, so the static_pointer_cast back to MarkerAnnotationView
            // further down matches the view's real type.
            auto marker = std::make_shared<MarkerAnnotationView>(annotation, std::nullopt);
            marker->setMarkerTintColor(graphics::Color::red());
            view = marker;
        } else {
            view = std::make_shared<AnnotationView>(annotation, "square");
            view->setImage(square(graphics::Color::green()));
            view->setZPriority(AnnotationView::zPriorityMin);
        }
        return view;
    };
    scene.map->addAnnotations({badge, below});
    EXPECT_TRUE(isRed(scene.at(badge)));
    EXPECT_TRUE(isRed(scene.at(badge)));
    scene.map->viewForAnnotation(below)->setZPriority(AnnotationView::zPriorityMax);
    EXPECT_TRUE(isGreen(scene.at(badge)));
    scene.map->viewForAnnotation(below)->setHidden(true);
    EXPECT_TRUE(isRed(scene.at(badge)));
    std::static_pointer_cast<MarkerAnnotationView>(scene.map->viewForAnnotation(badge))
        ->setMarkerTintColor(graphics::Color::green());
    EXPECT_TRUE(isGreen(scene.at(badge)));
    scene.map->removeAnnotation(badge);
    // `below` stays hidden from the earlier step, so with the badge gone no green view remains at
    // the point.
    EXPECT_FALSE(isGreen(scene.at(badge)));
}

// The two pins stand 0.1 degrees of latitude apart. With 20 degrees across 200 points that is
// about one point, so their views overlap. Lowering the second view's display priority must hide
// it by collision on the next layout. Giving both one clustering identifier must merge them into a
// single cluster.
TEST_F(MapViewKeptMarkersTest, EachChangeToAMarkerIsLaidOutOnTheNextLayout) {
    Scene scene = makeScene(makeMap(200, 200));
    const auto first = std::make_shared<FixedPin>(location::Coordinate{0, -150});
    const auto second = std::make_shared<FixedPin>(location::Coordinate{0.1, -150});
    scene.map->addAnnotations({first, second});
    scene.map->updateAnnotationViews();
    scene.map->updateAnnotationViews();  // nothing changed: the views stand
    const auto view = scene.map->viewForAnnotation(second);
    // At the default display priority the second view is not hidden, which sets the baseline the
    // priority change is judged against.
    EXPECT_FALSE(scene.map->isHiddenByCollision(*view));

    view->setDisplayPriority(AnnotationView::displayPriorityDefaultLow);
    scene.map->updateAnnotationViews();
    EXPECT_TRUE(scene.map->isHiddenByCollision(*view));

    for (const auto& pin : {first, second}) {
        scene.map->viewForAnnotation(pin)->setClusteringIdentifier("pins");
    }
    scene.map->updateAnnotationViews();
    EXPECT_EQ(scene.map->clusterAnnotations().size(), 1U);

    // The target point is read after the region moves but before the next layout, so the test
    // shows that layout places the unclustered view at the new point, not at the point it kept.
    scene.map->setRegion({{0, -140}, {20, 20}});
    const graphics::Point moved = scene.map->convertCoordinate(first->coordinate());
    scene.map->viewForAnnotation(first)->setClusteringIdentifier(std::nullopt);
    scene.map->updateAnnotationViews();
    EXPECT_TRUE(scene.map->clusterAnnotations().empty());
    EXPECT_NEAR(scene.map->viewForAnnotation(first)->center().x, moved.x, 1e-6);
    EXPECT_NEAR(scene.map->viewForAnnotation(first)->center().y, moved.y, 1e-6);
}

}  // namespace
}  // namespace platform::map
