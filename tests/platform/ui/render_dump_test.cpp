// The renderer (one PNG per view kind: right size, not blank) and the tree dump.
#include <functional>
#include <memory>
#include <set>

#include "platform/core/json_value.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_dump.hpp"
#include "platform/ui/window.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

// Adds nothing to UiTest; it only gives the renderer and dump tests a suite of their own, so each
// test starts from UiTest's setup.
class RenderTest : public UiTest {};

using graphics::testing::hasVariedPixels;

// Answers three rows for any section, each dequeued under "Cell" and given a title, a detail text
// and a disclosure indicator, so the rendered table has text and an accessory to draw. The table
// must have a class registered under "Cell" before it asks for rows.
class TableSource : public TableViewDataSource {
  public:
    std::size_t numberOfRows(TableView&, std::size_t) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCell("Cell", p);
        cell->textLabel()->setText("Row " + std::to_string(p.row));
        cell->detailTextLabel()->setText("detail");
        cell->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
        return cell;
    }
};

// Each case builds one kind of view, renders it at scale 2 and expects a PNG whose pixel size is
// twice the view's bounds (the 60 x 40 bordered view gives 120 x 80), whose pixels are not all one
// value, and whose encoded data is not empty.
TEST_F(RenderTest, EveryViewKindRendersToAPngOfItsSize) {
    // Made outside the cases because the table case's lambda captures it by reference and hands it
    // to the table when the loop calls that lambda.
    auto tableSource = std::make_shared<TableSource>();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<View>()> make;
    };
    const std::vector<Case> cases = {
        {"view with border and corners",
         [] {
             auto v = std::make_shared<View>(graphics::Rect(0, 0, 60, 40));
             v->setBackgroundColor(graphics::Color::named("toastBackground"));
             v->layer().cornerRadius = 8;
             v->layer().borderWidth = 2;
             v->layer().borderColor = graphics::Color::red();
             return v;
         }},
        {"label",
         [] {
             auto l = std::make_shared<Label>(graphics::Rect(0, 0, 120, 30));
             l->setText("M 4.5 Italy");
             l->setFont(*graphics::Font::named("HelveticaNeue-Bold", 14));
             l->setTextColor(*graphics::Color::named("darkLabel"));
             l->setTextAlignment(graphics::TextAlignment::center);
             return l;
         }},
        {"image view",
         [] {
             auto v = std::make_shared<ImageView>(graphics::Rect(0, 0, 32, 22));
             v->setImage(graphics::Image::named("it"));
             v->setContentMode(ContentMode::scaleAspectFit);
             return v;
         }},
        {"button",
         [] {
             auto b = std::make_shared<Button>(graphics::Rect(0, 0, 100, 44));
             b->setTitle("Allow");
             return b;
         }},
        {"switch",
         [] {
             // The switch, slider, segmented control and indicator get no frame: the size check
             // reads bounds() after make(), so whatever size the control gives itself is the size
             // the PNG must have.
             auto s = std::make_shared<Switch>();
             s->setOn(true);
             return s;
         }},
        {"slider",
         [] {
             auto s = std::make_shared<Slider>();
             s->setValue(0.4f);
             return s;
         }},
        {"segmented control",
         [] {
             auto s = std::make_shared<SegmentedControl>(std::vector<std::string>{"Day", "Week"});
             s->setSelectedSegmentIndex(0);
             return s;
         }},
        {"activity indicator",
         [] {
             auto a = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::large);
             a->startAnimating();
             return a;
         }},
        {"table",
         [&] {
             auto t = std::make_shared<TableView>(graphics::Rect(0, 0, 320, 200));
             // The subtitle style is what gives each cell the detail label that TableSource fills
             // in.
             t->registerCellClass<TableViewCell>("Cell", TableViewCellStyle::subtitle);
             t->setDataSource(tableSource);
             return t;
         }},
    };
    for (const auto& c : cases) {
        auto view = c.make();
        auto image = Renderer::render(*view, 2);
        ASSERT_TRUE(image) << c.name;
        // bounds are doubles, so the product is truncated to int; for whole-point sizes such as
        // the button's 100 x 44 it is exact at 200 x 88.
        EXPECT_EQ(image->pixelWidth(), static_cast<int>(view->bounds().width() * 2)) << c.name;
        EXPECT_EQ(image->pixelHeight(), static_cast<int>(view->bounds().height() * 2)) << c.name;
        EXPECT_TRUE(hasVariedPixels(*image)) << c.name;
        EXPECT_FALSE(image->pngData().empty()) << c.name;
    }
}

