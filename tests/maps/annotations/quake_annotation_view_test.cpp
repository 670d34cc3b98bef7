/*
 * Tests the earthquake marker views on the fixture's manual clock. It covers how
 * QuakeBaseAnnotationView picks identifier, icon and z priorities from an event's age and
 * magnitude, and how SVPulsingAnnotationView's halo animates, reports the area to redraw and is
 * rebuilt. It also covers how haloRingImage draws its ring, and that markers render on a map. Ages
 * are seconds before the clock's now, so they are written as whole days or days plus a second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "maps/annotations/halo_ring_image.hpp"
#include "maps/annotations/sv_pulsing_annotation_view.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/frame_motion.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/renderer.hpp"
#include "tests/maps/annotations/annotations_fixture.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
using QuakeAnnotationViewTest = platform::map::testing::MapTest;

constexpr double kDay = 86400;

TEST_F(QuakeAnnotationViewTest, AgeAndMagnitudeChooseIdentifierIconAndPriority) {
    struct Case {
        float magnitude;
        double age;
        const char* identifier;
        const char* icon;
        float zPriority;
        float selectedZPriority;
    };
    const float normal = platform::map::AnnotationView::zPriorityDefaultUnselected;
    const float selected = platform::map::AnnotationView::zPriorityDefaultSelected;
    for (const Case& c : {
             Case{5.0f, kDay, "RECENT-5", "le24ge5", 1000, 1000},  // exactly a day: recent
             Case{4.99f, kDay + 1, "PAST-4", "gt24ge4", normal, selected},
             Case{5.0f, 2 * kDay, "PAST-5", "gt24ge5", normal, selected},
             Case{3.0f, 30 * kDay, "PAST-3", "D1m3", normal, selected},  // exactly 30 days
             Case{3.0f, 30 * kDay + 1, "HIST-3", "D30m3", 0, selected},
             Case{3.0f, 40 * kDay, "HIST-3", "D30m3", 0, selected},
             Case{2.0f, -3600, "RECENT-2", "D0m2", 1000, 1000},  // in the future
             Case{1.99f, 0, "RECENT-0", "D0m0", 1000, 1000},
             Case{std::nanf(""), 0, "RECENT-0", "D0m0", 1000, 1000},
         }) {
        SCOPED_TRACE(c.identifier);
        const auto annotation = testing::eventAnnotation(c.magnitude, c.age);
        EXPECT_EQ(QuakeBaseAnnotationView::reuseIdentifier(annotation.get()), c.identifier);
        QuakeBaseAnnotationView view(annotation);
        EXPECT_EQ(view.reuseIdentifier(), c.identifier);
        ASSERT_TRUE(view.image());
        EXPECT_EQ(view.image()->name(), c.icon);
        EXPECT_EQ(view.zPriority(), c.zPriority);
        EXPECT_EQ(view.selectedZPriority(), c.selectedZPriority);
        EXPECT_TRUE(view.canShowCallout());
        // Every event marker carries a button tagged 2 as its right accessory.
        const auto button = std::dynamic_pointer_cast<ui::Button>(view.rightCalloutAccessoryView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->tag(), 2);
    }
}

// A plain point annotation is no event, so its view gets the identifier impossible and no image
// but keeps the callout. On a tablet an event view gets neither callout nor accessory.
TEST_F(QuakeAnnotationViewTest, OtherAnnotationsAreImpossibleAndTabletsGetNoCallout) {
    const auto pin = std::make_shared<platform::map::PointAnnotation>();
    QuakeBaseAnnotationView view(pin);
    EXPECT_EQ(view.reuseIdentifier(), "impossible");
    EXPECT_FALSE(view.image());
    EXPECT_TRUE(view.canShowCallout());

    useIdiom(platform::core::DeviceIdiom::tablet);
    QuakeBaseAnnotationView tablet(testing::eventAnnotation(4, 0));
    EXPECT_FALSE(tablet.canShowCallout());
    EXPECT_FALSE(tablet.rightCalloutAccessoryView());
}

// Throughout a beat the halo reports one area: the 100-point square around the marker's centre,
// floored and ceiled to whole points. A ring that is larger later in the beat therefore stays
// inside an area already marked. Between beats the same square comes back with calmSeconds giving
// the time to the next ring. With a 1 s beat and a 1 s wait, 1.5 s is half a second before the
// ring at 2 s.
TEST_F(QuakeAnnotationViewTest, APulseBeatAsksToDrawAgainOnlyTheHalosSquare) {
    auto view = std::make_shared<SVPulsingAnnotationView>(testing::eventAnnotation(4, 10 * kDay));
    const auto start = platform::core::now();
    graphics::ImageContext image({400, 400}, false, 1);
    graphics::GraphicsContext& context = image.context();
    context.translate(200, 150);  // where the marker stands in the frame
    const graphics::Size size = view->bounds().size;
    const double x = 200 + size.width / 2;
    const double y = 150 + size.height / 2;
    const graphics::Rect square{std::floor(x - 50), std::floor(y - 50),
                                std::ceil(x + 50) - std::floor(x - 50),
                                std::ceil(y + 50) - std::floor(y - 50)};
    // Takes and drops anything noted so far, so each take below sees only the one drawLayers call
    // before it.
    graphics::FrameMotion::take();

    // Mid-beat, with the ring still small: the area is the whole ring's square all the same,
    // so that the next beat's larger ring is inside it.
    for (const double at : {0.1, 0.5, 0.9}) {
        view->drawLayers(context, start.addingSeconds(at));
        const auto noted = graphics::FrameMotion::take();
        EXPECT_TRUE(noted.moving) << at;
        EXPECT_FALSE(noted.whole) << at;
        EXPECT_EQ(noted.areas, std::vector<graphics::Rect>{square}) << at;
        EXPECT_EQ(noted.calmSeconds, 0) << at;
    }
    // Between beats nothing shows: the square waits for the next ring.
    view->drawLayers(context, start.addingSeconds(1.5));
    const auto calm = graphics::FrameMotion::take();
    EXPECT_EQ(calm.areas, std::vector<graphics::Rect>{square});
    EXPECT_NEAR(calm.calmSeconds, 0.5, 0.01);
}

// A ten-day-old event colours the glow from its age. Each 2 s cycle is a 1 s ring that grows and
// fades, then 1 s of nothing. At 4.5 s the ring is halfway, at opacity one minus the ease-in curve
// at 0.5. At 5.5 s the cycle is in its wait, at opacity 0.
TEST_F(QuakeAnnotationViewTest, ThePulsingHaloGlowsInTheAgeColourAndRestartsCleanly) {
    auto view = std::make_shared<SVPulsingAnnotationView>(testing::eventAnnotation(4, 10 * kDay));
    ASSERT_TRUE(view->annotationColor());
    const graphics::Rgba glow = view->annotationColor()->lightValue();
    EXPECT_NEAR(glow.red * 255, 253, 1e-9);
    EXPECT_NEAR(glow.green * 255, 180, 1e-9);
    EXPECT_NEAR(glow.blue * 255, 53, 1e-9);
    EXPECT_EQ(view->pulseAnimationDuration, 1.0);
    EXPECT_EQ(view->delayBetweenPulseCycles, 1.0);
    ASSERT_EQ(view->rootLayer()->sublayers().size(), 1u);
    const auto halo = view->rootLayer()->sublayers().front();
    EXPECT_EQ(halo->bounds, (graphics::Rect{0, 0, 100, 100}));
    EXPECT_EQ(halo->animationKeys(), std::vector<std::string>{"pulse"});

    // Each cycle: a ring grows and fades for a second, then a second of nothing.
    const auto start = platform::core::now();
    const auto shown = halo->presentationValues(start.addingSeconds(4.5));
    EXPECT_NEAR(graphics::numberValue(shown.at("opacity")),
                1 - graphics::TimingFunction::easeIn().apply(0.5), 1e-9);
    EXPECT_TRUE(std::holds_alternative<graphics::Image>(shown.at("contents")));
    EXPECT_NEAR(halo->presentationOpacity(start.addingSeconds(5.5)), 0, 1e-6);

    // A white at half opacity keeps its grey as red, green and blue.
    view->setAnnotationColor(graphics::Color::white(1, 0.5));
    EXPECT_EQ(view->annotationColor()->lightValue(), (graphics::Rgba{1, 1, 1, 0.5}));
    // The owner's restart, twice: one halo.
    for (int i = 0; i < 2; ++i) {
        // Dropping _haloLayer makes haloLayer() build a new halo. Two rounds leave one halo on the
        // root, and it is not the original one.
        view->_haloLayer->removeFromSuperlayer();
        view->_haloLayer.reset();
        view->rootLayer()->addSublayer(view->haloLayer());
    }
    EXPECT_EQ(view->rootLayer()->sublayers().size(), 1u);
    EXPECT_NE(view->rootLayer()->sublayers().front(), halo);
}

TEST_F(QuakeAnnotationViewTest, RingImagesAreWhiteRingsWithATransparentCentreAndCorners) {
    const auto ring = haloRingImage(40, graphics::Color(155.0 / 255, 0, 0, 1), 3);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->pixelWidth(), 140);  // 46.67 points at 3x
    const graphics::Bitmap pixels = graphics::Bitmap::fromImage(*ring);
    EXPECT_EQ(pixels.pixel(70, 70)[3], 0);  // centre
    EXPECT_EQ(pixels.pixel(0, 0)[3], 0);    // corner
    const auto onRing = pixels.pixel(70, static_cast<int>(std::lround((40.0 / 12 + 0.4) * 3)));
    EXPECT_GT(onRing[3], 200);
    EXPECT_GT(onRing[1], 150);  // white over the red glow
    const auto glow = pixels.pixel(70, static_cast<int>(std::lround(40.0 / 12 * 3 - 6)));
    EXPECT_GT(glow[3], 0);
    EXPECT_GT(glow[0], glow[1]);  // red glow outside the ring
}

TEST_F(QuakeAnnotationViewTest, MarkersAndHalosRenderOnAMap) {
    auto map = makeMap(200, 200);
    map->setRegion({{43.7, 13.4}, {5, 5}});
    // Gives every annotation a pulsing event marker.
    struct Markers : platform::map::MapViewDelegate {
        std::shared_ptr<platform::map::AnnotationView> viewForAnnotation(
            platform::map::MapView&, const std::shared_ptr<platform::map::Annotation>& a) override {
            return std::make_shared<SVPulsingAnnotationView>(a);
        }
    };
    auto delegate = std::make_shared<Markers>();
    map->setDelegate(delegate);
    map->addAnnotation(testing::eventAnnotation(5, 0));
    advance(0.3);  // a ring on its way out
    const auto image = ui::Renderer::render(*map, 3);
    ASSERT_TRUE(image);
    const graphics::Bitmap pixels = graphics::Bitmap::fromImage(*image);
    // The 200-point map is rendered at 3x, so the centred marker is at pixel (300, 300) and this
    // pixel is 18 pixels to its right.
    const auto disc = pixels.pixel(318, 300);  // 6 points from the centre, off the white core
    EXPECT_GT(disc[0], 150);                   // the red icon
    EXPECT_LT(disc[2], 100);
}

}  // namespace
}  // namespace riri
