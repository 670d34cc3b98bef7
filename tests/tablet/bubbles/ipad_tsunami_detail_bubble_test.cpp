// The tablet's tsunami bubble: texts, distance, coordinates, flag and the official-page action.
#include "tablet/bubbles/ipad_tsunami_detail_bubble.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_singleton.hpp"
#include "model/app_group.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/geodesy.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "tests/app/app_ui_fixture.hpp"
#include "tests/tablet/bubbles/held_outlet.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace ui = platform::ui;
using platform::location::Coordinate;
using platform::location::Location;

// Builds a bulletin from fixed JSON fields plus `extra`, which is spliced in before the closing
// brace and so must start with a comma; the fixed fields place it at -21.25, -175.5 with no
// agency, country code or link. A parse failure is reported with the full text, but the null
// result is still returned.
std::shared_ptr<const TsunamiStatement> statement(const std::string& extra) {
    const auto text =
        R"({"e_id":"t1","cat":"watch","des":"TSUNAMI BULLETIN NUMBER 1","source":"PTWC",)"
        R"("title":"Tonga islands","loc":"South of Tonga","lat":"-21.25","lon":"-175.5",)"
        R"("epoch":1700000000)" +
        extra + "}";
    auto parsed = TsunamiStatement::fromDict(*core::JsonValue::parse(text));
    EXPECT_TRUE(parsed) << text;
    return parsed;
}

using testing::held;

/// The detail map's side of the bubble, recording what it is asked.
class RecordingDetailMap : public ui::ViewController, public DetailMapActions {
  public:
    // Each call is appended in order to `calls`, so tests can check that deselecting comes before
    // browsing.
    void deselectCurrentAnnotation() override { calls.push_back("deselect"); }
    void presentWebBrowser(const std::string& urlString) override {
        calls.push_back("browse " + urlString);
    }
    std::vector<std::string> calls;
};

class TsunamiBubbleTest : public testing::AppUiTest {
  protected:
    // The recording map is the split's secondary, which is where the bubble's deselect and browse
    // requests are expected to arrive.
    void SetUp() override {
        AppUiTest::SetUp();
        registerTabletBubbleScenes();
        detailMap = std::make_shared<RecordingDetailMap>();
        auto split = std::make_shared<ui::SplitViewController>();
        split->setViewControllers({std::make_shared<ui::NavigationController>(), detailMap});
        window = showWindow(split);
    }
    void TearDown() override {
        // The GPS fix lives on the shared app singleton, so one test's fix would otherwise carry
        // into the distance text of the next.
        AppSingleton::shared().setGpsLocation(std::nullopt);
        AppUiTest::TearDown();
    }

    /// The bubble made by its storyboard scene, loaded with `shown`.
    std::shared_ptr<iPadTsunamiDetailBubble> bubbleFor(
        std::shared_ptr<const TsunamiStatement> shown) {
        // The scene must be a navigation controller with the bubble on top; any other shape
        // throws, rather than letting later outlet checks fail on null.
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
            ui::Storyboard("Storyboard7-iPad").instantiateViewController("tsunamiBubbleVC"));
        auto bubble = std::dynamic_pointer_cast<iPadTsunamiDetailBubble>(
            navigation ? navigation->topViewController() : nullptr);
        if (!bubble) {
            throw std::logic_error("no tsunami bubble scene");
        }
        // The event is set before the view loads, since loading is what fills the outlets from it.
        bubble->event = std::move(shown);
        bubble->loadViewIfNeeded();
        return bubble;
    }

    static void setUnits(const char* units) {
        // Units are read from the app-group suite under "State.units".
        core::UserDefaults::suite(appGroupSuiteName)->set("State.units", std::string(units));
    }

    std::shared_ptr<RecordingDetailMap> detailMap;
    std::shared_ptr<ui::Window> window;
};

TEST_F(TsunamiBubbleTest, DistanceInTheApplicationsUnits) {
    const Coordinate bulletin{45.0, 10.0};
    // A user due north, about 12,345 metres away.
    Location user;
    // Adding 12345 / 111132, about 0.111 degrees, to the latitude; the assert first checks this
    // lands within 30 m of 12345 m, so the texts below test only formatting.
    user.coordinate = {45.0 + 12345.0 / 111132.0, 10.0};
    const double metres = platform::location::distanceMeters(user.coordinate, bulletin);
    ASSERT_NEAR(metres, 12345, 30);
    // Metric: 12345 m is 12.345 km, shown to one decimal as 12.3km. Imperial: 12.345 / 1.609 is
    // about 7.67, shown as 7.7mi. With no fix the text is empty.
    EXPECT_EQ(iPadTsunamiDetailBubble::distanceText(user, bulletin, true), "12.3km");
    EXPECT_EQ(iPadTsunamiDetailBubble::distanceText(user, bulletin, false), "7.7mi");
    EXPECT_EQ(iPadTsunamiDetailBubble::distanceText(std::nullopt, bulletin, true), "");
}

