/*
 * Tests layOut, which places a View tree in an offered size and returns PlacedView nodes carrying
 * frames, children and the inherited environment. It also tests renderView, which draws the tree
 * at a scale into a Cairo image and returns that image with the widget URL and a JSON dump of the
 * tree. Modifiers such as frame and padding show up as wrapper nodes above the view they change,
 * so the helpers child and content walk down through them.
 */
#include <gtest/gtest.h>

#include "platform/widgetkit/view_layout.hpp"
#include "platform/widgetkit/view_rendering.hpp"

namespace platform::widgetkit {
namespace {

using graphics::Rect;
using graphics::Size;

// at() throws, so a layout with fewer children than expected fails the test instead of reading
// past the end.
const PlacedView& child(const PlacedView& view, std::size_t index) {
    return view.children.at(index);
}

/// Follows modifiers down to the view they wrap.
const PlacedView& content(const PlacedView& view) {
    const PlacedView* at = &view;
    // The walk stops at a stack, a text or a childless node, and otherwise descends into the first
    // child.
    while (at->node->kind != ViewNode::Kind::vstack && at->node->kind != ViewNode::Kind::hstack &&
           at->node->kind != ViewNode::Kind::zstack && !at->children.empty() &&
           at->node->kind != ViewNode::Kind::text) {
        at = &at->children.front();
    }
    return *at;
}

TEST(WidgetViewLayoutTest, SpacersShareTheFreeLengthAndPushTheRestApart) {
    // A nested stack with a spacer is flexible too, so its last child reaches the bottom.
    const View view = View::vstack({View::vstack({View::text("top"), View::spacer()}),
                                    View::color(graphics::Color::red()).frame(10, 20)},
                                   HorizontalAlignment::center, 0);
    // Of the 200 points of height, the red frame takes 20, so the nested stack gets 180 and the
    // red view sits at y 180 and x (100 - 10) / 2 = 45.
    const PlacedView placed = layOut(view, {100, 200});
    EXPECT_EQ(child(placed, 0).frame.height() + 20, 200);
    EXPECT_EQ(child(placed, 1).frame, Rect(45, 180, 10, 20));
}

TEST(WidgetViewLayoutTest, ARowShortensItsLongestTextAndKeepsTheOthers) {
    const View row = View::hstack(
        {View::text("09:41"), View::text("A place name far too long for the row").lineLimit(1),
         View::spacer(), View::text("4.2")},
        VerticalAlignment::center, 4);
    // The row is 160 wide with 4 points between children; the spacer and the line-limited text
    // absorb the shortfall, so the time and the badge keep their natural widths.
    const PlacedView placed = layOut(row, {160, 20});
    const double time = child(placed, 0).frame.width();
    const double badge = child(placed, 3).frame.width();
    EXPECT_GT(time, 20);
    EXPECT_GT(badge, 10);
    // The place takes what is left; the badge ends at the row's end.
    EXPECT_LE(child(placed, 1).frame.maxX(), child(placed, 3).frame.minX());
    EXPECT_NEAR(child(placed, 3).frame.maxX(), 160, 0.5);
}

TEST(WidgetViewLayoutTest, FramesAlignAndUnboundedFramesTakeTheWidthOffered) {
    const View view =
        View::vstack({View::text("left").frame(kInfinity, std::nullopt, Alignment::leading(), true),
                      View::text("right").frame(120, 30, Alignment::trailing()).padding(10)},
                     HorizontalAlignment::leading, 0);
    // The unbounded frame fills all 200 and puts its text at x 0. The 120 by 30 frame plus 10 of
    // padding on each side gives 140 by 50, the frame sits 10 in from the padding, and its
    // trailing text ends at 10 + 120 = 130.
    const PlacedView placed = layOut(view, {200, 100});
    const PlacedView& left = child(placed, 0);
    EXPECT_EQ(left.frame.width(), 200);
    EXPECT_EQ(content(left).frame.x(), 0);
    const PlacedView& padded = child(placed, 1);
    EXPECT_EQ(padded.frame.size, (Size{140, 50}));
    const PlacedView& fixed = child(padded, 0);
    EXPECT_EQ(fixed.frame, Rect(10, padded.frame.y() + 10, 120, 30));
    EXPECT_NEAR(child(fixed, 0).frame.maxX(), 130, 0.5);
}

TEST(WidgetViewLayoutTest, TextSettingsReachTheTextsBelowAndTheTextsOwnWin) {
    const View view =
        View::vstack({View::text("inherits"), View::text("own").font(FontSpec::system(30))})
            .font(FontSpec::named("ArialMT", 12))
            .foregroundColor(graphics::Color::red());
    const PlacedView placed = layOut(view, {200, 100});
    // If the font and colour modifiers wrap the stack, it sits two levels down; otherwise the
    // placed root is the stack itself, and its first child, a text, has no children.
    const PlacedView& stack =
        child(placed, 0).children.empty() ? placed : child(child(placed, 0), 0);
    ASSERT_EQ(stack.node->kind, ViewNode::Kind::vstack);
    EXPECT_EQ(child(stack, 0).environment.font.name, "ArialMT");
    EXPECT_EQ(child(stack, 0).environment.foregroundColor.resolved(),
              graphics::Color::red().resolved());
    EXPECT_EQ(child(stack, 1).environment.font.size, 30);
    // The system font leaves the name empty, so the text's own font replaced the named one
    // entirely.
    EXPECT_FALSE(child(stack, 1).environment.font.name);
}

TEST(WidgetViewRenderingTest, DrawsAtTheScaleAndDumpsTheTreeWithTheWidgetsLink) {
    const View view = View::zstack({View::color(graphics::Color::blue()),
                                    View::text("Hello").foregroundColor(graphics::Color::white())})
                          .widgetURL("org.orvandi.Riridodori://country/IT");
    // At scale 2 the 100 by 50 view becomes 200 by 100 pixels.
    const auto rendering = renderView(view, {100, 50}, 2, graphics::UserInterfaceStyle::dark);
    ASSERT_TRUE(rendering);
    EXPECT_EQ(rendering->image.pixelWidth(), 200);
    EXPECT_EQ(rendering->image.pixelHeight(), 100);
    EXPECT_EQ(rendering->url, "org.orvandi.Riridodori://country/IT");
    EXPECT_EQ(rendering->tree["type"], "widgetURL");
    // The path runs from the widgetURL node to the zstack and then to its second child, the text.
    EXPECT_EQ(rendering->tree["children"][0]["children"][1]["text"], "Hello");
    // The blue fills the corner; the text is drawn in white over it.
    const auto* pixels = cairo_image_surface_get_data(rendering->image.surface());
    EXPECT_EQ(pixels[0], 255);  // blue channel of the first pixel (BGRA)
    EXPECT_EQ(pixels[2], 0);
}

TEST(WidgetViewRenderingTest, ClipsBlursAndMasksWithoutLeavingTheirFrames) {
    graphics::Gradient fade;
    fade.stops = {{graphics::Color(0, 0, 0, 0), 0}, {graphics::Color(0, 0, 0, 1), 1}};
    const View view = View::zstack({
        View::color(graphics::Color::black()),
        View::color(graphics::Color::white())
            .blur(4)
            .mask(View::linearGradient(fade, UnitPoint::bottom(), UnitPoint::top()))
            .frame(40, 40)
            .clipRounded(8),
    });
    const auto rendering = renderView(view, {60, 60}, 1, graphics::UserInterfaceStyle::light);
    ASSERT_TRUE(rendering);
    const auto* pixels = cairo_image_surface_get_data(rendering->image.surface());
    const int stride = cairo_image_surface_get_stride(rendering->image.surface());
    // Rows are read with Cairo's stride, which can exceed width times 4; offset 1 is green in
    // BGRA, and green alone tells black from white here.
    auto grey = [&](int x, int y) { return pixels[y * stride + x * 4 + 1]; };
    // The 40-point frame is centred in 60, so it spans 10 to 50; (11,11) lies inside the 8-point
    // rounded corner. The mask runs from transparent at the bottom to opaque at the top.
    EXPECT_EQ(grey(2, 2), 0);      // outside the frame
    EXPECT_EQ(grey(11, 11), 0);    // the rounded corner is cut away
    EXPECT_GT(grey(30, 13), 150);  // near the top the mask lets the white through
    EXPECT_LT(grey(30, 47), 60);   // near the bottom it hides it
}

}  // namespace
}  // namespace platform::widgetkit
