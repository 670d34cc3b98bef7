/*
 * Tests how a MapView turns annotations into views: made through the delegate only for visible
 * ones, reused through the reuse queue when they leave, placed on their points, clustered, hidden
 * by collision, ordered by priority, and selected with a callout. Many views on few spots are made
 * over several frames: a first layout makes one per spot, and later layouts, driven by the main
 * queue and the manual clock, make the rest. The delegates count what the map asks for, so each
 * test checks both the views and how many were made or handed over.
 */
#include <gtest/gtest.h>

#include "platform/core/main_queue.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/map/callout_view.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"
#include "platform/map/polyline.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/map/map_test_fixture.hpp"

namespace platform::map {
namespace {

using MapViewAnnotationsTest = testing::MapTest;

/// Hands out views of one reuse identifier through the map's dequeue, as screens do.
struct PinDelegate : MapViewDelegate {
    // Views made anew, as opposed to those taken from the reuse queue.
    int made = 0;
    int calloutTaps = 0;
    // Every overlay the map asked a renderer for, in order, so repeated asks show.
    std::vector<std::shared_ptr<Overlay>> askedFor;
    std::shared_ptr<AnnotationView> viewForAnnotation(
        MapView& map, const std::shared_ptr<Annotation>& annotation) override {
        // A null view for a cluster lets the map show its own cluster marker.
        if (dynamic_cast<ClusterAnnotation*>(annotation.get()) != nullptr) {
            return nullptr;
        }
        // Dequeue without an annotation gives a waiting view or null; only null makes a new one.
        auto view = map.dequeueReusableAnnotationView("pin");
        if (!view) {
            ++made;
            view = std::make_shared<AnnotationView>(annotation, "pin");
            view->setFrame({0, 0, 10, 10});
            view->setCanShowCallout(true);
            view->setRightCalloutAccessoryView(
                std::make_shared<ui::Button>(ui::ButtonType::detailDisclosure));
        }
        // A reused view still holds its old annotation until it is set here.
        view->setAnnotation(annotation);
        return view;
    }
    std::shared_ptr<OverlayRenderer> rendererForOverlay(
        MapView&, const std::shared_ptr<Overlay>& overlay) override {
        askedFor.push_back(overlay);
        if (auto lines = std::dynamic_pointer_cast<MultiPolyline>(overlay)) {
            return std::make_shared<MultiPolylineRenderer>(lines);
        }
        if (auto line = std::dynamic_pointer_cast<Polyline>(overlay)) {
            return std::make_shared<PolylineRenderer>(line);
        }
        // Any other overlay, such as a MultiPolygon, gets no renderer.
        return nullptr;
    }
    void calloutAccessoryControlTapped(MapView&, const std::shared_ptr<AnnotationView>&,
                                       const std::shared_ptr<ui::Control>&) override {
        ++calloutTaps;
    }
};

std::shared_ptr<PointAnnotation> pin(double latitude, double longitude) {
    // Every pin has the title "pin", which the callout test reads back.
    return std::make_shared<PointAnnotation>(location::Coordinate{latitude, longitude}, "pin");
}

TEST_F(MapViewAnnotationsTest, ViewsAreMadeForVisibleAnnotationsAndReusedWhenTheyLeave) {
    auto delegate = std::make_shared<PinDelegate>();
    auto map = makeMap(200, 200);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    // The third pin lies far outside the region, so it gets no view at first.
    std::vector<std::shared_ptr<Annotation>> pins{pin(0, 0), pin(1, 1), pin(40, 100)};
    map->addAnnotations(pins);
    // Adding a pin that is already on the map leaves the count at three.
    map->addAnnotation(pins[0]);  // already there: kept once
    EXPECT_EQ(map->annotationCount(), 3u);
    map->updateAnnotationViews();
    // Only the two visible pins got views.
    EXPECT_EQ(delegate->made, 2);
    EXPECT_TRUE(map->viewForAnnotation(pins[0]));
    EXPECT_FALSE(map->viewForAnnotation(pins[2]));
    // The view sits on its point, in a container two levels below the map.
    const auto view = map->viewForAnnotation(pins[0]);
    // A region centred on (0, 0) puts that pin in the middle of the 200 by 200 map.
    EXPECT_NEAR(view->center().x, 100, 1e-6);
    EXPECT_NEAR(view->center().y, 100, 1e-6);
    EXPECT_EQ(view->superview()->superview()->superview(), map);

    // Both near views leave; one serves the far pin and the other waits.
    map->setCenterCoordinate({40, 100});  // the two near (0, 0) leave, the far one comes
    EXPECT_EQ(delegate->made, 2);         // made from a reused view
    EXPECT_EQ(map->reusableViewCount("pin"), 1u);
    EXPECT_EQ(map->viewForAnnotation(pins[2])->annotation(), pins[2]);

    map->removeAnnotation(pins[2]);
    // Removing a shown annotation puts its view back among the waiting ones.
    EXPECT_EQ(map->reusableViewCount("pin"), 2u);
    // The annotations keep the order they were added in, less the removed one.
    EXPECT_EQ(map->annotations(), (std::vector<std::shared_ptr<Annotation>>{pins[0], pins[1]}));
}

TEST_F(MapViewAnnotationsTest, TheHandsMotionsBetweenFramesLayTheViewsOutOnce) {
    auto delegate = std::make_shared<PinDelegate>();
    auto map = makeMap(200, 200);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    const auto near = pin(0, 0);
    map->addAnnotation(near);
    map->layoutIfNeeded();
    const auto view = map->viewForAnnotation(near);
    ASSERT_TRUE(view);
    // The pin goes far off the map and comes back within one frame's reports.
    for (const double dx : {-400.0, -400.0, 400.0, 410.0}) {
        EXPECT_TRUE(map->pointerDragged({dx, 0}));
    }
    // Drags only mark the map for layout; the views move at the layout.
    EXPECT_TRUE(map->needsLayout());
    map->layoutIfNeeded();
    EXPECT_EQ(map->viewForAnnotation(near), view) << "the view never left";
    EXPECT_EQ(delegate->made, 1);
    EXPECT_EQ(map->reusableViewCount("pin"), 0u);
    // 100 points in the middle plus the net 10 points.
    EXPECT_NEAR(view->center().x, 110, 1e-6) << "placed where the last report left the map";
}

TEST_F(MapViewAnnotationsTest, ViewsLeftBehindAreReusedInTheSameLayoutAndFewAreKept) {
    auto delegate = std::make_shared<PinDelegate>();
    auto map = makeMap(200, 200);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    // Pins in rows of ten around (0, 0) and the same grid around (0, 100), more than can wait for
    // reuse.
    const std::size_t many = AnnotationLayout::kMostWaitingViews + 36;
    std::vector<std::shared_ptr<Annotation>> pins;
    for (std::size_t i = 0; i < many; ++i) {
        const double step = static_cast<double>(i % 10) - 4.5;
        const double row = static_cast<double>(i / 10) - 5;
        pins.push_back(pin(row, step));        // around (0, 0)
        pins.push_back(pin(row, 100 + step));  // the same around (0, 100)
    }
    map->addAnnotations(pins);
    map->updateAnnotationViews();
    // One view per pin near (0, 0).
    ASSERT_EQ(delegate->made, static_cast<int>(many));

    map->setCenterCoordinate({0, 100});  // as many leave as come
    EXPECT_EQ(delegate->made, static_cast<int>(many)) << "every view that came was reused";
    // Within one layout the leaving views are handed to the coming pins, so none waits.
    EXPECT_EQ(map->reusableViewCount("pin"), 0u);

    map->setCenterCoordinate({0, -120});  // all leave, none come
    // When all leave and none come, only kMostWaitingViews views are kept for reuse.
    EXPECT_EQ(map->reusableViewCount("pin"), AnnotationLayout::kMostWaitingViews);
}

TEST_F(MapViewAnnotationsTest, PiledViewsWaitWhileTheHandMovesAndComeOnceTheMapRests) {
    auto delegate = std::make_shared<PinDelegate>();
    auto map = makeMap(200, 200);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    // East of the view: fifty pins on one spot and one alone.
    std::vector<std::shared_ptr<Annotation>> pins;
    // Fifty pins on one spot make a pile; the lone pin is apart from it.
    for (int i = 0; i < 50; ++i) {
        pins.push_back(pin(0, 40));
    }
    const auto lone = pin(5, 45);
    pins.push_back(lone);
    map->addAnnotations(pins);
    map->layoutIfNeeded();
    // All pins lie east of the region, so none has a view yet.
    ASSERT_EQ(delegate->made, 0);

    EXPECT_TRUE(map->pointerDragged({-400, 0}));  // the hand brings them into view
    map->layoutIfNeeded();
    // While the hand moves, the pile gets a single view.
    EXPECT_EQ(map->annotationViews().size(), 2u) << "one view on the pile, and the lone pin's";
    EXPECT_TRUE(map->viewForAnnotation(lone));
    EXPECT_TRUE(map->viewForAnnotation(pins[0]));

    advance(1);  // the hand rests: the frames after it make the others
    // At most ten frames, each a layout and a run of the main queue, until the map stops asking.
    for (int frame = 0; frame < 10 && map->needsLayout(); ++frame) {
        map->layoutIfNeeded();
        runUntilIdle();
    }
    EXPECT_FALSE(map->needsLayout());
    EXPECT_EQ(map->annotationViews().size(), pins.size());
    for (const auto& shown : pins) {
        EXPECT_TRUE(map->viewForAnnotation(shown));
    }
}

/// Counts the views the map hands to its delegate.
struct CountingPinDelegate : PinDelegate {
    std::size_t added = 0;
    void didAddAnnotationViews(MapView&,
                               const std::vector<std::shared_ptr<AnnotationView>>& views) override {
        // Views handed over in didAddAnnotationViews; a view made by a selection is not among
        // them.
        added += views.size();
    }
};

/// The frames after a layout that left views to come: each runs the queue and lays the map
/// out while it asks for it.
void layOutByFrames(MapView& map) {
    // The queue runs first so that work the last layout left can ask for another layout before the
    // check.
    for (int frame = 0; frame < 10; ++frame) {
        core::MainQueue::shared().runUntilIdle();
        if (!map.needsLayout()) {
            break;
        }
        map.layoutIfNeeded();
    }
}

TEST_F(MapViewAnnotationsTest, AFirstFillingOfManyViewsMakesOnePerSpotFirstAndTheRestLater) {
    struct Case {
        const char* name;
        // With 400 per pile there are 1202 pins; a first layout makes one view per pile and one
        // per lone pin, 5.
        int perPile;            // pins on each of three spots, besides two pins alone
        bool selectsInPile;     // the second pin of the first pile is selected before it shows
        bool byProgram;         // laid out when the program asks, not by a frame
        std::size_t firstMade;  // views of the first layout
    };
    const Case cases[] = {
        {"many, laid out by a frame", 400, false, false, 5},
        {"many, laid out as the program asks", 400, false, true, 5},
        {"many, one selected", 400, true, false, 5},
        {"few: all at once", 200, false, false, 602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same pins, the first alone, in the same order on both maps.
        std::vector<std::shared_ptr<Annotation>> pins{pin(5, 5)};
        for (const double latitude : {-2.0, 0.0, 2.0}) {
            for (int i = 0; i < c.perPile; ++i) {
                pins.push_back(pin(latitude, latitude * 2));
            }
        }
        pins.push_back(pin(-5, -5));
        // The reference fills as a filled map does: every view at once.
        auto reference = makeMap(200, 200);
        auto referenceDelegate = std::make_shared<PinDelegate>();
        reference->setDelegate(referenceDelegate);
        reference->setRegion({{0, 0}, {20, 20}});
        // Laying out a single pin first means the rest are not a first filling, so their views all
        // come in one layout.
        reference->addAnnotation(pins[0]);
        reference->updateAnnotationViews();
        reference->addAnnotations(pins);
        reference->updateAnnotationViews();
        if (c.selectsInPile) {
            reference->selectAnnotation(pins[2], false);
        }
        ASSERT_EQ(reference->annotationViews().size(), pins.size());

        auto delegate = std::make_shared<CountingPinDelegate>();
        auto map = makeMap(200, 200);
        map->setDelegate(delegate);
        map->setRegion({{0, 0}, {20, 20}});
        map->addAnnotations(pins);
        if (c.selectsInPile) {
            map->selectAnnotation(pins[2], false);
        }
        if (c.byProgram) {
            map->updateAnnotationViews();
        } else {
            map->layoutIfNeeded();
        }
        // A selection makes its view at once and hands it over itself (didSelect).
        const std::size_t selected = c.selectsInPile ? 1 : 0;
        EXPECT_EQ(map->annotationViews().size(), c.firstMade);
        EXPECT_EQ(delegate->added + selected, c.firstMade);
        EXPECT_TRUE(map->viewForAnnotation(pins.front())) << "the first added is made at once";
        EXPECT_TRUE(map->viewForAnnotation(pins.back()));
        // A pin inside a pile has a view at first only when selected or when every view came at
        // once.
        EXPECT_EQ(map->viewForAnnotation(pins[2]) != nullptr,
                  c.selectsInPile || c.firstMade == pins.size());

        // Once filled by frames, the map must equal the reference in views, order and frames.
        layOutByFrames(*map);
        EXPECT_FALSE(map->needsLayout());
        EXPECT_EQ(delegate->added + selected, pins.size());
        const auto views = map->annotationViews();
        const auto expected = reference->annotationViews();
        ASSERT_EQ(views.size(), expected.size());
        for (std::size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i]->annotation(), expected[i]->annotation()) << i;
            EXPECT_EQ(views[i]->frame(), expected[i]->frame()) << i;
        }
    }
}

TEST_F(MapViewAnnotationsTest, ARegionSetWhileTheMapStillFillsFillsAsAFirstOne) {
    // A screen that opens on one area and moves at once to another (the detail, once it
    // knows the event's place) makes one view per spot there too, not every view.
    auto delegate = std::make_shared<CountingPinDelegate>();
    auto map = makeMap(200, 200);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    std::vector<std::shared_ptr<Annotation>> pins;
    for (const double centre : {0.0, 40.0}) {
        // 1200 pins on each of two spots, at (0, 0) and (40, 40).
        for (int i = 0; i < 1200; ++i) {
            pins.push_back(pin(centre, centre));
        }
    }
    map->addAnnotations(pins);
    map->layoutIfNeeded();
    // Only the spot at (0, 0) is visible, so one view.
    ASSERT_EQ(delegate->added, 1u);

    map->setRegion({{40, 40}, {20, 20}});
    EXPECT_EQ(map->annotationViews().size(), 1u) << "one per spot where the map now stands";
    layOutByFrames(*map);
    EXPECT_EQ(map->annotationViews().size(), 1200u);
}

TEST_F(MapViewAnnotationsTest, AFirstFillingWithoutFramesEndsAllTheSame) {
    auto delegate = std::make_shared<PinDelegate>();
    auto map = makeMap(200, 200);
    auto window = std::make_shared<ui::Window>();
    window->addSubview(map);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    std::vector<std::shared_ptr<Annotation>> pins;
    for (int i = 0; i < 2500; ++i) {
        pins.push_back(pin(0, 0));
    }
    map->addAnnotations(pins);
    map->updateAnnotationViews();
    // The first layout makes one view, for the pile.
    ASSERT_EQ(map->annotationViews().size(), 1u);

    advance(1);  // nothing lays the window out: the map makes the rest itself
    EXPECT_EQ(map->annotationViews().size(), pins.size());
}

TEST_F(MapViewAnnotationsTest, AViewFollowsItsAnnotationThatMoved) {
    auto delegate = std::make_shared<PinDelegate>();
    auto map = makeMap(200, 200);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    const auto moving = pin(0, 0);
    map->addAnnotation(moving);
    map->updateAnnotationViews();
    const auto view = map->viewForAnnotation(moving);
    ASSERT_TRUE(view);
    EXPECT_NEAR(view->center().x, 100, 1e-6);
    // Five degrees east: the next update must move the view, not make another.
    moving->setCoordinate({0, 5});
    map->updateAnnotationViews();
    EXPECT_NEAR(view->center().x, map->convertCoordinate({0, 5}).x, 1e-6);
    // Five of the region's 20 degrees to the east moves it more than 40 points right of the
    // middle.
    EXPECT_GT(view->center().x, 140);
}

TEST_F(MapViewAnnotationsTest, DequeueForAnAnnotationUsesTheRegisteredClass) {
    auto map = makeMap();
    const auto annotation = pin(0, 0);
    // Dequeue with an annotation for an identifier that has no registered class throws.
    EXPECT_THROW(map->dequeueReusableAnnotationView("unknown", annotation), std::logic_error);
    // With no view waiting, dequeue with an annotation makes one through this factory.
    map->registerAnnotationViewClass("marker", [](auto a, const std::string& id) {
        return std::make_shared<MarkerAnnotationView>(std::move(a), id);
    });
    const auto view = map->dequeueReusableAnnotationView("marker", annotation);
    ASSERT_TRUE(std::dynamic_pointer_cast<MarkerAnnotationView>(view));
    EXPECT_EQ(view->annotation(), annotation);
    EXPECT_EQ(view->reuseIdentifier(), "marker");
    // Dequeue without an annotation never uses the factory: with no view waiting it gives null.
    EXPECT_FALSE(map->dequeueReusableAnnotationView("marker"));
}

TEST_F(MapViewAnnotationsTest, OverlappingViewsOfOneClusteringIdentifierFormACluster) {
    auto map = makeMap(200, 200);
    map->setRegion({{0, 0}, {20, 20}});
    map->registerAnnotationViewClass("m", [](auto a, const std::string& id) {
        auto view = std::make_shared<MarkerAnnotationView>(std::move(a), id);
        // All views share one clustering identifier, so overlapping ones may cluster.
        view->setClusteringIdentifier("events");
        return view;
    });
    struct Clustering : MapViewDelegate {
        std::shared_ptr<AnnotationView> viewForAnnotation(
            MapView& map, const std::shared_ptr<Annotation>& annotation) override {
            if (dynamic_cast<ClusterAnnotation*>(annotation.get()) != nullptr) {
                return nullptr;  // the map's own cluster marker
            }
            return map.dequeueReusableAnnotationView("m", annotation);
        }
    };
    auto delegate = std::make_shared<Clustering>();
    map->setDelegate(delegate);
    const auto a = pin(0, 0);
    const auto b = pin(0.2, 0.2);  // a few points apart: overlaps a
    const auto c = pin(-8, -8);    // far away
    map->addAnnotations({a, b, c});
    map->updateAnnotationViews();
    // a and b overlap and form the one cluster; c, far away, stays alone.
    ASSERT_EQ(map->clusterAnnotations().size(), 1u);
    const auto cluster = map->clusterAnnotations().front();
    // Members are listed in the order they were added.
    EXPECT_EQ(cluster->memberAnnotations(), (std::vector<std::shared_ptr<Annotation>>{a, b}));
    const auto clusterView =
        std::dynamic_pointer_cast<MarkerAnnotationView>(map->viewForAnnotation(cluster));
    ASSERT_TRUE(clusterView);
    // The cluster's marker shows its member count.
    EXPECT_EQ(clusterView->glyphText(), "2");
    // Members are not shown on their own; the lone annotation is.
    EXPECT_EQ(map->annotationViews().size(), 2u);
    // A member keeps its view, taken off the map.
    EXPECT_FALSE(map->viewForAnnotation(a)->superview());
    EXPECT_TRUE(map->viewForAnnotation(c)->superview());

    // Zoomed in far enough, the members part and the cluster goes.
    map->setRegion({{0.1, 0.1}, {0.5, 0.5}});
    EXPECT_TRUE(map->clusterAnnotations().empty());
    EXPECT_TRUE(map->viewForAnnotation(a)->superview());
}

TEST_F(MapViewAnnotationsTest, SelectionShowsTheCalloutWhoseAccessoryReachesTheDelegate) {
    struct Selections : PinDelegate {
        int selected = 0;
        int deselected = 0;
        void didSelect(MapView&, const std::shared_ptr<AnnotationView>&) override { ++selected; }
        void didDeselect(MapView&, const std::shared_ptr<AnnotationView>&) override {
            ++deselected;
        }
    };
    auto delegate = std::make_shared<Selections>();
    auto map = makeMap(300, 300);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    const auto a = pin(0, 0);
    const auto b = pin(5, 5);
    map->addAnnotations({a, b});
    map->updateAnnotationViews();

    // A tap on a's point selects a.
    map->userTap(map->convertCoordinate({0, 0}));
    EXPECT_EQ(map->selectedAnnotations(), std::vector<std::shared_ptr<Annotation>>{a});
    ASSERT_TRUE(map->calloutView());
    // The callout's title is the annotation's title.
    EXPECT_EQ(map->calloutView()->titleLabel()->text(), "pin");
    const auto accessory = std::dynamic_pointer_cast<ui::Button>(
        map->viewForAnnotation(a)->rightCalloutAccessoryView());
    accessory->tap();
    // Each tap on the accessory reaches the delegate.
    accessory->tap();
    EXPECT_EQ(delegate->calloutTaps, 2);

    map->selectAnnotation(b, false);  // one selection at a time
    EXPECT_EQ(map->selectedAnnotations(), std::vector<std::shared_ptr<Annotation>>{b});
    // A tap in the bottom-left corner, where no view is.
    map->userTap({1, 299});  // nothing there
    EXPECT_TRUE(map->selectedAnnotations().empty());
    // Selected twice, a then b; deselected twice, a by b's selection and b by the empty tap.
    EXPECT_EQ(delegate->selected, 2);
    EXPECT_EQ(delegate->deselected, 2);
    // Deselecting takes the callout off the map.
    EXPECT_FALSE(map->calloutView()->superview());
}

TEST_F(MapViewAnnotationsTest, ASelectedCalloutIsClearOfTheButtonsOverTheMapAndStaysSelected) {
    // An owner that deselects whenever the map moves, as the tablet's map does.
    struct DeselectsOnMove : PinDelegate {
        // This delegate deselects everything when the region is about to change.
        void regionWillChange(MapView& map, bool) override {
            for (const auto& selected : map.selectedAnnotations()) {
                map.deselectAnnotation(selected, false);
            }
        }
    };
    auto delegate = std::make_shared<DeselectsOnMove>();
    auto screen = std::make_shared<ui::View>(graphics::Rect{0, 0, 390, 761});
    auto map = makeMap(390, 761);
    screen->addSubview(map);
    // A column of buttons over the map's right edge, which the wide callout would reach.
    auto buttons = std::make_shared<ui::View>(graphics::Rect{329, 258, 53, 249});
    screen->addSubview(buttons);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {20, 20}});
    const auto a = std::make_shared<PointAnnotation>(
        location::Coordinate{0, 0}, "a title wide enough to reach across the buttons at the side");
    map->addAnnotation(a);
    map->updateAnnotationViews();

    map->userTap(map->convertCoordinate({0, 0}));
    EXPECT_EQ(map->selectedAnnotations(), std::vector<std::shared_ptr<Annotation>>{a});
    const auto callout = map->calloutView();
    ASSERT_TRUE(callout && callout->superview());
    // The map moved to clear the callout of the buttons, and the selection checked above held
    // through that move.
    EXPECT_FALSE(callout->frame().intersects(buttons->frame())) << "the map moved it clear";
    const auto accessory = callout->rightAccessory();
    const auto at = accessory->convert(accessory->bounds().center(), screen.get());
    // At the accessory's centre the hit test finds the map's views, not the buttons.
    EXPECT_TRUE(screen->hitTest(at)->isDescendant(*map)) << "its button takes its clicks";
    // The accessory's centre converted to map points, for userTap.
    map->userTap(accessory->convert(accessory->bounds().center(), map.get()));
    EXPECT_EQ(delegate->calloutTaps, 1);
}

