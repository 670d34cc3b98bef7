// The one-line text field, used through the input path: a click edits it, keys and typed
// text change it, the clear button empties it; a long text shrinks to fit.

#include "platform/ui/text_field.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/text_layout.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"

namespace platform::ui {
namespace {

class TextFieldTest : public testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The field spans x 20–370 and y 100–144, so the click point (100, 122) lies inside it, at
        // its vertical middle.
        window = std::make_shared<Window>(graphics::Rect{0, 0, 390, 844});
        Application::shared().setWindow(window);
        field = std::make_shared<TextField>(graphics::Rect{20, 100, 350, 44});
        field->setClearButtonMode(TextFieldViewMode::whileEditing);
        // edits keeps the field's text after each editing change; returns counts primary actions
        // (Return).
        field->addAction([this](Control& sender) { edits.push_back(as(sender).text()); },
                         controlEventEditingChanged);
        field->addAction([this](Control&) { ++returns; }, controlEventPrimaryActionTriggered);
        window->addSubview(field);
    }

    // A dynamic_cast to a reference throws std::bad_cast if the sender is not a TextField.
    static TextField& as(Control& control) { return dynamic_cast<TextField&>(control); }
    void click(graphics::Point point) { input.tap(point, time += 1); }

    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
    std::vector<std::string> edits;
    int returns = 0;
    InputDispatcher input;
    double time = 0;
};

TEST_F(TextFieldTest, AClickEditsItAndKeysChangeIt) {
    field->setText("Zürich");
    EXPECT_TRUE(edits.empty()) << "text set in code tells nobody";
    // Typed text is refused while no field is being edited.
    EXPECT_FALSE(input.text("x")) << "nothing is being edited yet";
    EXPECT_FALSE(field->clearButtonRect()) << "the clear button shows only while editing";

    click({100, 122});
    ASSERT_TRUE(field->isFirstResponder());
    // Two Backspaces remove "h" and then "c", one edit each. "ch!" is typed in as one more edit,
    // giving three.
    EXPECT_TRUE(input.key(Key::backspace));
    EXPECT_TRUE(input.key(Key::backspace));
    EXPECT_TRUE(input.text("ch!"));
    EXPECT_EQ(edits, (std::vector<std::string>{"Züric", "Züri", "Zürich!"}))
        << "whole characters go, typed text goes to the end";

    // Return triggers the primary action once and ends the editing.
    EXPECT_TRUE(input.key(Key::returnKey));
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(field->isFirstResponder()) << "Return ends the editing";
    EXPECT_FALSE(input.text("x"));

    // The clear button, once editing again: one click empties the field, which stays edited.
    click({100, 122});
    const auto clear = field->clearButtonRect();
    ASSERT_TRUE(clear);
    // Clicks the clear button's centre, converted from field to window coordinates.
    click(field->convertToWindow(clear->center()));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(edits.back(), "");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(field->clearButtonRect()) << "nothing left to clear";
    EXPECT_TRUE(input.key(Key::backspace)) << "an empty field takes Backspace quietly";
    // Still four edits: the three earlier ones plus the clear. Backspace on an empty field adds
    // none.
    EXPECT_EQ(edits.size(), 4u);

    EXPECT_TRUE(input.key(Key::escape));
    EXPECT_FALSE(field->isFirstResponder()) << "Escape leaves the field";

    // Once disabled, the field no longer takes a click to start editing.
    field->setEnabled(false);
    click({100, 122});
    EXPECT_FALSE(field->isFirstResponder()) << "a disabled field takes no editing";
}

TEST_F(TextFieldTest, ALongTextShrinksToFitDownToTheMinimum) {
    const std::string phrase = "What are the latest earthquakes in the United States?";
    field->setText(phrase);
    // 17 points is the full size used while shrinking is off.
    EXPECT_DOUBLE_EQ(field->displayedFont().pointSize(), 17) << "no shrinking unless asked";

    field->setAdjustsFontSizeToFitWidth(true);
    field->setMinimumFontSize(9);
    // The fitted size lies between the minimum of 9 and 17, and the phrase measured in that font
    // fits within 350 minus the inset on each side.
    const double fitted = field->displayedFont().pointSize();
    EXPECT_LT(fitted, 17);
    EXPECT_GE(fitted, 9);
    graphics::TextLayoutOptions options;
    options.font = field->displayedFont();
    EXPECT_LE(graphics::TextLayout::measure(graphics::AttributedString(phrase), options).width,
              350 - 2 * field->horizontalInset());

    // Raising the minimum to 16 holds the size at exactly 16, even though the phrase no longer
    // fits.
    field->setMinimumFontSize(16);
    EXPECT_DOUBLE_EQ(field->displayedFont().pointSize(), 16) << "never below the minimum";
    // A short text needs no shrinking and gets the full 17 points back.
    field->setText("Quakes");
    EXPECT_DOUBLE_EQ(field->displayedFont().pointSize(), 17) << "a short text keeps the font";
}

}  // namespace
}  // namespace platform::ui
