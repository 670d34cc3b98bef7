/*
 * Tests how bars place their items and find the item under a point. A Toolbar or NavigationBar
 * lays out title, image, custom-view and system items inside its safe area, gives an item's rect
 * by its shown name, and runs an item's action through tapItemAt. tapBar plays a tap's delivery: a
 * hit inside a SegmentedControl goes to the control, while a hit on the bar itself goes to the
 * bar's item lookup. Further tests cover a back button shortening its text, a title yielding to a
 * wide item, a segmented control being widened, and a custom view drawn once.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/font.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_controller.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"

namespace platform::ui {
namespace {

class BarItemsTest : public testing::UiTest {};

/// A view that counts how often it is drawn.
class CountingView : public View {
  public:
    using View::View;
    // Counts draws, to show a view that is both an item's view and a subview is drawn only once.
    void draw(graphics::GraphicsContext&, const graphics::Rect&) override { ++draws; }
    int draws = 0;
};

// A blank square image at scale 1 gives an image item a known size, here 30 points.
graphics::Image blankImage(double side) {
    graphics::ImageContext context({side, side}, false, 1);
    return *context.image();
}

/// What a user's tap at the point of a bar reaches: a control standing in the bar takes it
/// itself, otherwise the bar's item there runs.
std::string tapBar(View& bar, graphics::Point point, const std::function<bool()>& tapItem) {
    // Walks up from the view hit: a segmented control takes the tap itself (always segment 1), and
    // reaching the bar means no control did, so the bar's item lookup runs; no hit at all reaches
    // nothing.
    for (auto view = bar.hitTest(point); view; view = view->superview()) {
        if (auto segments = std::dynamic_pointer_cast<SegmentedControl>(view)) {
            return segments->tapSegment(1) ? "segments" : "";
        }
        if (view.get() == &bar) {
            return tapItem() ? "item" : "";
        }
    }
    return "";
}

TEST_F(BarItemsTest, TapsReachTheItemUnderThePoint) {
    std::string tapped;
    auto record = [&](const std::string& name) {
        // Each action writes its own item's name, captured by value, into the shared string.
        return [&tapped, name](BarButtonItem&) { tapped = name; };
    };
    auto world =
        std::make_shared<BarButtonItem>("World", BarButtonItemStyle::plain, record("World"));
    auto picture = std::make_shared<BarButtonItem>(blankImage(30), BarButtonItemStyle::plain,
                                                   record("picture"));
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"2+", "4+"});
    // Only the size counts; the toolbar's layout sets the position.
    segments->setFrame({0, 0, 80, 30});
    auto filter = std::make_shared<BarButtonItem>(segments);
    auto off = std::make_shared<BarButtonItem>("Off", BarButtonItemStyle::plain, record("Off"));
    // A disabled item runs no action, so a tap on it reaches nothing.
    off->setEnabled(false);
    auto toolbar = std::make_shared<Toolbar>();
    toolbar->setFrame({0, 0, 400, Toolbar::kHeight});
    toolbar->setItems({world, picture, filter, off});
    toolbar->layoutIfNeeded();

    const double y = Toolbar::kHeight / 2;
    const auto filterFrame = segments->frame();
    struct Case {
        const char* name;
        graphics::Point point;
        std::string reached;
        std::string action;
    };
    // The points take items 8 points apart: the image's centre lies 8 points of gap plus half its
    // 30-point width left of the control, and the disabled item's span starts 8 points right of
    // it.
    const Case cases[] = {
        {"title", {10, y}, "item", "World"},
        {"image", {filterFrame.x() - 8 - 15, y}, "item", "picture"},
        {"custom control", {filterFrame.midX() + 20, y}, "segments", ""},
        {"disabled item", {filterFrame.maxX() + 8 + 5, y}, "", ""},
        {"empty end", {395, y}, "", ""},
    };
    for (const auto& c : cases) {
        tapped.clear();
        const auto reached = tapBar(*toolbar, c.point, [&] { return toolbar->tapItemAt(c.point); });
        EXPECT_EQ(reached, c.reached) << c.name;
        EXPECT_EQ(tapped, c.action) << c.name;
    }
    // The one tap on the control selected segment 1.
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    EXPECT_EQ(segments->superview(), toolbar) << "the control stands in the bar";
    EXPECT_DOUBLE_EQ(filterFrame.midY(), y) << "centred on the bar's height";
}

TEST_F(BarItemsTest, ANavigationBarsItemsTakeTapsBesideTheBackButton) {
    auto screen = std::make_shared<ViewController>();
    int done = 0;
    int edits = 0;
    screen->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonSystemItem::done, [&](BarButtonItem&) { ++done; }));
    auto edit = std::make_shared<BarButtonItem>("Edit", BarButtonItemStyle::plain,
                                                [&](BarButtonItem&) { ++edits; });
    screen->navigationItem().leftBarButtonItems = {edit};
    auto bar = std::make_shared<NavigationBar>();
    bar->setFrame({0, 0, 320, NavigationBar::kHeight});
    bar->showItem(screen, std::string("Events"));

    // A point 13 points from the right edge falls on the Done item, whose action runs once.
    EXPECT_TRUE(bar->tapItemAt({312 - 5, 22}));
    EXPECT_EQ(done, 1);
    // Neither the back button nor the title is an item, so tapItemAt returns false.
    EXPECT_FALSE(bar->tapItemAt({10, 22})) << "the back button is no item";
    EXPECT_FALSE(bar->tapItemAt({160, 22})) << "the title is no item";
    // The left item follows the back button.
    std::shared_ptr<BarButtonItem> found;
    // Scans the left half in 2-point steps for the first item; it must be the left item, placed
    // after the back button.
    for (double x = 10; x < 160 && !found; x += 2) {
        found = bar->itemAt({x, 22});
    }
    EXPECT_EQ(found, edit);
    // itemAt only finds an item; it runs no action.
    EXPECT_EQ(edits, 0);

    // What a person calls the items: a system item by the name it shows.
    const auto doneFrame = bar->rectNamed("Done");
    ASSERT_TRUE(doneFrame);
    EXPECT_EQ(bar->itemAt(doneFrame->center()), screen->navigationItem().rightBarButtonItem());
    EXPECT_EQ(bar->itemAt(bar->rectNamed("Edit").value_or(graphics::Rect{}).center()), edit);
    EXPECT_FALSE(bar->rectNamed("Cancel"));
}

TEST_F(BarItemsTest, ItemsKeepClearOfTheSidesOfTheSafeArea) {
    // A phone on its side: the sensor housing takes the left 47 points, the other side the
    // right 34.
    auto screen = std::make_shared<ViewController>();
    screen->navigationItem().title = "Event";
    bool done = false;
    screen->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonSystemItem::done, [&](BarButtonItem&) { done = true; }));
    auto bar = std::make_shared<NavigationBar>();
    bar->setFrame({0, 0, 844, NavigationBar::kHeight});
    // 844 points wide with 47 points kept clear on the left and 34 on the right.
    bar->setSafeAreaInsets({0, 47, 0, 34});
    bar->showItem(screen, std::string("Events"));
    const auto back = bar->rectNamed("Back");
    ASSERT_TRUE(back);
    EXPECT_GE(back->minX(), 47.0);
    const auto doneFrame = bar->rectNamed("Done");
    ASSERT_TRUE(doneFrame);
    EXPECT_LE(doneFrame->maxX(), 844.0 - 34.0);
    // x = 824 lies within the right 34 points, where no item stands.
    EXPECT_FALSE(bar->tapItemAt({844 - 20, 22})) << "nothing under the far side";
    EXPECT_TRUE(bar->tapItemAt(doneFrame->center()));
    EXPECT_TRUE(done);

    // A toolbar at the bottom spans the screen and reaches down over the home indicator; its
    // items stand beside the housing and above the indicator.
    bool refreshed = false;
    auto toolbar = std::make_shared<Toolbar>();
    // The toolbar is 21 points taller than its usual height, and its items must stay in the top
    // Toolbar::kHeight.
    toolbar->setFrame({0, 0, 844, Toolbar::kHeight + 21});
    toolbar->setSafeAreaInsets({0, 47, 21, 34});
    toolbar->setItems({std::make_shared<BarButtonItem>("Refresh", BarButtonItemStyle::plain,
                                                       [&](BarButtonItem&) { refreshed = true; })});
    const auto refresh = toolbar->rectNamed("Refresh");
    ASSERT_TRUE(refresh);
    EXPECT_GE(refresh->minX(), 47.0);
    EXPECT_LE(refresh->maxY(), Toolbar::kHeight);
    // x = 20 lies within the left 47 points, under the housing, where nothing is placed.
    EXPECT_FALSE(toolbar->tapItemAt({20, refresh->midY()})) << "nothing under the housing";
    EXPECT_TRUE(toolbar->tapItemAt(refresh->center()));
    EXPECT_TRUE(refreshed);
}

TEST_F(BarItemsTest, ABackButtonGivesUpItsTitleBeforeTheTitleIsCut) {
    struct Case {
        const char* back;
        const char* title;
        const char* shown;
    };
    // As the back title grows the button shows its title, then "Back", then the arrow alone, and
    // each time the whole title still fits.
    const Case cases[] = {
        {"Settings", "Alert Tones", "< Settings"},
        {"Advanced Settings", "Alert Tones", "< Back"},
        {"Advanced Settings and More", "A Rather Long Title For This Screen", "<"},
    };
    for (const auto& c : cases) {
        auto screen = std::make_shared<ViewController>();
        screen->navigationItem().title = c.title;
        auto bar = std::make_shared<NavigationBar>();
        bar->setFrame({0, 0, 390, NavigationBar::kHeight});
        bar->showItem(screen, std::string(c.back));
        EXPECT_EQ(bar->shownBackText(), c.shown) << c.back;
        EXPECT_TRUE(bar->titleFits()) << c.title;
        EXPECT_TRUE(bar->rectNamed("Back")) << "the back button is still found";
    }
}

TEST_F(BarItemsTest, ATitleMovesAsideForAWideItemRatherThanBeingCut) {
    // The tablet's master column: a title beside a control on the right only.
    auto screen = std::make_shared<ViewController>();
    screen->navigationItem().title = "Tsunami (NOAA only)";
    auto control = std::make_shared<SegmentedControl>(std::vector<std::string>{"EQ", "TS"});
    control->setFrame({0, 0, 86, 30});
    screen->navigationItem().rightBarButtonItems = {std::make_shared<BarButtonItem>(control)};
    auto bar = std::make_shared<NavigationBar>();
    bar->setFrame({0, 0, 320, NavigationBar::kHeight});
    // No back title, so no back button: the title must fit beside an 86-point control in a
    // 320-point bar.
    bar->showItem(screen, std::nullopt);
    EXPECT_TRUE(bar->titleFits());
}

TEST_F(BarItemsTest, ASegmentedControlInABarGetsTheWidthItsSegmentsNeed) {
    // Made 75 points wide for four segments of large digits, it is given room enough for
    // each digit to stand in its own segment; a wide enough control keeps its width.
    auto squeezed =
        std::make_shared<SegmentedControl>(std::vector<std::string>{"0", "2", "4", "5"});
    graphics::TextAttributes large;
    large.font = graphics::Font::systemFont(20, graphics::FontWeight::semibold);
    squeezed->setTitleTextAttributes(large, controlStateNormal);
    squeezed->setFrame({0, 0, 75, 30});
    auto roomy = std::make_shared<SegmentedControl>(std::vector<std::string>{"0", "4", "5"});
    roomy->setFrame({0, 0, 130, 30});
    auto toolbar = std::make_shared<Toolbar>();
    toolbar->setFrame({0, 0, 390, Toolbar::kHeight});
    toolbar->setItems(
        {std::make_shared<BarButtonItem>(squeezed), std::make_shared<BarButtonItem>(roomy)});
    toolbar->layoutIfNeeded();
    // Four segments at 75 points give under 19 each, so the bar must widen the control to at least
    // 26 per segment.
    EXPECT_GE(squeezed->frame().width() / 4, 26) << "a digit and a margin on both sides";
    // Already wide enough, this control keeps its 130 points.
    EXPECT_EQ(roomy->frame().width(), 130);
}

TEST_F(BarItemsTest, ACustomViewIsDrawnOnceEvenWhenTheScreenAlsoAddsIt) {
    auto custom = std::make_shared<CountingView>(graphics::Rect{0, 0, 60, 30});
    auto toolbar = std::make_shared<Toolbar>();
    toolbar->setFrame({0, 0, 320, Toolbar::kHeight});
    toolbar->setItems({std::make_shared<BarButtonItem>(custom)});
    // Also added as a plain subview; rendering must still draw it only once.
    toolbar->addSubview(custom);
    ASSERT_TRUE(Renderer::render(*toolbar, 1));
    EXPECT_EQ(custom->draws, 1);

    // Taken out of the items, it leaves the bar.
    toolbar->setItems({});
    ASSERT_TRUE(Renderer::render(*toolbar, 1));
    EXPECT_EQ(custom->superview(), nullptr);
    EXPECT_EQ(custom->draws, 1);
}

}  // namespace
}  // namespace platform::ui