TEST_F(MapViewAnnotationsTest, ViewsDrawByPriorityThenSouthernAbove) {
    auto map = makeMap(200, 200);
    map->setRegion({{0, 0}, {20, 20}});
    map->registerAnnotationViewClass("v", [](auto a, const std::string& id) {
        return std::make_shared<AnnotationView>(std::move(a), id);
    });
    struct Views : MapViewDelegate {
        std::shared_ptr<AnnotationView> viewForAnnotation(
            MapView& map, const std::shared_ptr<Annotation>& annotation) override {
            return map.dequeueReusableAnnotationView("v", annotation);
        }
    };
    auto delegate = std::make_shared<Views>();
    map->setDelegate(delegate);
    const auto north = pin(5, 0);
    const auto south = pin(-5, 0);
    const auto high = pin(8, 1);
    map->addAnnotations({south, north, high});
    map->updateAnnotationViews();
    // high gets the highest z priority.
    map->viewForAnnotation(high)->setZPriority(AnnotationView::zPriorityMax);
    auto order = [&] {
        std::vector<std::shared_ptr<Annotation>> list;
        for (const auto& view : map->annotationViews()) {
            list.push_back(view->annotation());
        }
        return list;
    };
    // Views are listed bottom first: north under south, high above both.
    EXPECT_EQ(order(), (std::vector<std::shared_ptr<Annotation>>{north, south, high}));
    map->viewForAnnotation(high)->setZPriority(AnnotationView::zPriorityMin);
    map->selectAnnotation(north, false);  // selected: its selected priority (1000) counts
    // At the lowest priority high goes to the bottom, and north, while selected, goes to the top.
    EXPECT_EQ(order(), (std::vector<std::shared_ptr<Annotation>>{high, south, north}));
}

