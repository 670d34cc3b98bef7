#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "model/constants.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view_search.hpp"
#include "tests/lists/list_fixture.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri {
namespace {

class ListRenderTest : public testing::ListTest {
  protected:
    void TearDown() override {
        ::unsetenv("RIRIDODORI_CDN_HOST");
        ::unsetenv("RIRIDODORI_PRODUCT_HOST");
        resetBackendRootsForTesting();
        ListTest::TearDown();
    }
};

TEST_F(ListRenderTest, TheWorldListFromTheBackendStandInDrawsItsSectionsAndRows) {
    sim::BackendSimulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.start(0, "127.0.0.1", &error)) << error;
    const std::string host = "127.0.0.1:" + std::to_string(simulator.port());
    ::setenv("RIRIDODORI_CDN_HOST", host.c_str(), 1);
    ::setenv("RIRIDODORI_PRODUCT_HOST", host.c_str(), 1);
    resetBackendRootsForTesting();

    auto store = RiridodoriSingleton::create("world0.json", false, "any");
    auto list = GenericEventListController::create<testing::AllEventsList>();
    auto window = showWindow(platform::ui::NavigationController::create(list));
    list->setEqs(store);
    // The reply comes over loopback: wait for the store, then let the list rebuild.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
    EXPECT_GT(table->visibleCells().size(), 5u);
    EXPECT_TRUE(platform::ui::ViewSearch::labelWithText(window, "TODAY'S EVENTS"));
    const auto path = home_ / "world-list.png";
    ASSERT_TRUE(platform::ui::Renderer::writePNG(*window, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    store->setExtendedMode(true);  // no load-more on the way out
}

}  // namespace
}  // namespace riri
