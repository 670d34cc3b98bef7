// The detail map's markers, bubbles, bulletins and toolbar popovers.
#include <gtest/gtest.h>

#include "maps/annotations/tsunami_annotation_view.hpp"
#include "maps/overlays/my_generic_annotation.hpp"
#include "maps/overlays/overlay_records.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/map/cluster_annotation.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/ui/interface_orientation.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/bubbles/tablet_bubble_scenes.hpp"
#include "tablet/quake_ipad_annotation_view.hpp"
#include "tests/tablet/detail_fixture.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;
namespace map = platform::map;
namespace ui = platform::ui;

// Every point sits at 10, 20 with the same title and subtitle; only the tag and the properties
// differ, and the tests below show the detail treating tags differently.
std::shared_ptr<MyGenericAnnotation> point(const std::string& tag, std::any properties = {}) {
    return std::make_shared<MyGenericAnnotation>(tag, std::string("title"), std::string("sub"),
                                                 std::move(properties),
                                                 platform::location::Coordinate{10.0, 20.0});
}

// The latitude goes in as a string through std::to_string, so 35.0 becomes "35.000000"; the
// longitude is fixed at "140".
std::shared_ptr<TsunamiAnnotation> bulletinAt(double latitude) {
    auto statement = TsunamiStatement::fromDict(*core::JsonValue::parse(
        R"({"eval":1,"e_id":"ts1","cat":"warning","des":"Tsunami","source":"PTWC","agency":"noaa",)"
        R"("title":"Bulletin 1","loc":"Off the coast","epoch":1700000000,"lat":")" +
        std::to_string(latitude) + R"(","lon":"140"})"));
    return std::make_shared<TsunamiAnnotation>(statement);
}

class TabletMapTest : public TabletDetailTest {
  protected:
    void SetUp() override {
        TabletDetailTest::SetUp();
        // Resetting the storyboard clears scenes and segues registered by earlier tests, so each
        // test registers only what it needs.
        ui::Storyboard::reset();
        auto settings = core::PlatformSettings::current();
        settings.idiom = core::DeviceIdiom::tablet;
        core::PlatformSettings::set(settings);
    }

    /// Registers a stand-in for the event bubble's scene; counts the bubbles made.
    void registerBubbleScene() {
        // Replaces the bubble scene with a navigation controller over a plain view controller; the
        // counter shows how many times the detail asked for a bubble.
        ui::Storyboard::registerScene("Storyboard7-iPad", "quakeBubbleVC", [this] {
            ++bubblesMade;
            return std::static_pointer_cast<ui::ViewController>(
                ui::NavigationController::create(std::make_shared<ui::ViewController>()));
        });
    }

    /// The detail over one event, that event's marker selected.
    std::shared_ptr<EventAnnotation> showOneEventSelected() {
        // A single event of magnitude 4.2 stamped at kToday.
        feed = {{"a", kToday, 4.2}};
        auto screen = showDetail(filledStore());
        const auto annotation = screen->eventAnnotations().front();
        screen->mapView->selectAnnotation(annotation, false);
        return annotation;
    }

    int bubblesMade = 0;
};

TEST_F(TabletMapTest, OverlayMarkersAndCallouts) {
    auto screen = showDetail(makeStore());
    auto& shownMap = *screen->mapView;
    for (const auto& [count, glyph] :
         {std::pair{std::size_t{99}, "99"}, {std::size_t{100}, "99+"}}) {
        std::vector<std::shared_ptr<map::Annotation>> members(
            count, point("HoloceneVolcanoes_Smithsonian"));
        auto view = std::dynamic_pointer_cast<map::MarkerAnnotationView>(
            screen->viewForAnnotation(shownMap, std::make_shared<map::ClusterAnnotation>(members)));
        ASSERT_TRUE(view) << count;
        EXPECT_EQ(view->glyphText(), glyph);
    }
    auto dams = std::make_shared<map::ClusterAnnotation>(
        std::vector<std::shared_ptr<map::Annotation>>{point("dams"), point("dams")});
    // A cluster of dams gets no view at all, while a single dam gets a view without a right
    // callout button.
    EXPECT_FALSE(screen->viewForAnnotation(shownMap, dams));
    auto dam = screen->viewForAnnotation(shownMap, point("dams"));
    ASSERT_TRUE(dam);
    EXPECT_FALSE(dam->rightCalloutAccessoryView());

    auto pages = std::make_shared<ScriptedURLSession>();
    // Every page request answers 404, so the browser opens without loading any real page.
    pages->setHandler([](const core::URLRequest&) { return ScriptedReply::http(404); });
    screen->browserConfiguration = platform::components::WebViewConfiguration{pages};
    platform::components::WebBrowser::reset();
    GeoNuclearData plant;
    plant.wiki_url = "https://en.wikipedia.org/wiki/Caorso_Nuclear_Power_Plant";
    auto nuclear = std::make_shared<map::AnnotationView>(point("nuclear", plant), std::nullopt);
    // Tapping the nuclear plant's callout opens its wiki address in the web browser, once.
    screen->calloutAccessoryControlTapped(shownMap, nuclear, nullptr);
    const auto opened = platform::components::WebBrowser::history();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().address, plant.wiki_url);
    // The tablet's browser is a form sheet whose back button replaces the done button on the left.
    auto sheet =
        std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::formSheet);
    auto browser = platform::components::WebBrowser::rootBrowser(*sheet);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->navigationItem().leftBarButtonItems.size(), 1u);
    EXPECT_TRUE(browser->navigationItem().rightBarButtonItems.empty());
}