TEST_F(MapViewAnnotationsTest, LowDisplayPriorityViewsGiveWayWhereTheyOverlap) {
    auto map = makeMap(200, 200);
    map->setRegion({{0, 0}, {20, 20}});
    struct Views : MapViewDelegate {
        std::shared_ptr<AnnotationView> viewForAnnotation(
            MapView&, const std::shared_ptr<Annotation>& annotation) override {
            auto view = std::make_shared<AnnotationView>(annotation, "v");
            // Every view is 20 by 20 points, so pins a few points apart overlap.
            view->setFrame({0, 0, 20, 20});
            if (annotation->title() == "low") {
                // Views of annotations titled "low" get the default low display priority.
                view->setDisplayPriority(AnnotationView::displayPriorityDefaultLow);
            }
            return view;
        }
    };
    auto delegate = std::make_shared<Views>();
    map->setDelegate(delegate);
    const auto event = std::make_shared<PointAnnotation>(location::Coordinate{0, 0}, "event");
    const auto volcano = std::make_shared<PointAnnotation>(location::Coordinate{0.2, 0.2}, "low");
    const auto alone = std::make_shared<PointAnnotation>(location::Coordinate{-8, -8}, "low");
    map->addAnnotations({volcano, event, alone});
    map->updateAnnotationViews();
    // volcano overlaps event and gives way; alone overlaps nothing and shows.
    EXPECT_TRUE(map->isHiddenByCollision(*map->viewForAnnotation(volcano)));
    EXPECT_FALSE(map->isHiddenByCollision(*map->viewForAnnotation(event)));
    EXPECT_FALSE(map->isHiddenByCollision(*map->viewForAnnotation(alone)));
    // A region one degree wide parts volcano and event.
    map->setRegion({{0.1, 0.1}, {1, 1}});  // zoomed in: they part
    EXPECT_FALSE(map->isHiddenByCollision(*map->viewForAnnotation(volcano)));
}

