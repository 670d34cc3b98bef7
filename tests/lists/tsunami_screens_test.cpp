// The tsunami list (row texts, download bar, hand-over to the detail) and the tsunami detail
// screen (texts, map square, marker pulse, official page).
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "lists/list_scenes.hpp"
#include "lists/tsunami_cell.hpp"
#include "lists/tsunami_detail_controller.hpp"
#include "lists/tsunami_list_controller_iphone.hpp"
#include "model/constants.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/navigation_progress_bar.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/ui/storyboard.hpp"
#include "tests/lists/fixture/list_clock.hpp"
#include "tests/lists/fixture/list_fixture.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace components = platform::components;
namespace ui = platform::ui;
using testing::ScriptedReply;
using testing::ScriptedURLSession;

using testing::kNow;

// Builds a statement from one JSON text whose fields are fixed except the category and the issue
// time; `extra` is spliced in right after the epoch number, so it must start with a comma (as in
// `,"cc":"TO"`) or be empty. By default the statement is issued one hour before `kNow`.
std::shared_ptr<const TsunamiStatement> statement(const std::string& category,
                                                  double issued = kNow - 3600,
                                                  const std::string& extra = {}) {
    // The epoch is cast to an integer first because `std::to_string` on a double would write six
    // decimals, for example "1699999999.000000".
    const auto text =
        R"({"e_id":"t1","cat":")" + category +
        R"(","des":"TSUNAMI BULLETIN NUMBER 1\nISSUED BY PTWC","source":"PTWC_HAWAII",)"
        R"("agency":"noaa","title":"Tonga islands","loc":"South of Tonga",)"
        R"("lat":"-21.25","lon":"-175.5","epoch":)" +
        std::to_string(static_cast<long long>(issued)) + extra + "}";
    // The parse result is dereferenced directly, so the text built above has to be valid JSON for
    // the helper to get as far as `fromDict`.
    auto parsed = TsunamiStatement::fromDict(*core::JsonValue::parse(text));
    // EXPECT rather than ASSERT: a failed parse is reported with the offending text, but the
    // helper still returns the empty pointer to its caller.
    EXPECT_TRUE(parsed) << text;
    return parsed;
}

/// The view an outlet points at; a test that finds it gone stops there.
template <class T>
std::shared_ptr<T> held(const std::weak_ptr<T>& outlet) {
    // Outlets are weak, so a view that nobody else holds is already gone; locking gives the test a
    // strong reference for as long as it checks the view.
    auto view = outlet.lock();
    if (!view) {
        // Throwing instead of returning null ends the test at the first missing view, and gtest
        // reports the exception as that test's failure rather than letting a later call go through
        // a null pointer.
        throw std::logic_error("outlet without its view");
    }
    return view;
}

// Each helper replaces `navigation` and `window_`, so a test that loops over cases starts every
// round on a new screen.
class TsunamiScreensTest : public testing::ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        // The British English locale fixes the date and relative-time formats that the expected
        // strings below are written in, such as "11 Nov, 23:13".
        changeSettings([](auto& settings) { settings.localeIdentifier = "en_GB"; });
    }

    /// The tsunami list in a navigation stack in the window, bound to a scripted store.
    std::shared_ptr<TsunamiListControlleriPhone> showTsunamiList() {
        // The scripted store answers every request with the same three statements: two watches and
        // one warning, with the warning in the middle.
        reply = [](const core::URLRequest&) {
            return ScriptedReply::json(
                testing::tsunamiJson({{"w1", "watch"}, {"x1", "warning"}, {"w2", "watch"}}));
        };
        auto list = GenericEventListController::create<TsunamiListControlleriPhone>();
        // The store is set before the controller goes into a navigation stack and a window, so the
        // list's first download runs against the scripted reply above.
        list->setEqs(makeStore(true));
        navigation = ui::NavigationController::create(list);
        window_ = showWindow(navigation);
        // Tests read `sections`, `rows` and the progress bar as soon as this returns, so the first
        // download and its reply must be finished here.
        settle();
        return list;
    }

    /// The detail of `shown` pushed on a navigation stack in the window and settled.
    std::shared_ptr<TsunamiDetailController> showDetail(
        std::shared_ptr<const TsunamiStatement> shown) {
        // Each detail gets a new scripted page session, so pages enqueued in one test or loop
        // round never reach another.
        auto detail = std::make_shared<TsunamiDetailController>();
        detail->statement = std::move(shown);
        pageSession = std::make_shared<ScriptedURLSession>();
        detail->setWebViewConfiguration(components::WebViewConfiguration{pageSession});
        // A plain root controller sits under the detail, so the detail is the second controller on
        // the stack and shows with a back button, as it would when pushed from the list.
        navigation = ui::NavigationController::create(std::make_shared<ui::ViewController>());
        window_ = showWindow(navigation);
        navigation->pushViewController(detail, false);
        // Layout has to happen before the annotation views are updated, so that the map has a
        // frame and a visible rect for the checks that follow.
        window_->layoutIfNeeded();
        if (auto map = detail->map.lock()) {
            // Updating the annotation views creates the marker view, which the tests then find in
            // `cachedTsunamiAnnotationView`; with no map outlet this step is skipped.
            map->updateAnnotationViews();
        }
        runUntilIdle();
        return detail;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ScriptedURLSession> pageSession;
};