TEST_F(TsunamiBubbleTest, FillsTheTextsFromTheBulletin) {
    changeSettings([](auto& settings) { settings.localeIdentifier = "en_GB"; });
    setUnits("imperial");
    Location user;
    // The user stands on the bulletin's own point, so the distance is zero but still shown, in
    // miles because of the imperial setting, and its icon stays visible.
    user.coordinate = {-21.25, -175.5};
    AppSingleton::shared().setGpsLocation(user);
    const auto bubble =
        bubbleFor(statement(R"(,"agency":"noaa","cc":"TO","link":"https://tsunami.gov/t1")"));

    // Title and agency come out upper-cased, while the place text is kept as given.
    EXPECT_EQ(held(bubble->messageType).text(), "TONGA ISLANDS");
    EXPECT_EQ(held(bubble->distretto).text(), "South of Tonga");
    EXPECT_EQ(held(bubble->source).text(), "NOAA");
    EXPECT_EQ(held(bubble->distance).text(), "0.0mi");
    EXPECT_FALSE(held(bubble->distIcon).isHidden());
    // Each coordinate becomes degrees, minutes and seconds: 0.25° is 15' and 0.5° is 30', with two
    // spaces between latitude and longitude.
    EXPECT_EQ(held(bubble->coords).text(), "-21°15'00\"  -175°30'00\"");
    EXPECT_EQ(held(bubble->timeDescLabel).text(), "CET");
    EXPECT_EQ(held(bubble->timestamp).text(), "14 Nov 2023, 23:13:20");
    EXPECT_EQ(held(bubble->textView).text(), "TSUNAMI BULLETIN NUMBER 1");
    EXPECT_TRUE(held(bubble->openExternalLinkBtn).isEnabled());
    // With a country code the flag gets a 0.5 border; the next test shows it stays at 0 without
    // one.
    EXPECT_EQ(held(bubble->flag).layer().borderWidth, 0.5);
    EXPECT_EQ(bubble->preferredContentSize().width, 470);
    EXPECT_EQ(bubble->preferredContentSize().height, 500);
}

TEST_F(TsunamiBubbleTest, WithoutPositionLinkOrCountryTheDefaultsStay) {
    // No GPS fix (cleared in TearDown), no link and no country code: each optional part keeps its
    // default.
    const auto bubble = bubbleFor(statement(R"(,"agency":"ptwcx")"));
    EXPECT_EQ(held(bubble->distance).text().value_or(""), "");
    EXPECT_TRUE(held(bubble->distIcon).isHidden());
    EXPECT_FALSE(held(bubble->openExternalLinkBtn).isEnabled());
    EXPECT_EQ(held(bubble->flag).layer().borderWidth, 0);
}

TEST_F(TsunamiBubbleTest, ShortAgenciesMoveTheSourceLabel) {
    // "noaa" has four letters and "ptwcx" five; the shorter agency's label starts 30 points
    // further right and is 30 narrower, with its vertical position and height untouched.
    const auto four = held(bubbleFor(statement(R"(,"agency":"noaa")"))->source).frame();
    const auto five = held(bubbleFor(statement(R"(,"agency":"ptwcx")"))->source).frame();
    EXPECT_EQ(four.origin.x, five.origin.x + 30);
    EXPECT_EQ(four.size.width, five.size.width - 30);
    EXPECT_EQ(four.origin.y, five.origin.y);
    EXPECT_EQ(four.size.height, five.size.height);
}

TEST_F(TsunamiBubbleTest, TextScrollsOnlyOnceOnScreen) {
    const auto bubble = bubbleFor(statement(R"(,"agency":"noaa")"));
    // Scrolling stays off while the view is only loaded and turns on in viewDidAppear.
    EXPECT_FALSE(held(bubble->textView).isScrollEnabled());
    bubble->viewDidAppear(false);
    EXPECT_TRUE(held(bubble->textView).isScrollEnabled());
}

TEST_F(TsunamiBubbleTest, OfficialPageClosesTheBubbleThenOpensTheLink) {
    // The bubble asks the map to deselect first, which closes it, and only then to open the link.
    bubbleFor(statement(R"(,"agency":"noaa","link":"https://tsunami.gov/t1")"))->openExternalLink();
    EXPECT_EQ(detailMap->calls,
              (std::vector<std::string>{"deselect", "browse https://tsunami.gov/t1"}));
    detailMap->calls.clear();
    // Without a link the bubble still deselects but asks for no browser.
    bubbleFor(statement(R"(,"agency":"noaa")"))->openExternalLink();
    EXPECT_EQ(detailMap->calls, std::vector<std::string>{"deselect"});
}

}  // namespace
}  // namespace riri
