/*
 * Renders the world and tsunami lists against a BackendSimulator served through
 * testing::serveBackendFrom instead of the fixture's scripted sessions, and writes PNGs under
 * home_. Each test creates its own store without makeStore. It pumps the main queue for up to
 * twenty seconds until the reply arrives, then checks cells and labels and writes the pictures.
 * TearDown clears the backend hosts before the base teardown runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "lists/tsunami_detail_controller.hpp"
#include "lists/tsunami_list_controller_iphone.hpp"
#include "model/constants.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view_search.hpp"
#include "tests/lists/fixture/list_fixture.hpp"
#include "tests/platform/components/components_fixture.hpp"
#include "tests/support/backend_hosts.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri {
namespace {

class ListRenderTest : public testing::ListTest {
  protected:
    void TearDown() override {
        testing::forgetBackendHosts();
        ListTest::TearDown();
    }

    /// The backend stand-in on a loopback port, as the application's backend.
    void useStandIn() { ASSERT_TRUE(testing::serveBackendFrom(simulator)); }

    // Lives as long as the test object, so it keeps answering until TearDown.
    sim::BackendSimulator simulator;
};

TEST_F(ListRenderTest, TheWorldListFromTheBackendStandInDrawsItsSectionsAndRows) {
    ASSERT_NO_FATAL_FAILURE(useStandIn());

    // Created directly rather than through makeStore, so no scripted session factory is set, and
    // requests go to the hosts registered by useStandIn.
    auto store = RiridodoriSingleton::create("world0.json", false, "any");
    auto list = GenericEventListController::create<testing::AllEventsList>();
    auto window = showWindow(platform::ui::NavigationController::create(list));
    list->setEqs(store);
    // The reply comes over loopback: wait for the store, then let the list rebuild.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Stops once the store is no longer refreshing and the list has filtered, or at the deadline.
    // yield gives the network side time, and the runUntilIdle after the loop handles work posted
    // after the last check.
    while ((store->isRefreshing() || !list->quakesFiltered) &&
           std::chrono::steady_clock::now() < deadline) {
        runUntilIdle();
        std::this_thread::yield();
    }
    runUntilIdle();
    ASSERT_TRUE(list->quakesFiltered);
    ASSERT_FALSE(list->quakesFiltered->empty());
    window->layoutIfNeeded();

    auto table = list->tableView();
    // More than five rows on screen shows the feed filled the table beyond a few entries.
    EXPECT_GT(table->visibleCells().size(), 5u);
    EXPECT_TRUE(platform::ui::ViewSearch::labelWithText(window, "TODAY'S EVENTS"));
    const auto path = home_ / "world-list.png";
    ASSERT_TRUE(platform::ui::Renderer::writePNG(*window, path));
    // A file over 1000 bytes rules out an empty or near-empty image.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    store->setExtendedMode(true);  // no load-more on the way out
}

TEST_F(ListRenderTest, TheTsunamiListAndDetailShowTheStandInsBulletins) {
    ASSERT_NO_FATAL_FAILURE(useStandIn());

    auto store = RiridodoriSingleton::create("tsunami.json", true, "any");
    auto list = GenericEventListController::create<TsunamiListControlleriPhone>();
    // Unlike the world test, the store is bound before the list is placed in a window.
    list->setEqs(store);
    auto navigation = platform::ui::NavigationController::create(list);
    auto window = showWindow(navigation);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for the tsunami rows, rather than quakesFiltered, because this controller shows rows.
    while ((store->isRefreshing() || list->rows.empty()) &&
           std::chrono::steady_clock::now() < deadline) {
        runUntilIdle();
        std::this_thread::yield();
    }
    runUntilIdle();
    ASSERT_FALSE(list->rows.empty());
    window->layoutIfNeeded();
    EXPECT_FALSE(list->tableView()->visibleCells().empty());
    ASSERT_TRUE(platform::ui::Renderer::writePNG(*window, home_ / "tsunami-list.png"));

    // Tapping the first row must push a TsunamiDetailController; the cast fails and the test stops
    // if another controller lands on top.
    ASSERT_TRUE(list->tableView()->tapRow({0, 0}));
    auto detail =
        std::dynamic_pointer_cast<TsunamiDetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->statement);
    window->layoutIfNeeded();
    // map is held weakly; lock() gives the live view so only the map is rendered.
    auto map = detail->map.lock();
    const auto picture = platform::ui::Renderer::render(*map);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(platform::components::testing::hasVariedPixels(*picture));
    // The annotation view is cached only once rendering has asked for it.
    EXPECT_TRUE(detail->cachedTsunamiAnnotationView) << "the marker was made as the map drew";
    const auto path = home_ / "tsunami-detail.png";
    ASSERT_TRUE(platform::ui::Renderer::writePNG(*window, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
}  // namespace riri