// --- The row ------------------------------------------------------------------------------

TEST_F(TsunamiScreensTest, RowTextsAndFlag) {
    // One cell is configured three times, the way a table reuses a row, to show what a new
    // configuration replaces and what it keeps.
    TsunamiCell cell;
    cell.configure(*statement("watch", kNow - 3600, R"(,"cc":"TO")"));
    // The agency and the source are joined with U+30FB, and the source's underscore becomes a
    // space: "noaa" and "PTWC_HAWAII" give "noaa・PTWC HAWAII".
    EXPECT_EQ(held(cell.source)->text(), "noaa\u30FBPTWC HAWAII");
    // The row upper-cases the location ("South of Tonga" becomes "SOUTH OF TONGA"), while the
    // detail screen keeps the original case.
    EXPECT_EQ(held(cell.location)->text(), "SOUTH OF TONGA");
    EXPECT_EQ(held(cell.location)->accessibilityLanguage(), "en");
    EXPECT_EQ(held(cell.source)->accessibilityLanguage(), "en");
    EXPECT_EQ(held(cell.timestamp)->text(), "an hour ago, 22:13");
    // Only a statement with a territory code ("cc") gets a flag with a 0.5-point border.
    EXPECT_EQ(held(cell.flag)->layer().borderWidth, 0.5);

    // Reused for a statement three days old without a territory: no flag is left behind.
    cell.configure(*statement("watch", kNow - 3 * 86400));
    // At three days old the relative phrase gives way to a short date with the time.
    EXPECT_EQ(held(cell.timestamp)->text(), "11 Nov, 23:13");
    EXPECT_FALSE(held(cell.flag)->image());
    EXPECT_EQ(held(cell.flag)->layer().borderWidth, 0);

    // No statement changes nothing.
    cell.configure(std::shared_ptr<const TsunamiStatement>());
    EXPECT_EQ(held(cell.location)->text(), "SOUTH OF TONGA");
}

// --- The list -------------------------------------------------------------------------------

TEST_F(TsunamiScreensTest, ListRowsAreTsunamiCellsGroupedByCategory) {
    auto list = showTsunamiList();
    auto table = list->tableView();
    // Sections are ordered warning first even though the reply lists a watch first; section 1
    // therefore holds the two watches.
    EXPECT_EQ(list->sections, (std::vector<std::string>{"warning", "watch"}));
    ASSERT_EQ(list->numberOfRows(*table, 1), 2u);
    // Row {1, 1} is the second watch, "w2", whose location the fixture builds from its id.
    auto cell = std::dynamic_pointer_cast<TsunamiCell>(list->cellForRow(*table, {1, 1}));
    ASSERT_TRUE(cell);
    // The cell holds the same statement object as the list's rows, not a copy.
    EXPECT_EQ(cell->tsunami, list->rows[1][1]);
    EXPECT_EQ(held(cell->location)->text(), "PACIFIC W2");
}

TEST_F(TsunamiScreensTest, ShowingTheListAgainKeepsItsStore) {
    auto list = showTsunamiList();
    // The store and the request count are captured before appearing again, to compare against
    // afterwards.
    const auto store = list->eqs();
    const auto requests = requestCount();
    list->viewWillAppear(false);
    settle();
    EXPECT_EQ(list->eqs(), store);
    EXPECT_EQ(requestCount(), requests) << "a fresh list is not fetched again";
    // The list sets an 18-point title font; the detail sets 15, as `DetailTexts` checks.
    EXPECT_EQ(navigation->navigationBar()->titleTextAttributes().font->pointSize(), 18);
}