TEST_F(MapViewAnnotationsTest, PaddingKeepsARectangleClearOfTheEdges) {
    auto map = makeMap(200, 100);
    const MapRect rect{{1'000'000, 1'000'000}, {1'000, 1'000}};
    // The padding is read as top 10, left 20, bottom 30, right 40, as the checks below show.
    map->setVisibleMapRect(rect, {10, 20, 30, 40}, false);
    const graphics::Point topLeft = map->pointForMapPoint(rect.origin);
    const graphics::Point bottomRight = map->pointForMapPoint({rect.maxX(), rect.maxY()});
    EXPECT_GE(topLeft.x, 20 - 1e-9);
    EXPECT_GE(topLeft.y, 10 - 1e-9);
    EXPECT_LE(bottomRight.x, 200 - 40 + 1e-9);
    EXPECT_LE(bottomRight.y, 100 - 30 + 1e-9);
    // The square rect fits into 160 by 60 points; the 60 points of height are the limit.
    EXPECT_NEAR(bottomRight.y - topLeft.y, 60, 1e-6);  // the height decides: 100 - 10 - 30
}

TEST_F(MapViewAnnotationsTest, EachOverlayGetsItsRendererOnceAndLevelsKeepTheirOrder) {
    auto delegate = std::make_shared<PinDelegate>();
    auto map = makeMap();
    map->setDelegate(delegate);
    auto line = std::make_shared<Polyline>(std::vector<location::Coordinate>{{0, 0}, {10, 10}});
    auto lines = std::make_shared<MultiPolyline>(std::vector<std::shared_ptr<Polyline>>{line});
    auto area = std::make_shared<MultiPolygon>(std::vector<std::shared_ptr<Polygon>>{});
    line->setTitle("plates");
    map->addOverlay(lines);
    // line goes to aboveRoads; the others go to the default level.
    map->addOverlay(line, OverlayLevel::aboveRoads);
    map->addOverlay(area);
    // overlays() lists the aboveRoads level before aboveLabels.
    EXPECT_EQ(map->overlays(), (std::vector<std::shared_ptr<Overlay>>{line, lines, area}));
    EXPECT_EQ(map->overlays(OverlayLevel::aboveLabels),
              (std::vector<std::shared_ptr<Overlay>>{lines, area}));
    EXPECT_TRUE(std::dynamic_pointer_cast<PolylineRenderer>(map->rendererForOverlay(line)));
    EXPECT_TRUE(std::dynamic_pointer_cast<MultiPolylineRenderer>(map->rendererForOverlay(lines)));
    EXPECT_FALSE(map->rendererForOverlay(area));
    // The null renderer is kept too: the delegate is asked once per overlay, three in all.
    EXPECT_FALSE(map->rendererForOverlay(area));
    EXPECT_EQ(delegate->askedFor.size(), 3u);
    map->removeOverlay(lines);
    // A removed overlay has no renderer.
    EXPECT_FALSE(map->rendererForOverlay(lines));
    EXPECT_EQ(map->overlays().front()->title(), "plates");
}

