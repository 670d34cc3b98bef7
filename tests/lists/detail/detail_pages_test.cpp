/*
 * Tests the two pages of the event detail panel: how the page controller orders and wraps them,
 * and the texts each page writes for an event under different units and locales. useUnits changes
 * the settings with the time zone always Rome, and first and second build a page for an event and
 * load its view without presenting it, so its outlets are filled. Each page reads the event and
 * settings only when its view loads, so every change to either is followed by building a fresh
 * page.
 */
#include <gtest/gtest.h>

#include "lists/detail/detail_page_view_controller.hpp"
#include "lists/detail/quake_detail_view_controller.hpp"
#include "lists/detail/quake_detail_view_controller2.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/platform_settings.hpp"
#include "tests/lists/detail/detail_fixture.hpp"

namespace riri {
namespace {

namespace ui = platform::ui;
using testing::live;

class DetailPagesTest : public testing::DetailTest {
  protected:
    // The time zone is fixed to Rome for every case, so times show in Rome's zone whatever the
    // locale.
    static void useUnits(bool metric, const char* locale = "en_GB") {
        changeSettings([metric, locale](auto& settings) {
            settings.usesMetricSystem = metric;
            settings.localeIdentifier = locale;
            settings.timeZoneIdentifier = "Europe/Rome";
        });
    }

    // Loading the view is what fills the outlets from the event; a page built once does not follow
    // later edits to its event.
    std::shared_ptr<QuakeDetailViewController> first(std::shared_ptr<const INGVEvent> event) {
        auto page = std::make_shared<QuakeDetailViewController>();
        page->event = std::move(event);
        page->loadViewIfNeeded();
        return page;
    }
    std::shared_ptr<QuakeDetailViewController2> second(std::shared_ptr<const INGVEvent> event) {
        auto page = std::make_shared<QuakeDetailViewController2>();
        page->event = std::move(event);
        page->loadViewIfNeeded();
        return page;
    }
};

TEST_F(DetailPagesTest, ThePagesComeRoundInBothDirections) {
    auto screen = show(quake());
    // The detail screen has one child, the page controller holding both pages.
    ASSERT_EQ(screen->children().size(), 1u) << "the pages are embedded in the panel";
    auto pages = std::dynamic_pointer_cast<DetailPageViewController>(screen->children().front());
    ASSERT_TRUE(pages);
    const auto ordered = pages->orderedViewControllers();
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<QuakeDetailViewController>(ordered[0]));
    auto secondPage = std::dynamic_pointer_cast<QuakeDetailViewController2>(ordered[1]);
    ASSERT_TRUE(secondPage);
    EXPECT_EQ(secondPage->event.get(), screen->event.get());
    EXPECT_EQ(pages->viewControllers().front(), ordered[0]);
    EXPECT_EQ(pages->presentationCount(*pages), 2);
    EXPECT_EQ(pages->presentationIndex(*pages), 0);

    // Swiping wraps around: forward goes from page 0 to 1 and then back to 0, and reverse from 0
    // goes to 1.
    EXPECT_TRUE(pages->userSwipe(ui::PageNavigationDirection::forward));
    EXPECT_EQ(pages->viewControllers().front(), ordered[1]);
    EXPECT_EQ(pages->pageControl()->currentPage, 1);
    EXPECT_TRUE(pages->userSwipe(ui::PageNavigationDirection::forward));
    EXPECT_EQ(pages->viewControllers().front(), ordered[0]) << "past the second comes the first";
    EXPECT_TRUE(pages->userSwipe(ui::PageNavigationDirection::reverse));
    EXPECT_EQ(pages->viewControllers().front(), ordered[1]) << "before the first comes the second";

