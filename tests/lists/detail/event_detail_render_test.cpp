/*
 * Opens one event's detail screen and lets the facts panel slide open. It then checks the
 * magnitude label, and checks that the window renders both to a PNG file of some size and to an
 * image whose pixels vary, so a blank drawing fails.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lists/detail/detail_page_view_controller.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view_search.hpp"
#include "tests/lists/detail/detail_fixture.hpp"
#include "tests/platform/components/components_fixture.hpp"

namespace riri {
namespace {

class EventDetailRenderTest : public testing::DetailTest {};

TEST_F(EventDetailRenderTest, TheScreenDrawsItsMapEpicentreAndFacts) {
    auto event = quake("e1");
    event->magnitude = 5.1f;
    auto screen = show(event);
    advance(0.4);  // the panel slides open
    window_->layoutIfNeeded();
    ASSERT_TRUE(screen->pullDownView->isOpened());
    EXPECT_TRUE(platform::ui::ViewSearch::labelWithText(window_, "5.1"));
    const auto path = home_ / "event-detail.png";
    ASSERT_TRUE(platform::ui::Renderer::writePNG(*window_, path));
    // A size floor: a PNG of 5000 bytes or fewer fails the test.
    EXPECT_GT(std::filesystem::file_size(path), 5000u);
    auto image = platform::ui::Renderer::render(*window_);
    ASSERT_TRUE(image);
    EXPECT_TRUE(platform::components::testing::hasVariedPixels(*image));
}

}  // namespace
}  // namespace riri