TEST_F(TabletMapTest, SelectingAnEventOpensItsBubbleUntilDeselectedOrPanned) {
    registerBubbleScene();
    const auto annotation = showOneEventSelected();
    auto& shownMap = *detail_->mapView;
    const auto marker =
        std::dynamic_pointer_cast<QuakeiPadAnnotationView>(shownMap.viewForAnnotation(annotation));
    ASSERT_TRUE(marker);
    auto shown =
        std::dynamic_pointer_cast<ui::NavigationController>(detail_->presentedViewController());
    ASSERT_TRUE(shown);
    const auto popover = shown->popoverPresentationController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->sourceView(), marker);
    // The source rect is the marker's bounds shifted 1 point to the left.
    EXPECT_EQ(popover->sourceRect(), marker->bounds().offsetBy(-1, 0));
    EXPECT_EQ(popover->permittedArrowDirections(), ui::popoverArrowAny);
    const auto passthrough = popover->passthroughViews();
    // Four views keep taking touches while the bubble is open, the map first and the toolbar last.
    ASSERT_EQ(passthrough.size(), 4u);
    EXPECT_EQ(passthrough[0], detail_->mapView);
    EXPECT_EQ(passthrough[3], detail_->toolBar);

    // Deselecting closes it; selecting again opens a new one; panning closes that too.
    shownMap.deselectAnnotation(annotation, false);
    EXPECT_FALSE(detail_->presentedViewController());
    shownMap.selectAnnotation(annotation, false);
    EXPECT_TRUE(detail_->presentedViewController());
    // Each selection makes a new bubble, so reselecting brings the count to 2.
    EXPECT_EQ(bubblesMade, 2);
    // An animated region change closes the bubble and also clears the selection.
    shownMap.setRegion({{30.0, 30.0}, {10.0, 10.0}}, true);
    EXPECT_FALSE(detail_->presentedViewController());
    EXPECT_TRUE(shownMap.selectedAnnotations().empty());
}

TEST_F(TabletMapTest, OnAPhoneSelectionOpensNothing) {
    registerBubbleScene();
    auto settings = core::PlatformSettings::current();
    settings.idiom = core::DeviceIdiom::phone;
    core::PlatformSettings::set(settings);
    // On the phone idiom the marker is still selected, but no bubble scene is instantiated.
    showOneEventSelected();
    EXPECT_EQ(detail_->mapView->selectedAnnotations().size(), 1u);
    EXPECT_FALSE(detail_->presentedViewController());
    EXPECT_EQ(bubblesMade, 0);
}

