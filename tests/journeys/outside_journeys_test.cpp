// Journeys that leave the application: the settings' review, social and other-app rows and
// the detail's share sheet hand their addresses and files to the desktop's opener (a
// stand-in), and say so when nothing opened them.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lists/event_cell.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/string_table.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

using testing::JourneyTest;
using Outcome = testing::StandInOpener::Outcome;

class OutsideJourney : public JourneyTest {
  protected:
    std::optional<platform::graphics::Point> firstRow() const {
        return firstReachable<EventCell>();
    }
    bool handedCount(std::size_t count, const std::string& what) {
        return waitUntil([&] { return opener->handed().size() == count; }, what);
    }
};

TEST_F(OutsideJourney, TheSettingsRowsOpenTheStoreAndTheSocialPageOnTheDesktop) {
    tap("Settings");
    wait(0.5);
    // The information rows are far down the list.
    for (int turns = 0; turns < 10 && !canSee("Our other app"); ++turns) {
        step("wheel 195 500 5");
        wait(0.3);
    }
    for (const char* row : {"Write a review", "Follow us", "Our other app"}) {
        ASSERT_TRUE(canSee(row)) << row;
    }
    tap("Write a review");
    ASSERT_TRUE(handedCount(1, "the review page handed over"));
    tap("Follow us");
    ASSERT_TRUE(handedCount(2, "the social page handed over"));
    // The store does not list the other application: its store page opens instead.
    tap("Our other app");
    wait(1);
    ASSERT_TRUE(handedCount(3, "the other application's store page handed over"));
    EXPECT_EQ(opener->handed(), (std::vector<std::string>{
                                    "https://apps.apple.com/app/id1000000000?action=write-review",
                                    "https://www.facebook.com/riridodori",
                                    "https://apps.apple.com/app/id1000000001"}));
}

TEST_F(OutsideJourney, ASettingsRowThatNothingOnTheDesktopOpensIsTold) {
    opener->setOutcome(Outcome::fails);
    tap("Settings");
    wait(0.5);
    for (int turns = 0; turns < 10 && !canSee("Our other app"); ++turns) {
        step("wheel 195 500 5");
        wait(0.3);
    }
    const std::string told = platform::core::localized("cantOpenLinkMsg");
    std::size_t handed = 0;
    for (const char* row : {"Write a review", "Follow us", "Our other app"}) {
        SCOPED_TRACE(row);
        tap(row);
        ASSERT_TRUE(handedCount(++handed, "the address handed over"));
        // Where the person looks: in sight, although the list was scrolled to the row.
        ASSERT_TRUE(waitUntil([&] { return canSee(told); }, "the failure told"));
        shot("told");
        // The banner leaves (the application's clock: no sleep).
        wait(6);
        EXPECT_FALSE(canSee(told));
    }
}

TEST_F(OutsideJourney, TheShareSheetSaysWhatTheDesktopDidWithTheEvent) {
    ASSERT_TRUE(waitUntil([&] { return firstRow().has_value(); }, "an event row"));
    const auto row = *firstRow();
    click(row.x, row.y);
    wait(1);

    // Nothing on the desktop opens the event's page: the person is told.
    opener->setOutcome(Outcome::fails);
    tap("share event details");
    tap("Open");
    ASSERT_TRUE(waitUntil([&] { return labelOnShow("Sharing did not complete.") != nullptr; },
                          "the failure told"));
    EXPECT_FALSE(labelOnShow("Event shared."));
    ASSERT_EQ(opener->handed().size(), 1u);
    EXPECT_NE(opener->handed()[0].find("e_id="), std::string::npos) << opener->handed()[0];
    // The banner leaves and the share button is back (the application's clock: no sleep).
    wait(6);

    // Saved: where the files went is on show.
    tap("share event details");
    tap("Save to Files");
    wait(0.5);
    const std::string documents = platform::core::documentsDirectory();
    std::optional<std::string> notice;
    for (const auto& label : onShow<platform::ui::Label>()) {
        const auto text = label->text().value_or("");
        if (text.rfind("Saved to " + documents + ":\n", 0) == 0) {
            notice = text;
        }
    }
    ASSERT_TRUE(notice) << "the saved files' folder on show";
    EXPECT_NE(notice->find(".txt"), std::string::npos) << *notice;
    EXPECT_NE(notice->find(".png"), std::string::npos) << *notice;
    shot("saved-notice");
    wait(6);

    // The desktop opens it: shared.
    opener->setOutcome(Outcome::opens);
    tap("share event details");
    tap("Open");
    ASSERT_TRUE(
        waitUntil([&] { return labelOnShow("Event shared.") != nullptr; }, "the share told"));
    EXPECT_EQ(opener->handed().size(), 2u);
}

}  // namespace
}  // namespace riri
