// What screen checks rely on: labels that know whether their text fits, segments that read,
// title views in the bar, popovers at their bar item or anchor, section titles that wrap.
#include <memory>
#include <string>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_header_footer_view.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/view_dump.hpp"
#include "platform/ui/window.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

// Adds nothing to UiTest; it names the suite for the screen-fit checks.
class ScreenFitTest : public UiTest {};

// textFits compares the text's size in the label's font with its frame. "(an hour ago)" on one
// line does not fit 76 x 16 at 17 points but does at 11. The long footer fails on one line of 200,
// fits with 0 lines in 80 points of height, and fails again when capped at 2 lines in 120 points.
// Empty text fits even a 1 x 1 frame.
TEST_F(ScreenFitTest, LabelsTellWhetherTheirTextFits) {
    struct Case {
        const char* name;
        graphics::Rect frame;
        double points;
        int lines;
        const char* text;
        bool fits;
    };
    const Case cases[] = {
        {"17 pt time since in 76 x 16", {0, 0, 76, 16}, 17, 1, "(an hour ago)", false},
        {"11 pt time since in 76 x 16", {0, 0, 76, 16}, 11, 1, "(an hour ago)", true},
        {"a long footer on one line",
         {0, 0, 200, 20},
         13,
         1,
         "Critical Alerts sound even when the device is muted",
         false},
        {"the same footer wrapping in room",
         {0, 0, 200, 80},
         13,
         0,
         "Critical Alerts sound even when the device is muted",
         true},
        {"wrapping, but two lines only",
         {0, 0, 120, 80},
         13,
         2,
         "Critical Alerts sound even when the device is muted or in Do Not Disturb",
         false},
        {"empty", {0, 0, 1, 1}, 17, 1, "", true},
    };
    for (const auto& c : cases) {
        // A fresh label for each case, so no font, line count or text from an earlier case is left
        // on it.
        Label label(c.frame);
        label.setFont(graphics::Font::systemFont(c.points));
        label.setNumberOfLines(c.lines);
        label.setText(std::string(c.text));
        EXPECT_EQ(label.textFits(), c.fits) << c.name;
    }
}

// A deliberately truncated label still reports that its text does not fit; the flag is dumped
// beside the fit result instead of changing it. The private-use character has no glyph in any
// face, so the second label counts at least one missing glyph.
TEST_F(ScreenFitTest, TheDumpCarriesTextSizeFitMarkAndMissingGlyphs) {
    auto root = std::make_shared<View>(graphics::Rect(0, 0, 200, 100));
    auto cut = std::make_shared<Label>(graphics::Rect(0, 0, 40, 20));
    cut->setText(std::string("NORCIA AND BEYOND"));
    cut->setTruncatesDeliberately(true);
    auto unknown = std::make_shared<Label>(graphics::Rect(0, 30, 100, 20));
    unknown->setText(std::string("a\U000F0000b"));  // a private-use character no face draws
    root->addSubview(cut);
    root->addSubview(unknown);
    EXPECT_FALSE(cut->textFits());
    EXPECT_GT(cut->naturalTextSize().width, 40);
    EXPECT_GE(unknown->missingGlyphCount(), 1);
    const std::string dump = ViewDump::json(*root, -1);
    // The keys are searched as raw substrings, so the test relies on the dump writing key and
    // value with no space after the colon.
    for (const char* key : {"\"textSize\":", "\"textFits\":false", "\"truncatesDeliberately\":true",
                            "\"missingGlyphs\":"}) {
        EXPECT_NE(dump.find(key), std::string::npos) << key;
    }
}

// Four one-character titles at 20-point semibold share 75 points, about 18.75 each, and titlesFit
// reports that all of them read. Narrowing to 40 points and making one title "Magnitude" makes it
// report false.
TEST_F(ScreenFitTest, FourSegmentsInSeventyFivePointsAllRead) {
    SegmentedControl control({"0", "2", "4", "5"});
    control.setFrame({0, 0, 75, 30});
    graphics::TextAttributes normal;
    normal.font = graphics::Font::systemFont(20, graphics::FontWeight::semibold);
    control.setTitleTextAttributes(normal, controlStateNormal);
    graphics::TextAttributes selected;
    selected.foregroundColor = graphics::Color::white();
    control.setTitleTextAttributes(selected, controlStateSelected);
    control.setSelectedSegmentIndex(0);
    EXPECT_TRUE(control.titlesFit());

    control.setFrame({0, 0, 40, 30});
    control.setTitle(std::string("Magnitude"), 1);
    EXPECT_FALSE(control.titlesFit());
}