TEST_F(TsunamiScreensTest, DownloadBarFollowsEveryTsunamiDownload) {
    auto list = showTsunamiList();
    auto& nc = core::NotificationCenter::defaultCenter();
    // The list's own first download already went through the bar.
    auto bar = components::NavigationProgressBar::existing(*navigation);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isFinished());
    nc.post(TSUNLOADSTART_NOTIFICATION);
    // The observer works on a later turn of the main queue, so the bar has not reacted yet right
    // after the post.
    EXPECT_TRUE(bar->isFinished()) << "the bar moves on a later turn";
    runUntilIdle();
    EXPECT_FALSE(bar->isFinished());
    EXPECT_EQ(bar->progress(), 0);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->primaryColor(), platform::graphics::Color(1.0, 155.0 / 255.0, 0.0, 1.0));

    // A progress notification carries the fraction as a float object; 0.5f moves the bar to
    // exactly 0.5.
    nc.post(TSUNLOADPROGRESS_NOTIFICATION, 0.5f);
    runUntilIdle();
    EXPECT_DOUBLE_EQ(bar->progress(), 0.5);
    // A string object and a notification with no object both leave the bar at 0.5.
    nc.post(TSUNLOADPROGRESS_NOTIFICATION, std::string("half"));
    nc.post(TSUNLOADPROGRESS_NOTIFICATION);
    runUntilIdle();
    EXPECT_DOUBLE_EQ(bar->progress(), 0.5) << "objects without a number are ignored";

    nc.post(TSUNLOADEND_NOTIFICATION);
    runUntilIdle();
    EXPECT_EQ(bar->progress(), 1);
    EXPECT_TRUE(bar->isFinished());

    // A refresh of the store by anyone moves the bar too.
    list->eqs()->refreshTsunamis([](auto) {});
    settle();
    EXPECT_TRUE(bar->isFinished());
    EXPECT_EQ(bar->progress(), 1);
}

TEST_F(TsunamiScreensTest, AListOutsideANavigationStackShowsNoBar) {
    // The controller is created but never shown or put into a stack, and download notifications
    // are posted to it.
    auto list = GenericEventListController::create<TsunamiListControlleriPhone>();
    core::NotificationCenter::defaultCenter().post(TSUNLOADSTART_NOTIFICATION);
    core::NotificationCenter::defaultCenter().post(TSUNLOADEND_NOTIFICATION);
    runUntilIdle();
    // The only check is that the controller still has no navigation controller after both
    // notifications.
    EXPECT_FALSE(list->navigationController());
}

TEST_F(TsunamiScreensTest, TappingARowOpensItsDetail) {
    auto list = showTsunamiList();
    // Row {1, 0} is the first watch, "w1"; tapping it pushes the detail onto the list's stack.
    ASSERT_TRUE(list->tableView()->tapRow({1, 0}));
    auto detail =
        std::dynamic_pointer_cast<TsunamiDetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->statement, list->rows[1][0]);
    // The detail's title is its statement's title in upper case, "EVENT W1".
    EXPECT_EQ(detail->title(), "EVENT W1");

    // Another segue leaves the destination alone.
    auto other = std::make_shared<TsunamiDetailController>();
    // `prepare` hands the statement over only for its own segue; a segue with any other identifier
    // leaves the destination empty.
    ui::StoryboardSegue segue("somethingElse", list, other, ui::SegueKind::show);
    list->prepare(segue, {});
    EXPECT_FALSE(other->statement);
}

TEST_F(TsunamiScreensTest, TheTsunamiTabAndThePreviewsOpenTheseScreens) {
    // The scenes have to be registered before the storyboard can build "TabTsunamiNC".
    registerListScenes();
    auto tab = std::dynamic_pointer_cast<ui::NavigationController>(
        ui::Storyboard::instantiate("Main", "TabTsunamiNC"));
    ASSERT_TRUE(tab);
    EXPECT_TRUE(std::dynamic_pointer_cast<TsunamiListControlleriPhone>(tab->topViewController()));

    auto list = showTsunamiList();
    // The preview for a row is a detail already holding that row's statement, the same object as
    // in `rows`.
    auto preview =
        std::dynamic_pointer_cast<TsunamiDetailController>(list->previewController({1, 0}));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->statement, list->rows[1][0]);
}

// --- The detail -----------------------------------------------------------------------------