// The item's picture is a solid black square on a mid-grey bar with a white tint. Automatic and
// template modes paint the picture's shape in the tint, so the sampled pixel is 255;
// alwaysOriginal keeps the black, so it is 0. Neither result is the bar's grey, which shows the
// sample lands on the picture.
TEST_F(RenderTest, BarItemPicturesAreTemplatesUnlessTheyAskForTheirOwnColours) {
    // A black square on a grey bar whose items are white.
    graphics::Bitmap square(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            square.setPixel(x, y, {0, 0, 0, 255});
        }
    }
    const auto picture = square.toImage();
    ASSERT_TRUE(picture);
    // Each pair is a rendering mode and the value expected in the red and green channels of the
    // sampled pixel.
    for (const auto& [mode, expected] :
         {std::pair{graphics::ImageRenderingMode::automatic, std::uint8_t{255}},
          std::pair{graphics::ImageRenderingMode::alwaysTemplate, std::uint8_t{255}},
          std::pair{graphics::ImageRenderingMode::alwaysOriginal, std::uint8_t{0}}}) {
        // A new toolbar for each mode, so no tint or item from an earlier pass can carry over.
        Toolbar bar;
        bar.setFrame({0, 0, 100, 44});
        bar.setBarTintColor(graphics::Color(0.5, 0.5, 0.5));
        bar.setTintColor(graphics::Color::white());
        bar.setItems({std::make_shared<BarButtonItem>(picture->withRenderingMode(mode))});
        const auto image = Renderer::render(bar, 1);
        ASSERT_TRUE(image);
        // At scale 1 pixel and point coordinates match: (13, 22) is 22 points down the 44-point
        // bar, halfway.
        const auto pixel = graphics::Bitmap::fromImage(*image).pixel(13, 22);
        EXPECT_EQ(pixel[0], expected) << static_cast<int>(mode);
        EXPECT_EQ(pixel[1], expected) << static_cast<int>(mode);
    }
}

// The bar sits at points 20 to 64, so at scale 2 it covers pixel rows 40 to 127. Only topAttached
// paints the 20 points above the bar; top and topAttached put the black shadow line at the bottom
// edge, while any and bottom put it at the top. A 0.5 grey reads back as 128.
TEST_F(RenderTest, ATopAttachedToolbarPaintsUpToItsHoldersTopAndPartsBelow) {
    // A grey bar 20 points down a white screen; the bar's shadow line is black.
    struct Case {
        BarPosition position;
        bool paintsAbove;
        bool lineAtBottom;
    };
    for (const auto& c :
         {Case{BarPosition::any, false, false}, Case{BarPosition::bottom, false, false},
          Case{BarPosition::top, false, true}, Case{BarPosition::topAttached, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.position));
        // A new controller and window for each case, so bars from earlier positions are not in the
        // tree being drawn.
        auto controller = std::make_shared<ViewController>();
        auto window = std::make_shared<Window>();
        window->setRootViewController(controller);
        const auto root = controller->view();
        root->setBackgroundColor(graphics::Color::white());
        auto bar = std::make_shared<Toolbar>();
        bar->setFrame({0, 20, 100, 44});
        bar->setBarTintColor(graphics::Color(0.5, 0.5, 0.5));
        ToolbarAppearance look;
        look.shadowColor = graphics::Color::black();
        bar->setStandardAppearance(look);
        bar->setBarPosition(c.position);
        root->addSubview(bar);

        // Two pixels a point: the half-point line fills one.
        const auto image = Renderer::render(*root, 2);
        ASSERT_TRUE(image);
        const auto pixels = graphics::Bitmap::fromImage(*image);
        // Row 10 is point 5, inside the strip above the bar: white (255) unless the bar paints up
        // to its holder's top.
        EXPECT_EQ(pixels.pixel(100, 10)[0], c.paintsAbove ? 128 : 255) << "the strip above";
        EXPECT_EQ(pixels.pixel(100, 80)[0], 128) << "the bar";
        // Row 40 is the first pixel row of the bar and row 127 its last; the shadow line is black
        // (0) on whichever edge it is drawn and the other edge shows the bar's grey.
        EXPECT_EQ(pixels.pixel(100, 40)[0], c.lineAtBottom ? 128 : 0) << "the top edge";
        EXPECT_EQ(pixels.pixel(100, 127)[0], c.lineAtBottom ? 0 : 128) << "the bottom edge";

        // What it hides of the screen, as the screen check reads it.
        const auto json = core::JsonValue::parse(ViewDump::json(*bar));
        ASSERT_TRUE(json);
        // opaqueFrame holds four numbers, read here as y at index 1 and height at index 3: a
        // topAttached bar covers from y 0 with height 20 + 44 = 64, the others from y 20 with
        // their own 44.
        const auto opaque = (*json)["opaqueFrame"]->elements();
        ASSERT_EQ(opaque.size(), 4u);
        EXPECT_EQ(opaque[1].asDouble(), c.paintsAbove ? 0.0 : 20.0);
        EXPECT_EQ(opaque[3].asDouble(), c.paintsAbove ? 64.0 : 44.0);
    }
}