TEST_F(MapViewAnnotationsTest, MarkersOfOneLookShareTheirBadgeAndOtherLooksDrawTheirOwn) {
    // Cluster markers: badges without a title.
    auto marker = [](const char* text, graphics::Color tint) {
        // An annotation without a title and no reuse identifier, so the badge alone is drawn.
        auto view = std::make_shared<MarkerAnnotationView>(std::make_shared<PointAnnotation>(),
                                                           std::nullopt);
        view->setGlyphText(text);
        view->setMarkerTintColor(tint);
        return view;
    };
    const auto brown = graphics::Color::systemBrown();
    const auto red = graphics::Color::systemRed();
    auto two = marker("2", brown);
    auto three = marker("3", brown);
    auto redTwo = marker("2", red);
    ASSERT_TRUE(two->markerImage());
    // The same glyph and tint give the same image.
    EXPECT_EQ(*two->markerImage(), *marker("2", brown)->markerImage());
    EXPECT_FALSE(*two->markerImage() == *three->markerImage());
    EXPECT_FALSE(*two->markerImage() == *redTwo->markerImage());
    // A view given another look shows that look's badge, and the same look again keeps it.
    three->setGlyphText("2");
    EXPECT_EQ(*three->markerImage(), *two->markerImage());
    redTwo->setMarkerTintColor(brown);
    EXPECT_EQ(*redTwo->markerImage(), *two->markerImage());
    // A glyph no other marker uses gives an image of its own.
    two->setGlyphText("99+");
    EXPECT_FALSE(*two->markerImage() == *three->markerImage());
}