// A navigation item's titleView is placed inside the navigation bar and centred on it to within
// half a point, no taller than the bar.
TEST_F(ScreenFitTest, TheBarShowsTheTitleViewBetweenItsItems) {
    auto screen = std::make_shared<ViewController>();
    auto picture = std::make_shared<View>(graphics::Rect(0, 0, 160, 28));
    screen->navigationItem().titleView = picture;
    screen->navigationItem().setRightBarButtonItem(
        std::make_shared<BarButtonItem>(BarButtonSystemItem::done));
    auto navigation = NavigationController::create(screen);
    auto window = std::make_shared<Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    auto bar = navigation->navigationBar();
    ASSERT_EQ(picture->superview(), bar);
    EXPECT_NEAR(picture->frame().midX(), bar->bounds().midX(), 0.5);
    EXPECT_NEAR(picture->frame().midY(), bar->bounds().midY(), 0.5);
    EXPECT_LE(picture->frame().height(), bar->bounds().height());

    // titleView is assigned as a plain field, so the bar is marked for layout before the window
    // lays out again; after that layout the picture has no superview.
    screen->navigationItem().titleView = nullptr;
    bar->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_FALSE(picture->superview());
}

// On the tablet idiom a popover anchored to a bar item keeps its preferred 400 x 600 size, stays
// within the screen's right edge, ends above the bottom toolbar's item and spans the item's
// horizontal midpoint.
TEST_F(ScreenFitTest, APopoverFromAToolbarItemStandsAtTheItemInsideTheScreen) {
    useIdiom(core::DeviceIdiom::tablet);
    auto screen = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    auto toolbar = std::make_shared<Toolbar>();
    const graphics::Rect screenBounds = window->bounds();
    toolbar->setFrame({0, screenBounds.maxY() - 44, screenBounds.width(), 44});
    // The flexible space pushes the action item towards the toolbar's right end.
    auto space = std::make_shared<BarButtonItem>(BarButtonSystemItem::flexibleSpace);
    auto settings = std::make_shared<BarButtonItem>(BarButtonSystemItem::action);
    toolbar->setItems({space, settings});
    screen->view()->addSubview(toolbar);
    window->layoutIfNeeded();

    auto popover = std::make_shared<ViewController>();
    popover->setModalPresentationStyle(ModalPresentationStyle::popover);
    popover->setPreferredContentSize({400, 600});
    popover->popoverPresentationController()->setBarButtonItem(settings);
    screen->present(popover, false);

    // convert with nullptr turns the item's frame into window coordinates, the same space as the
    // popover's frame.
    const auto item = toolbar->convert(*toolbar->frameOfItem(*settings), nullptr);
    const auto frame = popover->view()->frame();
    EXPECT_EQ(frame.size, (graphics::Size{400, 600}));
    EXPECT_LE(frame.maxX(), screenBounds.maxX());
    EXPECT_LE(frame.maxY(), item.minY());  // above the bottom toolbar, pointing down at it
    EXPECT_GE(item.midX(), frame.minX());
    EXPECT_LE(item.midX(), frame.maxX());
}

// The popover is presented with no anchor and its frame is recorded; naming a source view and rect
// afterwards must move it from there. With only the up arrow permitted, its top must be at or
// below the button's bottom (y 100) and its sides within the window.
TEST_F(ScreenFitTest, APopoverWhoseAnchorIsSetAfterItShowsMovesToTheAnchor) {
    useIdiom(core::DeviceIdiom::tablet);
    auto screen = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    auto button = std::make_shared<View>(graphics::Rect(20, 60, 40, 40));
    screen->view()->addSubview(button);
    window->layoutIfNeeded();

    auto popover = std::make_shared<ViewController>();
    popover->setModalPresentationStyle(ModalPresentationStyle::popover);
    popover->setPreferredContentSize({320, 160});
    screen->present(popover, false);
    const auto centred = popover->view()->frame();
    // As screens do: the anchor is named once the popover is on show.
    auto anchor = popover->popoverPresentationController();
    anchor->setPermittedArrowDirections(popoverArrowUp);
    anchor->setSourceView(button);
    anchor->setSourceRect(button->bounds());

    const auto frame = popover->view()->frame();
    EXPECT_NE(frame, centred);
    EXPECT_EQ(frame.size, (graphics::Size{320, 160}));
    EXPECT_GE(frame.minY(), button->frame().maxY()) << "under its button, pointing up";
    EXPECT_GE(frame.minX(), 0);
    EXPECT_LE(frame.maxX(), window->bounds().maxX());
}

