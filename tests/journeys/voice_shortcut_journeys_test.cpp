// Journeys with the voice shortcut of the advanced settings: added with a phrase of one's
// own, its phrase changed, then deleted, each through the sheets the button opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components/add_voice_shortcut_button.hpp"
#include "platform/ui/text_field.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

namespace components = platform::components;
using testing::JourneyTest;

class VoiceShortcutJourney : public JourneyTest {
  protected:
    void SetUp() override {
        JourneyTest::SetUp();
        components::VoiceShortcutCenter::shared().reset();
    }
    void TearDown() override {
        components::VoiceShortcutCenter::shared().reset();
        JourneyTest::TearDown();
    }

    static std::vector<std::string> phrases() {
        std::vector<std::string> said;
        for (const auto& shortcut : components::VoiceShortcutCenter::shared().allVoiceShortcuts()) {
            said.push_back(shortcut.invocationPhrase);
        }
        return said;
    }
    std::shared_ptr<components::AddVoiceShortcutButton> button() const {
        const auto shown = onShow<components::AddVoiceShortcutButton>();
        return shown.empty() ? nullptr : shown.front();
    }
    std::shared_ptr<platform::ui::TextField> phraseField() const {
        const auto shown = onShow<platform::ui::TextField>();
        return shown.size() == 1 ? shown.front() : nullptr;
    }
    /// Where the person clicks to empty the field being edited.
    void clickClearButton() {
        auto field = phraseField();
        ASSERT_TRUE(field);
        const auto clear = field->clearButtonRect();
        ASSERT_TRUE(clear) << "the clear button shows while the phrase is edited";
        const auto at = field->convertToWindow(clear->center());
        click(at.x, at.y);
    }
    void openAdvancedSettings() {
        tap("Settings");
        wait(0.5);
        tap("Advanced Settings");
        wait(0.5);
    }
};

TEST_F(VoiceShortcutJourney, AShortcutIsAddedRenamedAndDeleted) {
    openAdvancedSettings();
    ASSERT_TRUE(button());
    const std::string suggested = button()->shortcut()->suggestedInvocationPhrase().value_or("");
    ASSERT_FALSE(suggested.empty());
    ASSERT_EQ(suggested.back(), '?');

    // The add sheet shows the suggested phrase; Cancel leaves with nothing added.
    tap("Add to Siri");
    wait(0.5);
    ASSERT_TRUE(phraseField()) << "the add sheet with its phrase";
    EXPECT_EQ(phraseField()->text(), suggested);
    EXPECT_TRUE(canSee("Add"));
    tap("Cancel");
    wait(0.5);
    EXPECT_FALSE(phraseField()) << "Cancel closed the sheet";
    EXPECT_TRUE(phrases().empty());
    EXPECT_EQ(button()->title(), "Add to Siri");
    tap("Add to Siri");
    wait(0.5);
    key("escape");
    wait(0.5);
    EXPECT_FALSE(phraseField()) << "Escape is the sheet's Cancel";
    EXPECT_TRUE(phrases().empty());

    // Added with the person's own ending: the question mark off, ", today?" typed.
    tap("Add to Siri");
    wait(0.5);
    tap("Phrase");
    key("backspace");
    type(", today?");
    shot("add-sheet");
    tap("Add");
    wait(0.5);
    const std::string own = suggested.substr(0, suggested.size() - 1) + ", today?";
    EXPECT_FALSE(phraseField()) << "Add closed the sheet";
    EXPECT_EQ(phrases(), std::vector<std::string>{own});
    EXPECT_EQ(button()->title(), "Added to Siri") << "the button follows";
    EXPECT_EQ(button()->addedPhrase(), own);

    // The edit sheet: an emptied phrase cannot be kept, a new one can.
    tap("Added to Siri");
    wait(0.5);
    ASSERT_TRUE(phraseField()) << "the edit sheet";
    EXPECT_EQ(phraseField()->text(), own);
    EXPECT_TRUE(canSee("Delete Shortcut"));
    tap("Phrase");
    clickClearButton();
    tap("Done");
    wait(0.5);
    EXPECT_TRUE(phraseField()) << "Done does nothing without a phrase";
    EXPECT_EQ(phrases(), std::vector<std::string>{own});
    type("Quakes near me");
    shot("edit-sheet");
    tap("Done");
    wait(0.5);
    EXPECT_FALSE(phraseField()) << "Done closed the sheet";
    EXPECT_EQ(phrases(), std::vector<std::string>{"Quakes near me"});
    EXPECT_EQ(button()->addedPhrase(), "Quakes near me");

    // Cancel on the edit sheet keeps the shortcut as it was, whatever was typed.
    tap("Added to Siri");
    wait(0.5);
    tap("Phrase");
    type("now");
    tap("Cancel");
    wait(0.5);
    EXPECT_EQ(phrases(), std::vector<std::string>{"Quakes near me"});

    // Deleted: the button asks to add again.
    tap("Added to Siri");
    wait(0.5);
    tap("Delete Shortcut");
    wait(0.5);
    EXPECT_FALSE(phraseField()) << "Delete closed the sheet";
    EXPECT_TRUE(phrases().empty());
    EXPECT_EQ(button()->title(), "Add to Siri");
    EXPECT_FALSE(button()->addedPhrase());
}

}  // namespace
}  // namespace riri