    // A controller not among the ordered pages has no page after it.
    EXPECT_FALSE(pages->viewControllerAfter(*pages, std::make_shared<ui::ViewController>()));
    // None of the recognizers takes a touch, so after this loop the page is still the second one.
    for (const auto& recognizer : pages->gestureRecognizers()) {
        EXPECT_FALSE(recognizer->recognize()) << "the controller's own recognizers get no touch";
    }
    EXPECT_EQ(pages->viewControllers().front(), ordered[1]);
}

TEST_F(DetailPagesTest, DepthAndItsUncertaintyFollowTheUnits) {
    struct Case {
        std::optional<double> depth;
        std::optional<std::int64_t> derr;
        bool metric;
        const char* depthText;
        const char* derrText;
    };
    // Depth 10 km shows as 10.0 km, or 6.2 mi in imperial, and an uncertainty of 1500 shows as
    // ±1.5 km or ±0.9 mi. A depth of zero, an absent one or a negative one shows "-" with an empty
    // uncertainty, even when an uncertainty is given.
    for (const Case& c :
         {Case{10, 1500, true, "10.0 km", "\u00b11.5"},
          Case{10, 1500, false, "6.2 mi", "\u00b10.9"}, Case{0, 1500, true, "-", ""},
          Case{std::nullopt, 800, true, "-", ""}, Case{-1.5, std::nullopt, true, "-", ""}}) {
        useUnits(c.metric);
        auto event = quake();
        event->depth = c.depth;
        event->derr = c.derr;
        auto page = first(event);
        EXPECT_EQ(live(page->depth).text(), c.depthText);
        // An absent uncertainty text counts as empty here.
        EXPECT_EQ(live(page->derr).text().value_or(""), c.derrText);
    }
}

TEST_F(DetailPagesTest, MagnitudeSourceAndTimeTexts) {
    useUnits(true, "en_GB");
    auto event = quake();
    event->magnitude = 4.25f;
    event->merr = 0.2f;
    auto page = first(event);
    // One decimal is shown, so 4.25 comes out as 4.2.
    EXPECT_EQ(live(page->magnitude).text(), "4.2");
    EXPECT_EQ(live(page->merr).text(), "\u00b10.2");
    EXPECT_EQ(live(page->mt).text(), "ML");
    EXPECT_EQ(live(page->timeago).text(), "(a minute ago)");
    // The fixture's clock is 22:13:20 UTC and the event is 60 s older, 22:12:20 UTC; Rome is one
    // hour ahead in November, giving 23:12:20 with the zone CET.
    EXPECT_EQ(live(page->timestamp).text(), "14 Nov 2023, 23:12:20");
    EXPECT_EQ(live(page->timeDescLabel).text(), "CET");
    // 42.8° is 42°48' and 13.1° is 13°06', with two spaces between latitude and longitude.
    EXPECT_EQ(live(page->coords).text(), "42°48'00\"  13°06'00\"");
    event->merr = std::nullopt;
    page = first(event);
    EXPECT_FALSE(live(page->merr).text()) << "left as laid out";

    struct Case {
        const char* agency;
        bool moved;
    };
    // The ingv, usgs and emsc labels are moved right of x = 300, the ineter one is not; each label
    // shows the agency uppercased.
    for (const Case& c :
         {Case{"ingv", true}, Case{"usgs", true}, Case{"emsc", true}, Case{"ineter", false}}) {
        event->agency = c.agency;
        auto shown = first(event);
        auto& label = live(shown->source);
        EXPECT_EQ(label.frame().x() > 300, c.moved) << c.agency;
        EXPECT_EQ(label.text(), platform::core::asciiUppercased(c.agency));
    }
}

// Without a position there is no distance and its icon is hidden; the warning is hidden for the
// fixture's event as made.
TEST_F(DetailPagesTest, DistanceNeedsAPositionAndAReviewedEvent) {
    useUnits(true, "en_GB");
    auto event = quake();
    auto page = first(event);
    EXPECT_EQ(live(page->distance).text(), "");
    EXPECT_TRUE(live(page->distIcon).isHidden());
    EXPECT_TRUE(live(page->warning).isHidden());

    platform::location::Location here;
    here.coordinate = {45.46, 9.19};  // Milan
    AppSingleton::shared().setGpsLocation(here);
    page = first(event);
    EXPECT_EQ(live(page->distance).text(), "430km") << "whole kilometres, truncated";
    EXPECT_FALSE(live(page->distIcon).isHidden());

    // An unreviewed event hides the distance and coordinates and shows the warning instead.
    event->rev = false;
    page = first(event);
    EXPECT_TRUE(live(page->distance).isHidden());
    EXPECT_TRUE(live(page->coords).isHidden());
    EXPECT_TRUE(live(page->coordsLabel).isHidden());
    EXPECT_FALSE(live(page->warning).isHidden());
    EXPECT_EQ(live(page->warning).text(), "AUTOMATIC/UNCONFIRMED: ERRORS MAY OCCUR");
}

TEST_F(DetailPagesTest, TheSecondPageWritesCountsAndStatus) {
    useUnits(true, "en_US");
    auto event = quake();
    auto page = second(event);
    // With no evaluation data the status is "-", and so is the count with no phases.
    EXPECT_EQ(live(page->reviewStatus).text(), "-");
    EXPECT_EQ(live(page->phaseAndStationsCount).text(), "-");
    EXPECT_FALSE(live(page->populationLabel).text()) << "no population: left as laid out";
    // The region's name is spoken as English whatever the locale.
    EXPECT_EQ(live(page->flinnEngdahlRegion).accessibilityLanguage(), "en");

    event->pop100 = 1234567;
    event->fe = "CENTRAL ITALY";
    event->setEvaluationMode("MANUAL");
    event->phc = 25;
    page = second(event);
    EXPECT_EQ(live(page->populationLabel).text(), "1,234,567 (within 100km)");
    EXPECT_EQ(live(page->flinnEngdahlRegion).text(), "CENTRAL ITALY");
    EXPECT_EQ(live(page->reviewStatus).text(), "MANUAL");
    // 25 phases with no station count shows as "25 / -".
    EXPECT_EQ(live(page->phaseAndStationsCount).text(), "25 / -");

    event->setEvaluationStatus("REVIEWED");
    event->pop100 = 0;
    useUnits(false, "it_IT");
    page = second(event);
    // Mode and status are joined with " / ".
    EXPECT_EQ(live(page->reviewStatus).text(), "MANUAL / REVIEWED");
    // A population of zero writes "-" instead of leaving the label as laid out.
    EXPECT_EQ(live(page->populationLabel).text(), "-");
    event->pop100 = 1234567;
    page = second(event);
    // The Italian locale groups with dots, and imperial units show the radius as 60mi.
    EXPECT_EQ(live(page->populationLabel).text(), "1.234.567 (within 60mi)");
}

}  // namespace
}  // namespace riri
