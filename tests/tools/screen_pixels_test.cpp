// The contrast check reads the rendered pixels: what is drawn, not what was declared.
#include <gtest/gtest.h>

#include <vector>

#include "tools/screen-check/screen_faults.hpp"

using nlohmann::json;
using riri::screencheck::contrastRatio;
using riri::screencheck::findScreenFaults;
using riri::screencheck::Rgb;
using riri::screencheck::ScreenFault;
using riri::screencheck::ScreenPixels;

namespace {

// Unlike view in the other file it writes straight into extra, which it gets by value, and returns
// it; class, frame and windowFrame still always win.
json node(const char* cls, std::vector<double> frame, json extra = json::object()) {
    extra["class"] = cls;
    extra["frame"] = frame;
    extra["windowFrame"] = frame;
    return extra;
}

// Passes an empty string table and the pixels, and answers only whether any lowContrast fault was
// found, whatever else is returned.
bool faintFound(const json& tree, const ScreenPixels& pixels) {
    for (const auto& fault : findScreenFaults(tree, {}, &pixels)) {
        if (fault.kind == ScreenFault::Kind::lowContrast) {
            return true;
        }
    }
    return false;
}

// 21 is the ratio of black to white, the largest there is; identical colours give 1; grey 118 on
// white gives about 4.54.
TEST(ScreenPixels, ContrastRatiosAreTheUsualOnes) {
    EXPECT_NEAR(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio({255, 0, 0}, {255, 0, 0}), 1.0, 0.01);
    EXPECT_NEAR(contrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.05);
}

TEST(ScreenPixels, TextsAndPicturesTooCloseToWhatIsBehindThemAreFaint) {
    const Rgb white{255, 255, 255}, red{200, 30, 40}, darkRed{150, 20, 30}, black{0, 0, 0},
        paleGrey{225, 225, 225}, barRed{210, 40, 45};
    struct Case {
        const char* name;
        json view;
        Rgb behind;
        Rgb drawn;
        bool faint;
    };
    const json text =
        node("Label", {20, 10, 100, 20},
             {{"text", "Back"}, {"textSize", {40, 20}}, {"textAlignment", "natural"}});
    const json picture = node("Button", {20, 10, 30, 30}, {{"isControl", true}, {"image", "mag"}});
    json bar = node("NavigationBar", {0, 0, 200, 44});
    bar["drawnTexts"] = {{{"text", "< Back"}, {"windowFrame", {20, 10, 40, 20}}, {"fits", true}}};
    const Case cases[] = {
        {"black text on white", text, white, black, false},
        {"pale grey text on white", text, white, paleGrey, true},
        {"red back button on a red bar", bar, barRed, red, true},
        {"white back button on a red bar", bar, barRed, white, false},
        {"dark red picture on red", picture, red, darkRed, true},
        {"black picture on white", picture, white, black, false},
    };
    for (const auto& c : cases) {
        // A 400 by 200 image at factor 2 covers the 200 by 100 window, filled with the background
        // colour.
        ScreenPixels pixels(400, 200, 2, c.behind);
        // The stroke, 25 to 35 across and 14 to 17 down, lies inside each case's frame: the text's
        // 20 to 120 by 10 to 30, the picture's 20 to 50 by 10 to 40 and the bar text's 20 to 60 by
        // 10 to 30.
        pixels.fill(25, 14, 10, 3, c.drawn);  // a stroke inside the text or the picture
        json root = node("Window", {0, 0, 200, 100});
        root["subviews"] = json::array({c.view});
        EXPECT_EQ(faintFound(root, pixels), c.faint) << c.name;
    }
}

TEST(ScreenPixels, ATextHalfBelowTheScreensEdgeIsNotJudged) {
    // Only the row's empty top shows: nothing of the text is there to read.
    ScreenPixels pixels(400, 200, 2);
    const json text =
        node("Label", {20, 90, 100, 20}, {{"text", "South America"}, {"textSize", {90, 20}}});
    json root = node("Window", {0, 0, 200, 100});
    root["subviews"] = json::array({text});
    EXPECT_FALSE(faintFound(root, pixels));
    // A pale stroke at y 70 to 73 under a label moved to y 66 to 86, wholly inside the window.
    pixels.fill(25, 70, 10, 3, {225, 225, 225});
    root["subviews"] = json::array(
        {node("Label", {20, 66, 100, 20}, {{"text", "South America"}, {"textSize", {90, 20}}})});
    EXPECT_TRUE(faintFound(root, pixels)) << "a faint text wholly on screen is still found";

    // The same text half out of a list's visible part, inside the screen.
    json list =
        node("TableView", {0, 0, 200, 75}, {{"clipsToBounds", true}, {"contentSize", {200, 400}}});
    list["subviews"] = json::array(
        {node("Label", {20, 66, 100, 20}, {{"text", "South America"}, {"textSize", {90, 20}}})});
    root["subviews"] = json::array({list});
    EXPECT_FALSE(faintFound(root, pixels));
}

TEST(ScreenPixels, APicturePartlyUnderAPopoverIsNotJudged) {
    // What shows there is the popover's own white, not the button's picture.
    ScreenPixels pixels(400, 200, 2);
    pixels.fill(25, 14, 10, 3, {225, 225, 225});
    const json picture = node("Button", {20, 10, 30, 30}, {{"isControl", true}, {"image", "mag"}});
    // The opaque view spans y 25 to 65 and covers the lower part of the picture at y 10 to 40.
    const json popover = node("View", {0, 25, 200, 40}, {{"opaqueBackground", true}});
    json root = node("Window", {0, 0, 200, 100});
    root["subviews"] = json::array({picture});
    EXPECT_TRUE(faintFound(root, pixels));
    root["subviews"] = json::array({picture, popover});
    EXPECT_FALSE(faintFound(root, pixels));
}

TEST(ScreenPixels, AFaintDisabledControlIsMeant) {
    ScreenPixels pixels(400, 200, 2);
    pixels.fill(25, 14, 10, 3, {235, 235, 235});
    // Only the disabled button's enabled false tells this case from a faint text, which is
    // expected to pass.
    json button = node("Button", {20, 10, 30, 30}, {{"isControl", true}, {"enabled", false}});
    button["subviews"] =
        json::array({node("Label", {20, 10, 30, 30}, {{"text", "Done"}, {"textSize", {30, 20}}})});
    json root = node("Window", {0, 0, 200, 100});
    root["subviews"] = json::array({button});
    EXPECT_FALSE(faintFound(root, pixels));
}

}  // namespace
