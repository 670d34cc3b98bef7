// The update the backend suggests: its prompt, the store's product sheet, the store page
// handed to the desktop, and the way out.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/components/store_product_view_controller.hpp"
#include "platform/components/toast.hpp"
#include "platform/ui/alert_controller.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

using platform::components::StoreProductViewController;
using testing::JourneyTest;

// Fixture in which the backend suggests an app update, so the update prompt comes up by itself
// once the journey starts.
class UpdateJourney : public JourneyTest {
  protected:
    // Set in the constructor, so the token is already in place when JourneyTest::SetUp runs.
    UpdateJourney() { deviceToken = std::vector<std::uint8_t>(32, 0xCD); }

    void SetUp() override {
        // Set before the base SetUp, so the backend already answers with a suggestion while that
        // setup runs.
        backend.setAppUpdate(sim::BackendSimulator::AppUpdate::suggest);
        JourneyTest::SetUp();
    }

    std::shared_ptr<StoreProductViewController> storeSheet() const {
        // Null while anything other than the product sheet is visible, such as the alert or
        // nothing, so tests use its truth value for whether the sheet shows.
        return std::dynamic_pointer_cast<StoreProductViewController>(visibleController());
    }
};

// Waits until an alert is the visible controller, since the prompt does not show at once.
TEST_F(UpdateJourney, TheSuggestedUpdateShowsTheStoreSheetWhichOpensTheStorePage) {
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::dynamic_pointer_cast<platform::ui::AlertController>(visibleController()) !=
                   nullptr;
        },
        "the update prompt"));
    ASSERT_TRUE(labelOnShow("Update Available"));
    shot("update-prompt");

    // Tapping the store button first shows only an activity indicator on the root view; the sheet
    // does not exist until the store answers.
    tap("App Store");
    const auto root = window()->rootViewController();
    EXPECT_NE(platform::components::Toast::activeActivity(*root->view()), nullptr)
        << "the activity indicator while the store answers";
    EXPECT_FALSE(storeSheet());
    shot("store-loading");

    // Waiting the sheet's own answer delay is what makes the sheet appear and the indicator go.
    wait(StoreProductViewController::kAnswerDelay);
    ASSERT_TRUE(storeSheet()) << "the product sheet";
    EXPECT_EQ(platform::components::Toast::activeActivity(*root->view()), nullptr);
    EXPECT_TRUE(labelOnShow("Riridodori"));
    EXPECT_TRUE(labelOnShow("Version 0.2"));
    shot("store-sheet");

    // Opening the page hands exactly one address to the opener rather than navigating in the app.
    tap(StoreProductViewController::kOpenTitle);
    ASSERT_TRUE(waitUntil([&] { return !opener->handed().empty(); }, "the store page handed over"));
    EXPECT_EQ(opener->handed(),
              std::vector<std::string>{"https://apps.apple.com/app/id1000000000"});
    EXPECT_TRUE(storeSheet()) << "the sheet stays while the store page opens elsewhere";

    // Done closes the sheet, and the prompt does not come back.
    tap("Done");
    EXPECT_FALSE(storeSheet());
    EXPECT_FALSE(canSee("Update Available"));
}

}  // namespace
}  // namespace riri