// In a 320-wide window with a done button, the long title is dumped with fits false. The plain
// button has no selected title colour, so its selected look matches its normal one; the orange one
// differs. The dump compares both looks but leaves the button selected.
TEST_F(ScreenFitTest, TheDumpTellsWhetherABarTitleFitsAndAToggleShowsItsState) {
    auto screen = std::make_shared<ViewController>();
    screen->navigationItem().title = "Tsunami (North-East Atlantic, Mediterranean)";
    screen->navigationItem().setRightBarButtonItem(
        std::make_shared<BarButtonItem>(BarButtonSystemItem::done));
    auto plain = std::make_shared<Button>(ButtonType::system);
    plain->setFrame({20, 100, 80, 40});
    plain->setTitle(std::string("Europe"), controlStateNormal);
    plain->setSelected(true);
    auto shown = std::make_shared<Button>(ButtonType::system);
    shown->setFrame({20, 160, 80, 40});
    shown->setTitle(std::string("Europe"), controlStateNormal);
    shown->setTitleColor(graphics::Color::orange(), controlStateSelected);
    shown->setSelected(true);
    screen->view()->addSubview(plain);
    screen->view()->addSubview(shown);
    auto navigation = NavigationController::create(screen);
    auto window = std::make_shared<Window>(graphics::Rect(0, 0, 320, 480));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    const std::string dump = ViewDump::visibleJson(*window, -1);
    EXPECT_NE(dump.find("\"fits\":false"), std::string::npos) << "the long title is cut";
    EXPECT_NE(dump.find("\"selectedLooksDifferent\":false"), std::string::npos);
    EXPECT_NE(dump.find("\"selectedLooksDifferent\":true"), std::string::npos);
    EXPECT_TRUE(plain->isSelected()) << "drawn both ways, left as it was";

    // Changing the title field is enough for the next visible dump to report no cut title.
    screen->navigationItem().title = "Tsunami";
    EXPECT_EQ(ViewDump::visibleJson(*window, -1).find("\"fits\":false"), std::string::npos);
}

class FooterSource : public TableViewDataSource {
  public:
    std::size_t numberOfRows(TableView&, std::size_t) override { return 1; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        return table.dequeueReusableCell("Cell", p);
    }
    std::optional<std::string> titleForFooter(TableView&, std::size_t) override {
        return std::string(
            "Critical Alerts sound even when the device is muted or in Do Not Disturb: keep "
            "them for the zones that matter most.");
    }
};

// A grouped table with the long footer: the footer's label must wrap without a line cap, its text
// must then fit, and the section's footer rect must grow taller than 38 points to hold it.
TEST_F(ScreenFitTest, SectionFootersWrapAndTheSectionGrowsWithThem) {
    auto table =
        std::make_shared<TableView>(graphics::Rect(0, 0, 320, 600), TableViewStyle::grouped);
    table->registerCellClass<TableViewCell>("Cell");
    auto source = std::make_shared<FooterSource>();
    table->setDataSource(source);
    table->reloadData();
    table->layoutIfNeeded();
    // The footer must be a TableViewHeaderFooterView for its text label to be read; the ASSERT
    // stops the test there if the cast gives null.
    auto footer = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->footerView(0));
    ASSERT_TRUE(footer);
    // The footer is laid out itself so its label has its final frame before textFits measures
    // against it.
    footer->layoutIfNeeded();
    EXPECT_GT(table->rectForFooter(0).height(), 38);
    EXPECT_EQ(footer->textLabel()->numberOfLines(), 0);
    EXPECT_TRUE(footer->textLabel()->textFits());
}

}  // namespace
}  // namespace platform::ui
