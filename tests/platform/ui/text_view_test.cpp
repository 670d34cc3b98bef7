// The scrollable text view: wrapping sets the content size, attributed text keeps its runs.
#include <memory>
#include <string>

#include "platform/ui/text_view.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

class TextViewTest : public UiTest {};

// Forty lines in a 300 by 200 view: contentSize reports the full wrapped height rather than the
// frame's, so it must exceed 200.
TEST_F(TextViewTest, WrappedTextSetsTheContentHeight) {
    std::string bulletin;
    for (int line = 0; line < 40; ++line) {
        bulletin += "TSUNAMI THREAT MESSAGE NUMBER " + std::to_string(line) + " FOR THE AREA\n";
    }
    auto view = std::make_shared<TextView>(graphics::Rect(0, 0, 300, 200));
    view->setText(bulletin);
    const double tall = view->contentSize().height;
    EXPECT_GT(tall, 200) << "forty lines do not fit in 200 points";

    // Narrowed to 120 points, the same lines break more often; the view is laid out before the
    // read, so the height compared is the one measured at the new width.
    view->setFrame(graphics::Rect(0, 0, 120, 200));
    view->layoutIfNeeded();
    EXPECT_GT(view->contentSize().height, tall) << "a narrower view wraps into more lines";

    // Emptied, the text leaves less than 40 points of content, so the height shrinks as well as
    // grows.
    view->setText("");
    EXPECT_LT(view->contentSize().height, 40);
}

TEST_F(TextViewTest, AttributedTextReplacesThePlainText) {
    auto view = std::make_shared<TextView>(graphics::Rect(0, 0, 300, 100));
    view->setText("plain");
    graphics::TextAttributes courier;
    courier.font = graphics::Font::monospacedSystemFont(14);
    courier.foregroundColor = graphics::Color::red();
    // Attributed text overrides the earlier plain string: text() returns its characters, and the
    // shown text keeps its single run with the 14-point font and red colour.
    view->setAttributedText(graphics::AttributedString("fixed pitch", courier));
    EXPECT_EQ(view->text(), "fixed pitch");
    const auto shown = view->displayedText();
    ASSERT_EQ(shown.runs().size(), 1u);
    EXPECT_EQ(shown.runs()[0].attributes.font->pointSize(), 14);
    EXPECT_EQ(shown.runs()[0].attributes.foregroundColor, graphics::Color::red());

    // Plain text set afterwards drops the attributed text, and its run takes the view's own font
    // again.
    view->setText("plain again");
    EXPECT_FALSE(view->attributedText());
    EXPECT_EQ(view->displayedText().runs()[0].attributes.font, view->font());
}

}  // namespace
}  // namespace platform::ui