TEST_F(TsunamiScreensTest, DetailTexts) {
    auto detail = showDetail(statement("warning", kNow - 3600, R"(,"cc":"TO")"));
    // The title is the statement's title upper-cased, while the location label below keeps its
    // case.
    EXPECT_EQ(detail->title(), "TONGA ISLANDS");
    EXPECT_EQ(held(detail->locLabel)->text(), "South of Tonga");
    EXPECT_EQ(held(detail->locLabel)->accessibilityLanguage(), "en");
    // The full date with seconds goes in one label, and the relative "an hour ago" in its own
    // label.
    EXPECT_EQ(held(detail->timeLabel)->text(), "14 Nov 2023, 22:13:20");
    EXPECT_EQ(held(detail->timeAgoLabel)->text(), "an hour ago");
    auto text = held(detail->textView);
    EXPECT_EQ(text->text(), "TSUNAMI BULLETIN NUMBER 1\nISSUED BY PTWC");
    ASSERT_TRUE(text->attributedText());
    // The bulletin text is shown in 14-point Courier, so the fixed-width layout of the bulletin
    // lines is kept.
    EXPECT_EQ(text->attributedText()->runs()[0].attributes.font->fontName(), "Courier");
    EXPECT_EQ(text->attributedText()->runs()[0].attributes.font->pointSize(), 14);
    EXPECT_EQ(held(detail->flag)->layer().borderWidth, 0.5);
    // Scroll enabling and the single flash of the scroll indicators happen once the screen has
    // appeared, which `showDetail` waits for.
    EXPECT_TRUE(text->isScrollEnabled()) << "scrolling comes on once the screen is on show";
    EXPECT_EQ(text->flashCount(), 1);
    EXPECT_EQ(navigation->navigationBar()->titleTextAttributes().font->pointSize(), 15);
    auto recognizer = navigation->interactivePopGestureRecognizer();
    // The detail becomes the delegate of the back-swipe gesture while it is on top.
    EXPECT_EQ(recognizer->delegate(), detail);
}

TEST_F(TsunamiScreensTest, DetailWithoutAStatementFillsNothing) {
    // With no statement the screen is still built, but none of its views are filled.
    auto detail = showDetail(nullptr);
    EXPECT_FALSE(held(detail->locLabel)->text());
    // With no statement there is no link, so the web button stays disabled and the map gets no
    // marker.
    EXPECT_FALSE(held(detail->webviewButton)->isEnabled());
    EXPECT_EQ(held(detail->map)->annotationCount(), 0u);
}