TEST_F(MapViewAnnotationsTest, AMarkerWritesItsTitleUnderItsBadgeUnlessTheTitleIsHidden) {
    auto view = std::make_shared<MarkerAnnotationView>(pin(0, 0), std::nullopt);
    // The badge is a square of kBadgeSize points.
    const graphics::Size badge{MarkerAnnotationView::kBadgeSize, MarkerAnnotationView::kBadgeSize};
    ASSERT_TRUE(view->markerImage());
    const graphics::Size titled = view->markerImage()->size();
    // The title is drawn under the badge, so the image is taller.
    EXPECT_GT(titled.height, badge.height);
    // The badge stays in the middle, on the place: room above it as high as the title.
    const graphics::Bitmap bitmap = graphics::Bitmap::fromImage(*view->markerImage());
    // The middle pixel is opaque, so the badge sits in the middle; the top row is clear, the room
    // above that matches the title.
    EXPECT_EQ(bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2)[3], 255);
    EXPECT_EQ(bitmap.pixel(bitmap.width() / 2, 1)[3], 0);
    view->setAnnotation(std::make_shared<PointAnnotation>(location::Coordinate{0, 0},
                                                          "Reykjavik, the capital of Iceland"));
    // A longer title widens the image.
    EXPECT_GT(view->markerImage()->size().width, titled.width);  // a reused view's new title
    view->setTitleVisibility(FeatureVisibility::hidden);
    // With the title hidden, the image is the badge alone.
    EXPECT_EQ(view->markerImage()->size(), badge);
}

}  // namespace
}  // namespace platform::map
