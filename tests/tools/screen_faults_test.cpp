/*
 * Tests for findScreenFaults and looksLikeKey, built on small JSON view trees instead of a live
 * screen. The helpers view, label, window and phone build those trees, and kinds runs the check
 * against the two-entry kEnglish table. Each table-driven test compares the kinds found, in order,
 * with the kinds expected, and prints the case's name when they differ. Order among siblings
 * counts in the cases: a window of toast then title expects nothing, while title then toast
 * expects covered.
 */
#include "tools/screen-check/screen_faults.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;
using riri::screencheck::findScreenFaults;
using riri::screencheck::looksLikeKey;
using riri::screencheck::ScreenFault;

namespace {

// Maps keys to English texts: a label that shows "cancelMessage" shows a key whose English is
// "Cancel", which is the rawKey case below, while "Cancel" maps to itself and counts as English.
const riri::screencheck::StringTable kEnglish = {{"cancelMessage", "Cancel"}, {"Cancel", "Cancel"}};

// Starts from a copy of extra and then overwrites class, frame and windowFrame, so extra cannot
// set those three keys; frame and windowFrame always get the same rectangle, given as x, y, width,
// height.
json view(const char* cls, std::vector<double> frame, json extra = json::object()) {
    json out = extra;
    out["class"] = cls;
    out["frame"] = frame;
    out["windowFrame"] = frame;
    return out;
}

// textSize is the size the text asks for, set beside the frame's size; fits defaults to true,
// textAlignment to "natural" unless extra names one, and numberOfLines is always forced to 1, so a
// case that wants wrapping must change it afterwards, as the wrapped label does.
json label(std::vector<double> frame, const char* text, std::vector<double> textSize,
           bool fits = true, json extra = json::object()) {
    extra["text"] = text;
    extra["textSize"] = textSize;
    extra["textFits"] = fits;
    if (!extra.contains("textAlignment")) {
        extra["textAlignment"] = "natural";
    }
    extra["numberOfLines"] = 1;
    return view("Label", frame, extra);
}

// A 390 by 844 root with no safeAreaInsets, so only the window's own edges bound its subviews.
json window(std::vector<json> subviews) {
    json root = view("Window", {0, 0, 390, 844});
    root["subviews"] = subviews;
    return root;
}

/// A phone's window with what the status bar, the sensor housing and the home indicator
/// cover: on its side or upright.
json phone(bool onItsSide, std::vector<json> subviews) {
    // Both frame keys are overwritten because window sets the upright 390 by 844 rectangle; on its
    // side the width and height swap to 844 by 390.
    json root = window(std::move(subviews));
    root["frame"] = root["windowFrame"] =
        onItsSide ? std::vector<double>{0, 0, 844, 390} : std::vector<double>{0, 0, 390, 844};
    root["safeAreaInsets"] = onItsSide
                                 ? json{{"top", 0}, {"left", 47}, {"bottom", 21}, {"right", 47}}
                                 : json{{"top", 47}, {"left", 0}, {"bottom", 34}, {"right", 0}};
    return root;
}

// Keeps only each fault's kind, in the order findScreenFaults returns them, so an expected list
// must match both order and count.
std::vector<ScreenFault::Kind> kinds(const json& dump) {
    std::vector<ScreenFault::Kind> out;
    for (const auto& fault : findScreenFaults(dump, kEnglish)) {
        out.push_back(fault.kind);
    }
    return out;
}

using K = ScreenFault::Kind;

// The two labels stand at y 10 to 30 and 40 to 60 and need 50 of their 100 points, so nothing
// overlaps, cuts or passes an edge.
TEST(ScreenFaults, ACleanScreenHasNone) {
    EXPECT_TRUE(kinds(window({label({10, 10, 100, 20}, "Cancel", {50, 20}),
                              label({10, 40, 100, 20}, "Events", {50, 20})}))
                    .empty());
}

TEST(ScreenFaults, EachFaultIsFound) {
    struct Case {
        const char* name;
        json dump;
        std::vector<K> expected;
    };
    // The popover spans x 100 to 300, but its search bar spans x 90 to 320 and passes it on both
    // sides, which the case expects to be outside.
    json popover = view("View", {100, 100, 200, 300}, {{"presentation", "popover"}});
    popover["subviews"] = json::array({view("SearchBar", {90, 100, 230, 44})});
    // The child runs from y 300 to 1200, past the 844-point window, yet its clipping scroll view
    // ends at 400, and the case expects no fault.
    json clipper = view("ScrollView", {0, 0, 390, 400}, {{"clipsToBounds", true}});
    clipper["subviews"] = json::array({view("View", {0, 300, 390, 900})});
    json missing = label({0, 0, 100, 20}, "A\u30FBB", {40, 20});
    missing["missingGlyphs"] = 1;
    // The label is 40 points wide for a text needing 160, with fits false; marked deliberate on
    // one line it expects nothing, but the wrapped copy with numberOfLines 0 expects cut.
    json deliberate = label({0, 0, 40, 20}, "NORCIA AND FAR BEYOND", {160, 20}, false);
    deliberate["truncatesDeliberately"] = true;
    // The backdrop runs from y 541 to 1310 and is marked as overhanging; its child at y 900 to 940
    // lies wholly below 844.
    json cover = view("View", {0, 541, 390, 769}, {{"overhangsDeliberately", true}});
    cover["subviews"] = json::array({view("View", {0, 900, 390, 40})});
    json wrapped = deliberate;
    wrapped["numberOfLines"] = 0;
    // Worked numbers: a view at x 300 with width 100 ends at 400, past the 390 edge; the
    // overlapping labels span x 0 to 100 and 60 to 160, sharing 40 points; the two right-aligned
    // cases share one 200-point frame, yet their 30-point texts sit at opposite ends, so no
    // overlap is expected.
    const Case cases[] = {
        {"past the right edge", window({view("View", {300, 0, 100, 50})}), {K::outside}},
        {"wider than its popover", window({popover}), {K::outside}},
        {"cut by a scroll view, not outside", window({clipper}), {}},
        // The backdrop may reach past the edge; what it holds may not.
        {"deliberate overhang", window({cover}), {K::outside}},
        {"overlapping siblings",
         window({label({0, 0, 100, 20}, "DATE AND TIME", {90, 20}),
                 label({60, 0, 100, 20}, "Yesterday", {60, 20})}),
         {K::overlap}},
        {"right-aligned texts side by side",
         window({label({0, 0, 200, 20}, "Left", {30, 20}),
                 label({0, 0, 200, 20}, "Right", {30, 20}, true, {{"textAlignment", "right"}})}),
         {}},
        {"cut time since",
         window({label({0, 0, 76, 16}, "(7 min. ago)", {98, 20}, false)}),
         {K::cut}},
        {"deliberate one-line cut", window({deliberate}), {}},
        {"deliberate mark on a wrapping label", window({wrapped}), {K::cut}},
        {"key with another English text",
         window({label({0, 0, 100, 20}, "cancelMessage", {90, 20})}),
         {K::rawKey}},
        {"key-like text",
         window({view("NavigationBar", {0, 0, 390, 44}, {{"title", "kNoActivityCell"}})}),
         {K::rawKey}},
        {"missing glyph", window({missing}), {K::missingGlyph}},
        {"segment cut",
         window({view("SegmentedControl", {0, 0, 75, 30},
                      {{"segments", {"0", "2"}}, {"segmentTitlesFit", false}})}),
         {K::segmentCut}},
    };
    // Every case runs even after a failure, and the name in the message says which one broke.
    for (const auto& c : cases) {
        EXPECT_EQ(kinds(c.dump), c.expected) << c.name;
    }
}

// The hidden view lies past the right edge and holds a cut label showing a key; each of those
// would be a fault, yet none is expected, so neither the hidden view nor anything it holds is
// looked at.
TEST(ScreenFaults, HiddenViewsAreNotLookedAt) {
    json hidden = view("View", {500, 0, 100, 50}, {{"hidden", true}});
    hidden["subviews"] = json::array({label({500, 0, 10, 10}, "cancelMessage", {90, 20}, false)});
    EXPECT_TRUE(kinds(window({hidden})).empty());
}

// Camel case, a k prefix and dotted names are expected to count as keys; plain words, mixed-case
// product names, an all-capital abbreviation, numbers and a web address are expected not to.
TEST(ScreenFaults, KeysLookLikeKeys) {
    for (const char* key : {"kNoActivityCell", "cantExportMsg", "cancelMessage",
                            "Settings.apns.zoneName", "kNoActivityCellGeneric"}) {
        EXPECT_TRUE(looksLikeKey(key)) << key;
    }
    for (const char* words : {"Cancel", "iPhone", "iPad", "M 4.5", "7 min. ago", "Events", "4.5",
                              "Italy", "www.example.org", "EMSC", "(yesterday)"}) {
        EXPECT_FALSE(looksLikeKey(words)) << words;
    }
}

}  // namespace