// Builds a tab bar holding a navigation controller with a titled screen, presents an alert over
// it, writes the whole window to a temporary PNG at scale 1 and reads it back: the size must be
// 390 x 844, the size the default-constructed window has here, and the pixels must vary.
TEST_F(RenderTest, AWholeScreenWithBarsAndAnAlertRendersToAFile) {
    auto content = std::make_shared<ViewController>();
    content->setTitle("Earthquakes");
    auto nav = NavigationController::create(content);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    auto window = std::make_shared<Window>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    auto alert = AlertController::make("Check Settings", "Make sure you enabled Location",
                                       AlertControllerStyle::alert);
    alert->addAction(AlertAction::make("Cancel", AlertActionStyle::cancel));
    tabs->present(alert, false);

    const auto path = std::filesystem::temp_directory_path() / "riri-ui-screen.png";
    ASSERT_TRUE(Renderer::writePNG(*window, path, 1));
    auto image = graphics::Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (graphics::Size{390, 844}));
    EXPECT_TRUE(hasVariedPixels(*image));
    std::filesystem::remove(path);
}

// The full dump gives the window's class, then its first subview is the controller's root view,
// tagged with the controller's class name; that view's two subviews come in the order they were
// added.
TEST_F(RenderTest, DumpNamesClassesTextsColoursAndControllers) {
    auto controller = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>();
    window->setRootViewController(controller);
    auto label = std::make_shared<Label>(graphics::Rect(10, 20, 200, 30));
    label->setText("Magnitude 4.5");
    label->setTextColor(*graphics::Color::named("darkLabel"));
    label->setFont(graphics::Font::systemFont(18, graphics::FontWeight::medium));
    label->setAccessibilityLanguage("it-IT");
    label->setAccessibilityHint("Opens the event");
    auto hidden = std::make_shared<Button>(graphics::Rect(0, 0, 10, 10));
    hidden->setHidden(true);
    hidden->setTag(4);
    controller->view()->addSubview(label);
    controller->view()->addSubview(hidden);

    const auto json = core::JsonValue::parse(ViewDump::json(*window));
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["class"]->asString(), "Window");
    const auto root = (*json)["subviews"]->elements().at(0);
    EXPECT_EQ(root["viewController"]->asString(), "ViewController");
    const auto subviews = root["subviews"]->elements();
    ASSERT_EQ(subviews.size(), 2u);
    const auto& l = subviews[0];
    EXPECT_EQ(l["class"]->asString(), "Label");
    EXPECT_EQ(l["text"]->asString(), "Magnitude 4.5");
    // A colour made from a name is dumped under that name rather than as components, and the font
    // as "system", size and weight.
    EXPECT_EQ(l["textColor"]->asString(), "darkLabel");
    EXPECT_EQ(l["font"]->asString(), "system 18 medium");
    EXPECT_EQ(l["accessibilityLanguage"]->asString(), "it-IT");
    EXPECT_EQ(l["accessibilityHint"]->asString(), "Opens the event");
    EXPECT_EQ(l["isAccessibilityElement"]->asBool(), true);
    // frame is an array; index 1 is the label's y of 20.
    EXPECT_EQ(l["frame"]->elements().at(1).asDouble(), 20.0);
    // The full dump keeps the hidden button and reports it as hidden together with its tag.
    EXPECT_EQ(subviews[1]["hidden"]->asBool(), true);
    EXPECT_EQ(subviews[1]["tag"]->asInteger(), 4);

    // The visible dump leaves hidden views out.
    const auto visible = core::JsonValue::parse(ViewDump::visibleJson(*window, -1));
    // The visible dump of the same window leaves only the label under the root view.
    EXPECT_EQ((*visible)["subviews"]->elements().at(0)["subviews"]->size(), 1u);
}

}  // namespace
}  // namespace platform::ui
