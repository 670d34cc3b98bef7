/*
 * Tests StoreProductViewController, a sheet that loads a product by identifier and answers its
 * completion only after kAnswerDelay. Once loaded, it shows the product with an open button and a
 * Done button. The fixture resets the controller's class-wide state and installs a RecordingOpener
 * as the shared desktop opener, undoing both in TearDown so one test's failures and openings never
 * leak into another. `load` stores the completion's arguments in a shared Answer, so a test can
 * check later whether and how the completion ran. `buttonTitled` finds a visible button by title.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/store_product_view_controller.hpp"
#include "platform/ui/view_search.hpp"
#include "tests/platform/components/components_fixture.hpp"
#include "tests/platform/ui/recording_opener.hpp"

namespace platform::components::testing {
namespace {

class ClosingDelegate : public StoreProductViewControllerDelegate {
  public:
    // Counts finish calls, so the tests can show that Open does not close the sheet and Done does.
    void productViewControllerDidFinish(StoreProductViewController&) override { ++finished; }
    int finished = 0;
};

class StoreSheetTest : public ComponentsTest {
  protected:
    void SetUp() override {
        ComponentsTest::SetUp();
        StoreProductViewController::reset();
        ui::DesktopOpener::setShared(opener);
    }
    void TearDown() override {
        ui::DesktopOpener::setShared(nullptr);
        StoreProductViewController::reset();
        ComponentsTest::TearDown();
    }

    struct Answer {
        bool answered = false;
        bool loaded = false;
        std::optional<core::Error> error;
    };

    /// Loads `identifier` into `sheet`, answering what the completion got, if it ran.
    std::shared_ptr<Answer> load(StoreProductViewController& sheet, const std::string& identifier) {
        // Shared so that the completion's copy and the caller's pointer reach the same Answer,
        // however late the completion runs.
        auto answer = std::make_shared<Answer>();
        sheet.loadProduct(identifier, [answer](bool loaded, std::optional<core::Error> error) {
            *answer = {true, loaded, std::move(error)};
        });
        return answer;
    }

    std::shared_ptr<ui::Button> buttonTitled(const StoreProductViewController& sheet,
                                             const std::string& title) {
        // Searches only a view that is already loaded and skips hidden buttons, so a hidden open
        // button counts as absent.
        for (const auto& button : ui::ViewSearch::all<ui::Button>(sheet.viewIfLoaded())) {
            if (button->title() == title && !button->isHidden()) {
                return button;
            }
        }
        return nullptr;
    }

    std::shared_ptr<ui::testing::RecordingOpener> opener =
        std::make_shared<ui::testing::RecordingOpener>();
};

TEST_F(StoreSheetTest, TheStoreAnswersAfterAWhileWithTheListedProduct) {
    auto sheet = StoreProductViewController::make();
    auto answer = load(*sheet, "1000000000");
    // Draining the queue is not enough; the answer waits on time, so advance must pass
    // kAnswerDelay.
    runUntilIdle();
    EXPECT_FALSE(answer->answered) << "the store takes its time";
    advance(StoreProductViewController::kAnswerDelay);
    ASSERT_TRUE(answer->answered);
    EXPECT_TRUE(answer->loaded);
    EXPECT_FALSE(answer->error);
    EXPECT_EQ(sheet->productIdentifier(), "1000000000");

    // What the sheet shows: the icon, the name and the version on offer.
    auto root = sheet->view();
    root->layoutIfNeeded();
    EXPECT_NE(ui::ViewSearch::labelWithText(root, "Riridodori"), nullptr);
    EXPECT_NE(ui::ViewSearch::labelWithText(root, "Version 0.2"), nullptr);
    auto icon = ui::ViewSearch::first<ui::ImageView>(root);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->image());
    EXPECT_GT(icon->frame().width(), 0);
}

TEST_F(StoreSheetTest, AnItemTheStoreCannotShowFailsAndShowsNothing) {
    struct Case {
        const char* identifier;
        std::optional<core::Error> storeFailure;
        std::string domain;
    };
    // An unlisted identifier and an empty one fail in the store's own domain. A store failure set
    // on the class is passed on in its URL error domain even for the listed identifier.
    const Case cases[] = {
        {"1000000001", std::nullopt, kStoreErrorDomain},
        {"", std::nullopt, kStoreErrorDomain},
        {"1000000000", core::makeURLError(core::url_error::notConnectedToInternet),
         core::kURLErrorDomain},
    };
    for (const auto& c : cases) {
        StoreProductViewController::setLoadFailure(c.storeFailure);
        auto sheet = StoreProductViewController::make();
        auto answer = load(*sheet, c.identifier);
        advance(StoreProductViewController::kAnswerDelay);
        ASSERT_TRUE(answer->answered) << c.identifier;
        EXPECT_FALSE(answer->loaded) << c.identifier;
        ASSERT_TRUE(answer->error) << c.identifier;
        EXPECT_EQ(answer->error->domain, c.domain) << c.identifier;
        EXPECT_FALSE(sheet->product()) << c.identifier;
        // A failed load leaves no visible open button.
        EXPECT_EQ(buttonTitled(*sheet, StoreProductViewController::kOpenTitle), nullptr);
    }
    // Every identifier asked for, whether it failed or was empty, is recorded in the order of the
    // requests.
    EXPECT_EQ(StoreProductViewController::loadedProducts(),
              (std::vector<std::string>{"1000000001", "", "1000000000"}));
}

TEST_F(StoreSheetTest, ItsButtonsOpenTheStorePageAndCloseTheSheet) {
    auto sheet = StoreProductViewController::make();
    auto delegate = std::make_shared<ClosingDelegate>();
    sheet->setDelegate(delegate);
    (void)sheet->view();
    load(*sheet, "1000000000");
    advance(StoreProductViewController::kAnswerDelay);

    auto open = buttonTitled(*sheet, StoreProductViewController::kOpenTitle);
    ASSERT_NE(open, nullptr) << "the loaded product fills a sheet already on screen";
    EXPECT_TRUE(open->tap());
    // Open passes the store page address, built from the identifier, to the shared opener and
    // leaves the sheet open.
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://apps.apple.com/app/id1000000000"});
    EXPECT_EQ(delegate->finished, 0);

    auto done = buttonTitled(*sheet, "Done");
    ASSERT_NE(done, nullptr);
    // Only Done tells the delegate that the sheet is finished.
    EXPECT_TRUE(done->tap());
    EXPECT_EQ(delegate->finished, 1);
}

}  // namespace
}  // namespace platform::components::testing