TEST_F(TabletMapTest, ABulletinReplacesTheLastAndLeavesWhenDeselected) {
    registerTabletBubbleScenes();
    auto screen = showDetail(makeStore());
    auto& shownMap = *screen->mapView;
    const auto first = bulletinAt(35.0);
    // Showing a bulletin caches its annotation and view and centres the map on its latitude; the
    // cached view is the one the map uses for it.
    screen->showOnMap(first->record());
    const auto firstShown = screen->cachedTsunamiAnnotation;
    ASSERT_TRUE(firstShown);
    EXPECT_NEAR(shownMap.region().center.latitude, 35.0, 1e-6);
    ASSERT_TRUE(screen->cachedTsunamiAnnotationView);
    EXPECT_EQ(shownMap.viewForAnnotation(firstShown), screen->cachedTsunamiAnnotationView);

    // A second bulletin removes the first annotation from the map, caches the new one and leaves
    // exactly one annotation selected.
    screen->showOnMap(bulletinAt(20.0)->record());
    const auto& annotations = shownMap.annotations();
    EXPECT_EQ(std::count(annotations.begin(), annotations.end(), firstShown), 0);
    ASSERT_TRUE(screen->cachedTsunamiAnnotation);
    EXPECT_EQ(shownMap.selectedAnnotations().size(), 1u);
    EXPECT_EQ(shownMap.viewForAnnotation(screen->cachedTsunamiAnnotation),
              screen->cachedTsunamiAnnotationView);

    // The pulse stays on the marker's own layer when the map redraws.
    const auto view = screen->cachedTsunamiAnnotationView;
    // Redrawing must not add the pulsator again: exactly one copy stays among the view's
    // sublayers.
    screen->regionDidChange(shownMap, false);
    const auto& sublayers = view->rootLayer()->sublayers();
    EXPECT_EQ(std::count(sublayers.begin(), sublayers.end(), view->pulsator()), 1);

    // Deselecting drops both caches and the annotation; the store was never filled, so the map
    // ends empty.
    screen->deselectCurrentAnnotation();
    EXPECT_FALSE(screen->cachedTsunamiAnnotation);
    EXPECT_FALSE(screen->cachedTsunamiAnnotationView);
    EXPECT_TRUE(shownMap.annotations().empty());
}

TEST_F(TabletMapTest, BubbleLinksOpenOnlyWebAddresses) {
    auto screen = showDetail(makeStore());
    auto pages = std::make_shared<ScriptedURLSession>();
    pages->setHandler([](const core::URLRequest&) { return ScriptedReply::http(404); });
    screen->browserConfiguration = platform::components::WebViewConfiguration{pages};
    DetailMapActions& actions = *screen;
    for (const auto& [link, opens] : {std::pair{"javascript:alert(1)", false},
                                      {"file:///etc/passwd", false},
                                      {"https:///no-host", false},
                                      {"tel:+390000", false},
                                      {"HTTPS://www.jma.go.jp/bulletin", true},
                                      {"http://ptwc.example/msg", true}}) {
        actions.presentWebBrowser(link);
        EXPECT_EQ(screen->presentedViewController() != nullptr, opens) << link;
        // Dismissing after each link keeps one link's browser from counting for the next.
        screen->dismiss(false);
    }
}

TEST_F(TabletMapTest, ToolbarPopoversNeedTheirSegues) {
    auto screen = showDetail(makeStore());
    // Not registered: a fault of the build, which ends the process naming the segue.
    EXPECT_DEATH(screen->settingsBarButton->tap(), "has no segue \"settingsPopoverSegue\"");

    // Registers both popover segues, each factory recording its name so the order of presentations
    // can be checked.
    std::vector<std::string> made;
    for (const char* segue : {"settingsPopoverSegue", "infoPopoverSegue"}) {
        ui::Storyboard::registerSegue("iPadDetailViewController", segue, ui::SegueKind::popover,
                                      [&made, segue] {
                                          made.push_back(segue);
                                          return std::make_shared<ui::ViewController>();
                                      });
    }
    // Once its segue exists, the tap succeeds and the popover is presented.
    EXPECT_TRUE(screen->settingsBarButton->tap());
    EXPECT_TRUE(screen->presentedViewController());
    screen->dismiss(false);
    EXPECT_TRUE(screen->infoBarButton->tap());
    EXPECT_TRUE(screen->presentedViewController());
    EXPECT_EQ(made, (std::vector<std::string>{"settingsPopoverSegue", "infoPopoverSegue"}));
}

TEST_F(TabletMapTest, RotatingClosesTheBubble) {
    registerBubbleScene();
    showOneEventSelected();
    ASSERT_TRUE(detail_->presentedViewController());
    // The activity indicator is running while the rotation is announced, and the bubble still
    // closes.
    detail_->activityIndicator->startAnimating();
    ui::announceRotation(*split_, ui::InterfaceOrientation::landscapeLeft, 0.3);
    EXPECT_FALSE(detail_->presentedViewController());
}

}  // namespace
}  // namespace riri::testing
