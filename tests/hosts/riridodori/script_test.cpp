// The headless script: the finger's steps and their numbers, the keyboard's steps, turns,
// the quick actions.

#include "hosts/riridodori/script.hpp"

#include <gtest/gtest.h>

namespace riri::host {
namespace {

// Steps are separated by semicolons; the numbers may be negative and may have a fraction.
TEST(ScriptTest, MouseStepsTakeTheirPoints) {
    std::string error;
    const auto steps = parseScript("click 10 20; drag 1 2 3 -4.5; wheel 5 6 -2", &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 3u);
    EXPECT_EQ((*steps)[0].kind, ScriptStep::Kind::click);
    EXPECT_EQ((*steps)[1].kind, ScriptStep::Kind::drag);
    EXPECT_EQ((*steps)[1].x, 1);
    // toY holds the drag's fourth number, the end point's y.
    EXPECT_EQ((*steps)[1].toY, -4.5);
    EXPECT_EQ((*steps)[2].kind, ScriptStep::Kind::wheel);
    EXPECT_EQ((*steps)[2].y, 6);
    // The wheel's third number is its notches, and it may be negative.
    EXPECT_EQ((*steps)[2].notches, -2);

    // Refused: a drag with too few or too many numbers, a wheel without notches or with notches
    // that are not a number, a nan coordinate, and a step name with nothing after it.
    for (const char* bad :
         {"drag 1 2 3", "drag 1 2 3 4 5", "wheel 1 2", "wheel 1 2 x", "click 1 nan", "drag"}) {
        EXPECT_FALSE(parseScript(bad, &error)) << bad;
    }
}

TEST(ScriptTest, KeyboardStepsTakeTextAndKnownKeys) {
    std::string error;
    // Type takes the whole rest of its step as text, spaces and non-ASCII letters included.
    const auto steps = parseScript("longpress 5 6; type Zürich 1; key escape; key Return", &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 4u);
    EXPECT_EQ((*steps)[0].kind, ScriptStep::Kind::longpress);
    EXPECT_EQ((*steps)[0].y, 6);
    EXPECT_EQ((*steps)[1].kind, ScriptStep::Kind::type);
    EXPECT_EQ((*steps)[1].argument, "Zürich 1");
    EXPECT_EQ((*steps)[2].kind, ScriptStep::Kind::key);
    // Escape and Return are accepted in either case, but Enter is not a known key; bare key and
    // type, and a longpress with one number, are refused as well.
    for (const char* bad : {"key Enter", "key", "type", "longpress 1"}) {
        EXPECT_FALSE(parseScript(bad, &error)) << bad;
    }
}

TEST(ScriptTest, RotateStepsTakeAWay) {
    std::string error;
    const auto steps = parseScript("rotate left; rotate Right", &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].kind, ScriptStep::Kind::rotate);
    // The argument keeps the word as written, and turnNamed maps it to a turn; Right in capitals
    // maps to right.
    EXPECT_EQ(turnNamed((*steps)[0].argument), platform::ui::DeviceTurn::left);
    EXPECT_EQ(turnNamed((*steps)[1].argument), platform::ui::DeviceTurn::right);
    // Refused: no way given, a word that names no turn, and more than one word.
    for (const char* bad : {"rotate", "rotate up", "rotate left right"}) {
        EXPECT_FALSE(parseScript(bad, &error)) << bad;
    }
}

// A quick action is accepted by its short name or by its full dotted type, and the argument keeps
// whichever form was written.
TEST(ScriptTest, QuickActionStepsTakeTheTypesTheApplicationKnows) {
    std::string error;
    const auto steps = parseScript(
        "quickaction OpenMap; quickaction org.orvandi.Riridodori.OpenCountryTimeline", &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].kind, ScriptStep::Kind::quickAction);
    EXPECT_EQ((*steps)[1].argument, "org.orvandi.Riridodori.OpenCountryTimeline");
    // The match is case-sensitive: openmap is refused, and so is a known name with a suffix added.
    for (const char* bad : {"quickaction", "quickaction openmap", "quickaction OpenMap.Settings"}) {
        EXPECT_FALSE(parseScript(bad, &error)) << bad;
    }
}

}  // namespace
}  // namespace riri::host