namespace {

TEST(ScreenFaults, WhatAPersonSeesOfTheTree) {
    struct Case {
        const char* name;
        json dump;
        std::vector<K> expected;
    };
    // The toggle spans x 300 to 351 inside a clipping cell 320 wide, so its last 31 points are cut
    // off (clipped); the roomy copy is 390 wide and holds it whole.
    const json toggle = view("Button", {300, 10, 51, 31}, {{"isControl", true}});
    json cell = view("TableViewCell", {0, 0, 320, 44}, {{"clipsToBounds", true}});
    cell["subviews"] = json::array({toggle});
    json roomyCell = cell;
    roomyCell["frame"] = roomyCell["windowFrame"] = {0, 0, 390, 44};
    // The switch spans y 280 to 311, past the table's 300-point bottom, but the table clips and
    // its content is 900 tall, so a row at the edge while scrolling is expected to pass.
    json table =
        view("TableView", {0, 0, 390, 300}, {{"clipsToBounds", true}, {"contentSize", {390, 900}}});
    table["subviews"] = json::array({view("Switch", {0, 280, 51, 31}, {{"isControl", true}})});
    // The title spans y 10 to 30 and the toast y 15 to 55, so it is partly covered; the banner
    // copies differ only in bannerDuration, 5 expecting nothing and 0 expecting covered.
    const json title = label({10, 10, 200, 20}, "Tsunami", {60, 20});
    const json toast = view("View", {0, 15, 390, 40}, {{"opaqueBackground", true}});
    json banner =
        view("BannerView", {0, 15, 390, 40}, {{"opaqueBackground", true}, {"bannerDuration", 5.0}});
    json stayingBanner = banner;
    stayingBanner["bannerDuration"] = 0.0;
    const json sheet = view("View", {0, 0, 390, 844}, {{"opaqueBackground", true}});
    // A bar below the status bar paints its background up to the top of the screen.
    const json underStatusBar = label({10, 10, 200, 20}, "COORDINATES", {80, 20});
    // The bar's frame spans y 47 to 91, but its opaqueFrame reaches up to 0; the upper label at y
    // 10 to 30 lies wholly inside it, while this one at y 80 to 100 crosses its bottom edge at 91
    // and is expected to be covered.
    const json halfUnderBar = label({10, 80, 200, 20}, "COORDINATES", {80, 20});
    const json topBar = view("NavigationBar", {0, 47, 390, 44}, {{"opaqueFrame", {0, 0, 390, 91}}});
    // The drawer spans y -73 to 117 and is marked to rest outside; its labels at y -67 and -11 sit
    // above or across the window's top, and the case with the bar over them expects no fault.
    json drawer = view("PullPanel", {0, -73, 390, 190}, {{"restsOutsideDeliberately", true}});
    drawer["subviews"] = json::array({label({12, -67, 110, 14}, "MAGNITUDE", {61, 12}),
                                      label({12, -11, 70, 16}, "MWW", {36, 15})});
    // drawnTexts lists a text the bar draws itself, with its window frame and whether it fits;
    // fits false is expected to give titleCut.
    json bar = view("NavigationBar", {0, 0, 390, 44});
    bar["drawnTexts"] = {
        {{"text", "Tsunami (North"}, {"windowFrame", {100, 10, 190, 20}}, {"fits", false}}};
    // Floating buttons on a translucent plate over a map, and what may stand under them.
    const json floatingBar = view(
        "FloatingButtonBar", {329, 258, 53, 249},
        {{"backgroundColor", "systemBackground"}, {"alpha", 0.75}, {"backgroundOpacity", 0.75}});
    const json calloutTitle = label({38, 345, 306, 20}, "4.3 - 4km SSW of Fondachelli", {306, 20});
    const json calloutButton =
        view("Button", {352, 352, 22, 22}, {{"isControl", true}, {"image", "noun_642740"}});
    // Both this view at opacity 0.4 and the toast with its toastDuration stand over the callout
    // title, and neither case expects covered.
    const json dimming = view("View", {0, 300, 390, 544},
                              {{"backgroundColor", "#00000066"}, {"backgroundOpacity", 0.4}});
    const json translucentToast = view("ToastView", {53, 340, 283, 81},
                                       {{"backgroundColor", "toastBackground"},
                                        {"backgroundOpacity", 0.9},
                                        {"toastDuration", 4.0}});
    // A full-screen control under an opaque menu is expected to pass in the cases below, where the
    // menu stands on it.
    const json backdrop =
        view("Button", {0, 0, 390, 844}, {{"isControl", true}, {"backgroundColor", "#00000066"}});
    const json menu = view("View", {16, 196, 358, 464}, {{"opaqueBackground", true}});
    const json legendButton = view("Button", {333, 262, 45, 45}, {{"isControl", true}});
    // Each popover gets the point its arrow tips at and the frame it is anchored to. The legend
    // button spans x 333 to 378 and y 262 to 307, so a tip at 333, 284.5 touches its left edge at
    // its vertical middle (262 + 45 / 2) and passes. A tip at 329, 242 lies within an anchor of y
    // 118 to 367 but above the button, and a tip at x 300 lies left of the anchor; both expect
    // misdirectedArrow.
    auto popover = [](std::vector<double> tip, std::vector<double> anchor) {
        return view("View", {10, 100, 300, 400},
                    {{"presentation", "popover"},
                     {"opaqueBackground", true},
                     {"arrowTip", tip},
                     {"anchorFrame", anchor}});
    };
    // Cases also turn on sibling order: with the toast before the title the text stands over it
    // and no fault is expected.
    const Case cases[] = {
        {"a callout's text half under floating buttons",
         window({calloutTitle, floatingBar}),
         {K::covered}},
        {"a callout's button under floating buttons",
         window({calloutButton, floatingBar}),
         {K::covered}},
        {"a text half under a dimming view", window({calloutTitle, dimming}), {}},
        {"a text under a toast, for the seconds it shows",
         window({calloutTitle, translucentToast}),
         {}},
        {"a backdrop around the menu standing on it", window({backdrop, menu}), {}},
        {"a popover pointing at its button",
         window({legendButton, popover({333, 284.5, 0, 0}, {333, 262, 45, 45})}),
         {}},
        {"a popover pointing above its button",
         window({legendButton, popover({329, 242, 0, 0}, {329, 118, 53, 249})}),
         {K::misdirectedArrow}},
        {"a popover whose arrow is off its anchor",
         window({legendButton, popover({300, 284.5, 0, 0}, {333, 262, 45, 45})}),
         {K::misdirectedArrow}},
        {"a switch cut by its cell", window({cell}), {K::clipped}},
        {"a switch inside its cell", window({roomyCell}), {}},
        {"a row at the edge of a scrolling list", window({table}), {}},
        {"a text half under a toast", window({title, toast}), {K::covered}},
        {"a text under a banner, for the seconds it shows", window({title, banner}), {}},
        {"a text under a banner that stays until tapped",
         window({title, stayingBanner}),
         {K::covered}},
        {"a text wholly under a sheet", window({title, sheet}), {}},
        {"a toast under the text", window({toast, title}), {}},
        {"a text under a bar's background above it", window({underStatusBar, topBar}), {}},
        {"a text half under a bar", window({halfUnderBar, topBar}), {K::covered}},
        {"a closed drawer resting past the top, under the bar", window({drawer, topBar}), {}},
        {"a bar title cut short", window({bar}), {K::titleCut}},
        {"a toggle that looks the same selected",
         window({view("Button", {0, 0, 44, 44}, {{"selectedLooksDifferent", false}})}),
         {K::selectionUnseen}},
        {"a toggle that shows its state",
         window({view("Button", {0, 0, 44, 44}, {{"selectedLooksDifferent", true}})}),
         {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kinds(c.dump), c.expected) << c.name;
    }
}

// A navigation bar, a tab bar or a toolbar hides what stands under it: a banner's text left
// behind there by a list that sprang back is never read, while the list's rows pass under the
// bars as it scrolls.
TEST(ScreenFaults, TextsUnderTheBars) {
    // Bars here are plain views: the navigation bar spans y 47 to 91 and the tab bar y 761 to 844.
    struct Case {
        const char* name;
        json dump;
        std::vector<K> expected;
    };
    const std::string failure = "Could not connect to the server.";
    const json navigationBar = view("NavigationBar", {0, 47, 390, 44});
    const json tabBar = view("TabBar", {0, 761, 390, 83});
    // The banner is 64 points tall and its text starts 8 below it: at 31 the text spans y 39 to
    // 87, ending inside the bar; at 60, y 68 to 116 crosses the bar's bottom at 91; at 91, y 99 to
    // 147 lies wholly below it.
    auto banner = [&](double y) {
        json out = view("BannerView", {0, y, 390, 64},
                        {{"bannerStyle", "error"}, {"bannerDuration", 5.0}});
        out["subviews"] = json::array({label({16, y + 8, 358, 48}, failure.c_str(), {250, 20})});
        return out;
    };
    // The Events list below its bar, holding what scrolls with it.
    auto list = [](json held, bool rows = true) {
        json extra = {{"clipsToBounds", true}, {"contentSize", {390, 3000}}};
        if (rows) {
            extra["rowsPerSection"] = {"40"};
        }
        json table = view(rows ? "TableView" : "ScrollView", {0, 91, 390, 670}, extra);
        table["subviews"] = json::array({held});
        return table;
    };
    // The row at y 60 to 80 sits above the list's top at 91 and under the bar, yet both the table
    // and the scroll view cases expect no fault, unlike the banner's text at 31.
    const json row = label({16, 60, 300, 20}, "M 4.3 - 4km SSW of Fondachelli", {250, 20});
    json barWithTitle = navigationBar;
    barWithTitle["subviews"] = json::array({label({120, 58, 150, 22}, "Events", {60, 22})});
    json sheet = view("View", {0, 100, 390, 744}, {{"presentation", "pageSheet"}});
    sheet["subviews"] = json::array({view("NavigationBar", {0, 100, 390, 56})});
    // The tab bar cases turn on one edge: a label at y 780 to 800 lies under the bar from 761,
    // while one at 741 to 761 only touches it and passes.
    const Case cases[] = {
        {"a banner's text left under the navigation bar, cut away by its list",
         window({list(banner(31)), navigationBar, tabBar}),
         {K::covered}},
        {"a banner's text below the navigation bar", window({list(banner(91)), navigationBar}), {}},
        {"a banner's text half under the navigation bar",
         window({list(banner(60)), navigationBar}),
         {K::covered}},
        {"a banner's text drawn over the bar", window({navigationBar, banner(31)}), {}},
        {"a list's row passing under the navigation bar", window({list(row), navigationBar}), {}},
        {"a scroll view's text passing under the navigation bar",
         window({list(row, false), navigationBar}),
         {}},
        {"a label standing under the tab bar",
         window({label({16, 780, 300, 20}, "Last updated", {90, 20}), tabBar}),
         {K::covered}},
        {"a label resting on the tab bar's edge",
         window({label({16, 741, 300, 20}, "Last updated", {90, 20}), tabBar}),
         {}},
        {"a label under a toolbar",
         window({label({16, 780, 300, 20}, "Refresh", {60, 20}),
                 view("Toolbar", {0, 761, 390, 83})}),
         {K::covered}},
        {"the bar's own title", window({barWithTitle}), {}},
        {"a label of the screen under a sheet's bar",
         window({label({16, 110, 300, 20}, "Last updated", {90, 20}), sheet}),
         {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kinds(c.dump), c.expected) << c.name;
    }
}

// A phone on its side has little height: a text view squeezed to none, or pushed past the
// window's edge or its screen's, shows nothing of its text.
TEST(ScreenFaults, TextsSqueezedOrPushedOutOfSight) {
    // On its side the phone is 844 by 390, its safe part x 47 to 797 and y 0 to 369; upright it is
    // 390 by 844, its safe part y 47 to 810.
    struct Case {
        const char* name;
        json dump;
        std::vector<K> expected;
    };
    // Each text view clips and holds 32 points of content, so only its frame decides what shows.
    auto textView = [](std::vector<double> frame, const char* text) {
        return view("TextView", frame,
                    {{"text", text}, {"clipsToBounds", true}, {"contentSize", {358, 32}}});
    };
    const char* warning = "Tsunami warning in effect for the coasts of Tonga.";
    json hiddenSqueezed = label({16, 300, 200, 0}, "3 days ago", {64, 15});
    hiddenSqueezed["hidden"] = true;
    // The label at y 900 lies far below the 844 window but inside a clipping table with 2000
    // points of content, which the case expects to pass.
    json list = view("TableView", {0, 44, 390, 700},
                     {{"clipsToBounds", true}, {"contentSize", {390, 2000}}});
    list["subviews"] = json::array({label({16, 900, 200, 20}, "Blenheim", {51, 14})});
    // A screen above the tab bar, and a text of it laid out past its bottom, under the bar.
    auto screen = [](json text) {
        json content = view("View", {0, 44, 390, 706}, {{"viewController", "DetailController"}});
        content["subviews"] = json::array({text});
        json tabs = view("View", {0, 0, 390, 844}, {{"viewController", "TabBarController"}});
        tabs["subviews"] = json::array({content, view("TabBar", {0, 750, 390, 94})});
        return window({tabs});
    };
    json box = view("View", {0, 600, 390, 100});
    box["subviews"] = json::array({label({16, 710, 200, 18}, "3 days ago", {64, 15})});
    // On a phone's side: the housing takes 47 points at each side, the home indicator 21 at
    // the bottom; upright the status bar 47 at the top and the home indicator 34.
    const char* failure = "A server with the specified hostname could not be found.";
    auto onItsSide = [](std::vector<json> subviews) { return phone(true, std::move(subviews)); };
    auto upright = [](std::vector<json> subviews) { return phone(false, std::move(subviews)); };
    // The toolbar's opaqueFrame is its frame, along the bottom 65 points; its one drawn item has
    // the window frame given, so x 8 starts inside the 47-point housing and x 55 starts clear of
    // it.
    auto toolbar = [](std::vector<double> item) {
        json bar = view("Toolbar", {0, 325, 844, 65}, {{"opaqueFrame", {0, 325, 844, 65}}});
        bar["drawnItems"] = {{{"title", "Refresh"}, {"windowFrame", item}}};
        return bar;
    };
    const json control = {{"isControl", true}};
    // The button spans x 731 to 844, past 797, but its label ends at x 790, inside the safe part,
    // and is expected to pass.
    json swipeButton =
        view("Button", {731, 100, 113, 44}, {{"isControl", true}, {"title", "remove filter"}});
    swipeButton["subviews"] = json::array({label({746, 113, 44, 17}, "remove", {44, 17})});
    // The table spans y 44 to 390, clips and holds 2000 points of content; a row label at y 378 to
    // 398 lies under the 21-point indicator, which is expected to pass, while one starting at x 16
    // is expected to be flagged unsafeArea.
    auto rows = [](json row) {
        json table = view(
            "TableView", {0, 44, 844, 346},
            {{"clipsToBounds", true}, {"contentSize", {844, 2000}}, {"rowsPerSection", {"40"}}});
        table["subviews"] = json::array({row});
        return table;
    };
    // A sheet that scrolls its parts, and its Cancel at the end of them.
    auto sheet = [](double cancelY) {
        json cancel =
            view("Button", {63, cancelY, 718, 50}, {{"isControl", true}, {"title", "Cancel"}});
        cancel["subviews"] = json::array({label({63, cancelY, 718, 50}, "Cancel", {56, 20}, true,
                                                {{"textAlignment", "center"}})});
        json scroll = view(
            "ScrollView", {0, 57, 844, 333},
            {{"presentation", "pageSheet"}, {"clipsToBounds", true}, {"contentSize", {844, 375}}});
        scroll["subviews"] = json::array({cancel});
        return scroll;
    };
    // The sheet spans y 57 to 457 and does not clip, so its label at y 395 to 415 lies past the
    // window's 390; the case expects unsafeArea, not outside.
    json pastTheWindow = view("View", {0, 57, 844, 400}, {{"presentation", "pageSheet"}});
    pastTheWindow["subviews"] = json::array(
        {label({63, 395, 200, 20}, "Copy", {40, 20}), view("Button", {63, 300, 718, 50}, control)});
    // Zero or negative width or height expects noRoom only when there is text to show and the view
    // is not hidden; the label at y 826 to 844 ends exactly at the edge and passes in a plain
    // window, yet the upright phone flags it because the indicator takes y 810 to 844.
    const Case cases[] = {
        {"a text view given less than no height",
         window({textView({16, 352, 358, -48}, warning)}),
         {K::noRoom}},
        {"a label given no height",
         window({label({16, 300, 200, 0}, "3 days ago", {64, 15})}),
         {K::noRoom}},
        {"a label given no width",
         window({label({16, 300, 0, 18}, "3 days ago", {64, 15})}),
         {K::noRoom}},
        {"an empty label of no size", window({label({0, 69, 0, 0}, "", {0, 0})}), {}},
        {"a hidden label of no size", window({hiddenSqueezed}), {}},
        {"a text view running past the bottom",
         window({textView({16, 800, 358, 100}, warning)}),
         {K::outside}},
        {"a label wholly below the window",
         window({label({16, 860, 200, 18}, "3 days ago", {64, 15})}),
         {K::outside}},
        {"a label at the bottom edge",
         window({label({16, 826, 200, 18}, "3 days ago", {64, 15})}),
         {}},
        {"a row scrolled below a list", window({list}), {}},
        {"a label past its screen, under the tab bar",
         screen(label({16, 760, 200, 18}, "3 days ago", {64, 15})),
         {K::outside}},
        {"a label past the view that holds it, within its screen", screen(box), {}},
        {"on its side, a banner's text under the sensor housing",
         onItsSide({label({16, 52, 812, 48}, failure, {463, 19})}),
         {K::unsafeArea}},
        {"on its side, a text from the safe side on",
         onItsSide({label({63, 52, 718, 48}, failure, {463, 19})}),
         {}},
        {"a label across the screen, its text centred between the safe sides",
         onItsSide(
             {label({0, 52, 844, 48}, failure, {463, 19}, true, {{"textAlignment", "center"}})}),
         {}},
        {"a bar's item under the sensor housing",
         onItsSide({toolbar({8, 325, 60, 44})}),
         {K::unsafeArea}},
        {"a bar spanning the edges, its item between the safe sides",
         onItsSide({toolbar({55, 325, 60, 44})}),
         {}},
        {"a switch over the home indicator",
         onItsSide({view("Switch", {700, 350, 51, 31}, control)}),
         {K::unsafeArea}},
        {"a backdrop taking the taps around a menu",
         onItsSide({view("Button", {0, 0, 844, 390}, control)}),
         {}},
        {"a button's background reaching the edge, its title inside", onItsSide({swipeButton}), {}},
        {"upright, a banner's text under the status bar",
         upright({label({16, 8, 358, 48}, failure, {340, 38})}),
         {K::unsafeArea}},
        {"upright, a label at the bottom edge, over the home indicator",
         upright({label({16, 826, 200, 18}, "3 days ago", {64, 15})}),
         {K::unsafeArea}},
        {"a list's row passing under the home indicator",
         onItsSide({rows(label({63, 378, 200, 20}, "Blenheim", {51, 14}))}),
         {}},
        {"a list's row with its text under the sensor housing",
         onItsSide({rows(label({16, 200, 200, 20}, "Blenheim", {51, 14}))}),
         {K::unsafeArea}},
        {"a sheet's Cancel cut by its scrolling at the window's bottom",
         onItsSide({sheet(361)}),
         {K::unsafeArea}},
        {"a sheet's Cancel above the home indicator", onItsSide({sheet(303)}), {}},
        {"a sheet reaching below the window, a text of it there",
         onItsSide({pastTheWindow}),
         {K::unsafeArea}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kinds(c.dump), c.expected) << c.name;
    }
}

}  // namespace