TEST_F(TsunamiScreensTest, TheMapSquareFollowsTheAlertLevel) {
    const struct {
        const char* category;
        double side;
    } cases[] = {{"information", 1000000}, {"watch", 3000000},  {"advisory", 4000000},
                 {"warning", 16000000},    {"threat", 7000000}, {"", 7000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        // The static size is checked first, and then the map of a real detail is checked against
        // it.
        EXPECT_EQ(TsunamiDetailController::visibleSquareSide(c.category), c.side);
        const auto shown = statement(c.category);
        auto detail = showDetail(shown);
        auto map = held(detail->map);
        const auto visible = map->visibleMapRect();
        const auto centre = platform::map::mapPointForCoordinate(shown->coordinate);
        // The visible rect follows the view's shape, so only its shorter side equals the square;
        // the tolerance is one millionth of the side.
        EXPECT_NEAR(std::min(visible.size.width, visible.size.height), c.side, c.side * 1e-6);
        // The map is centred on the statement's coordinate to within one map point.
        EXPECT_NEAR(visible.center().x, centre.x, 1);
        EXPECT_NEAR(visible.center().y, centre.y, 1);
        EXPECT_FALSE(map->isRotateEnabled());
        EXPECT_FALSE(map->showsUserLocation());
        EXPECT_EQ(map->layer().cornerRadius, 5);
        ASSERT_EQ(map->annotationCount(), 1u);
        ASSERT_TRUE(detail->cachedTsunamiAnnotationView);
        // The marker view's reuse identifier depends on the category, so each alert level gets its
        // own marker view.
        EXPECT_EQ(detail->cachedTsunamiAnnotationView->reuseIdentifier(),
                  TsunamiAnnotationView::reuseIdentifier(c.category));
    }
}

TEST_F(TsunamiScreensTest, TheWebButtonNeedsAWebLink) {
    // Without a link the button is off, and the browser would open empty; a link that is
    // not a web page opens nothing.
    const struct {
        const char* extra;
        bool enabled;
        bool opens;
    } cases[] = {{"", false, true},
                 {R"(,"link":"https://ptwc.example/b1")", true, true},
                 {R"(,"link":"http://ptwc.example/b1")", true, true},
                 {R"x(,"link":"javascript:alert(1)")x", false, false},
                 {R"(,"link":"file:///etc/passwd")", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        auto detail = showDetail(statement("watch", kNow - 3600, c.extra));
        // Every page request in this test is answered with a 200, so a browser that opens always
        // finishes loading.
        pageSession->setHandler([](const core::URLRequest&) { return ScriptedReply::http(200); });
        auto button = held(detail->webviewButton);
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(button->accessibilityLabel(), "webpage for event");
        // An icon, not a system item's name such as "Action".
        EXPECT_TRUE(button->image().has_value());
        EXPECT_EQ(button->displayText(), "");
        // Calling the action directly shows what happens even when the button is disabled and
        // could not be tapped.
        detail->openExternalLink();
        EXPECT_EQ(static_cast<bool>(detail->presentedViewController()), c.opens);
        if (detail->presentedViewController()) {
            // The browser is dismissed so that the next round's presentation check starts from
            // nothing presented.
            detail->dismiss(false);
        }
    }
}

TEST_F(TsunamiScreensTest, TheOfficialPageOpensInTheBrowserAndBackRestartsThePulse) {
    auto detail =
        showDetail(statement("warning", kNow - 3600, R"(,"link":"https://ptwc.example/b1")"));
    auto marker = detail->cachedTsunamiAnnotationView;
    ASSERT_TRUE(marker);
    // The first pulse's animation group is captured so that a later restart can be detected as a
    // new group object.
    const auto firstPulse = marker->pulsator()->animationGroup;
    ASSERT_TRUE(firstPulse);
    // `once` records that the first appearance has already happened, which is why appearing does
    // not restart the pulse.
    EXPECT_TRUE(detail->once);
    EXPECT_EQ(marker->pulsator()->animationGroup, firstPulse)
        << "the first appearance does not start the pulse again";

    // The page's <title> becomes the browser's title, as checked below.
    pageSession->enqueue(ScriptedReply::http(200, "<title>PTWC bulletin</title>"));
    ASSERT_TRUE(held(detail->webviewButton)->tap());
    // The page load runs through the scripted session, so the queued reply has to be drained
    // before the browser can see it.
    pageSession->drain();
    runUntilIdle();
    auto browser = detail->presentedBrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->webView()->url()->absoluteString(), "https://ptwc.example/b1");
    EXPECT_EQ(browser->title(), "PTWC bulletin");
    // The browser's action button is hidden, and the page title is shown in its navigation bar.
    EXPECT_TRUE(browser->actionButtonHidden());
    EXPECT_TRUE(browser->showsPageTitleInNavigationBar());
    auto back = browser->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(back);
    // The right bar button is a separate "back" item, not the browser's own done button.
    EXPECT_NE(back, browser->doneButton());
    EXPECT_EQ(back->accessibilityLabel(), "back");

    // Tapping back dismisses the browser, and the detail reappears, which starts a new pulse.
    ASSERT_TRUE(back->tap());
    EXPECT_FALSE(detail->presentedViewController());
    EXPECT_NE(marker->pulsator()->animationGroup, firstPulse) << "the pulse started again";
    EXPECT_TRUE(marker->pulsator()->animationGroup);
}

TEST_F(TsunamiScreensTest, APageThatFailsIsReportedAndTheBrowserStays) {
    auto detail =
        showDetail(statement("watch", kNow - 3600, R"(,"link":"https://ptwc.example/b1")"));
    // The only reply is a connection failure, so the page load fails.
    pageSession->enqueue(ScriptedReply::failure(core::url_error::notConnectedToInternet));
    detail->openExternalLink();
    pageSession->drain();
    runUntilIdle();
    // After the failure the browser is still presented, and exactly one error banner has been
    // shown.
    EXPECT_TRUE(detail->presentedBrowser());
    ASSERT_EQ(components::BannerView::history().size(), 1u);
    EXPECT_EQ(components::BannerView::history()[0].style, components::BannerStyle::error);
}

TEST_F(TsunamiScreensTest, TheMarkerPulseIsRaisedAfterRendering) {
    auto detail = showDetail(statement("watch"));
    auto marker = detail->cachedTsunamiAnnotationView;
    ASSERT_TRUE(marker);
    auto extra = std::make_shared<platform::graphics::AnimationLayer>();
    // An extra sublayer added last moves the pulsator off the top of the marker's layers.
    marker->rootLayer()->addSublayer(extra);
    // This check proves that the setup really displaced the pulsator, so the final check shows a
    // change made by the method.
    ASSERT_NE(marker->rootLayer()->sublayers().back(), marker->pulsator());
    // Once the map finishes rendering, the detail lifts the pulsator back to the top of the
    // marker's sublayers.
    detail->didFinishRenderingMap(*held(detail->map), true);
    EXPECT_EQ(marker->rootLayer()->sublayers().back(), marker->pulsator());
}

}  // namespace
}  // namespace riri
