// The share sheet as a user meets it: the items' real texts, one row per activity this system
// performs, Cancel, and each outcome told to the completion handler with the activity's type.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/main_queue.hpp"
#include "platform/core/paths.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/clipboard.hpp"
#include "platform/ui/desktop_opener.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "platform/ui/menu_list_view.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view_search.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/ui/recording_opener.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"

namespace platform::ui::testing {
namespace {

namespace fs = std::filesystem;

/// Tells the kind of item by a placeholder, and the real text for each activity.
class TextSource : public ActivityItemSource {
  public:
    ActivityItemValue placeholderItem(ActivityViewController&) override {
        return std::string("string");
    }
    std::optional<ActivityItemValue> itemForActivityType(
        ActivityViewController&, const std::optional<std::string>& type) override {
        return std::string(type == activity_type::mail ? "Mail text & more" : "A quake hit");
    }
    std::string subjectForActivityType(ActivityViewController&,
                                       const std::optional<std::string>& type) override {
        return type == activity_type::mail ? "Quake: M 4.1" : "";
    }
};

class ShareSheetTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern lives in a writable
        // std::string, and it becomes home_ only once the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "riri-share-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Each test gets a new, empty directory as RIRIDODORI_HOME. TearDown unsets the variable
        // and removes the whole tree, so files saved by one test do not remain for the next.
        home_ = pattern;
        ::setenv("RIRIDODORI_HOME", home_.c_str(), 1);
        // The shared clipboard and desktop opener are set here and reset again in TearDown. The
        // opener is the recording one, so the addresses handed over by Open and Mail end up in
        // opener->opened.
        Clipboard::setShared(nullptr);
        DesktopOpener::setShared(opener);
    }
    void TearDown() override {
        // Undoes SetUp before the fixture's own teardown runs.
        DesktopOpener::setShared(nullptr);
        Clipboard::setShared(nullptr);
        ::unsetenv("RIRIDODORI_HOME");
        fs::remove_all(home_);
        UiTest::TearDown();
    }

    // Builds a sheet from the text source, plus the address unless withLink is false. It installs
    // a fresh root controller and window on each call, can turn the device, and presents without
    // animation. Every completion call is appended to outcomes, so a test can compare the whole
    // sequence across several sheets.
    std::shared_ptr<ActivityViewController> present(
        bool withLink = true, std::vector<std::string> excluded = {},
        ModalPresentationStyle style = ModalPresentationStyle::automatic, bool onItsSide = false) {
        std::vector<ActivityViewController::Item> items{std::make_shared<TextSource>()};
        if (withLink) {
            // The address is the item that Open and Mail work on; the first test shows that
            // without it no Open row is offered.
            items.emplace_back(*core::URL::fromString("https://example.org/m/?e_id=7"));
        }
        auto sheet = std::make_shared<ActivityViewController>(std::move(items));
        sheet->excludedActivityTypes = std::move(excluded);
        sheet->setModalPresentationStyle(style);
        sheet->completionWithItemsHandler = [this](const std::optional<std::string>& type,
                                                   bool completed) {
            outcomes.emplace_back(type, completed);
        };
        root = std::make_shared<ViewController>();
        window = std::make_shared<Window>();
        // Each call replaces the application's window and root, so after a second present() the
        // helpers search the new window. The earlier sheet is not dismissed here.
        Application::shared().setWindow(window);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Turning left is what the landscape test relies on to get an 844 by 390 window.
        if (onItsSide) {
            window->turnDevice(DeviceTurn::left);
        }
        root->present(sheet, false);
        // Laying out at once gives every row and button a frame before the test looks for them.
        window->layoutIfNeeded();
        return sheet;
    }

    /// The row or button titled `title`, touched where it shows.
    bool touch(const std::string& title) {
        // Lays out first, since an earlier touch may have changed what shows. Only the first
        // button whose accessibility label or current title matches is tapped, at its centre in
        // window coordinates. False means no such button exists; otherwise the tap's own result is
        // returned.
        window->layoutIfNeeded();
        for (const auto& button : ViewSearch::all<Button>(window)) {
            if (button->accessibilityLabel() == title || button->currentTitle() == title) {
                return touchButtonAt(*window, centreInWindow(*button));
            }
        }
        return false;
    }

    std::vector<std::string> rowTitles() {
        std::vector<std::string> titles;
        // Collects the rows of every menu list in the window, in search order; a row with no
        // accessibility label counts as an empty title.
        for (const auto& list : ViewSearch::all<MenuListView>(window)) {
            for (const auto& button : list->rowButtons()) {
                titles.push_back(button->accessibilityLabel().value_or(""));
            }
        }
        return titles;
    }

    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<ViewController> root;
    std::shared_ptr<Window> window;
    // One pair per completion call: the activity type (none for a cancel) and whether the activity
    // completed.
    std::vector<std::pair<std::optional<std::string>, bool>> outcomes;
    fs::path home_;
};

TEST_F(ShareSheetTest, ShowsTheRealTextsAndTheActivitiesOnOffer) {
    auto sheet = present();
    // The sheet shows the real texts joined by a newline, and never the placeholder "string".
    EXPECT_TRUE(ViewSearch::labelWithText(window, "A quake hit\nhttps://example.org/m/?e_id=7"));
    EXPECT_FALSE(ViewSearch::labelWithText(window, "string"));
    // The order is part of the expectation: Copy, Save to Files, Open, Mail.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Copy", "Save to Files", "Open", "Mail"}));
    // Cancel is the last button found in the window, and its bottom must lie within the sheet's
    // own view.
    auto cancel = ViewSearch::all<Button>(window).back();
    EXPECT_EQ(cancel->currentTitle(), "Cancel");
    EXPECT_LE(cancel->frame().maxY(), sheet->view()->bounds().height());
    root->dismiss(false);

    // Without an address there is nothing to open; an excluded activity is left out.
    present(false, {activity_type::mail});
    // Without the address Open disappears, and the excluded Mail is left out as well.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Copy", "Save to Files"}));
}

TEST_F(ShareSheetTest, OpenedOnAPhonesSideItsCancelIsWholeAndTheChoicesScrollAboveIt) {
    using Outcome = std::pair<std::optional<std::string>, bool>;
    // Presents with the device turned left, so the sheet lays out in an 844 by 390 window.
    auto sheet = present(true, {}, ModalPresentationStyle::automatic, true);
    ASSERT_EQ(window->bounds().size, (graphics::Size{844, 390}));
    const auto safe = window->safeAreaInsets();
    auto inWindow = [](const View& view) { return view.convert(view.bounds(), nullptr); };
    auto cancel = ViewSearch::all<Button>(window).back();
    ASSERT_EQ(cancel->currentTitle(), "Cancel");
    // With a window height of 390, Cancel's bottom must stay at or above 390 minus the bottom safe
    // inset, and its left edge at or beyond the left inset.
    EXPECT_LE(inWindow(*cancel).maxY(), 390 - safe.bottom) << "whole, above the home indicator";
    EXPECT_GE(inWindow(*cancel).minX(), safe.left);

    // The last choice waits below the fold, above Cancel, and scrolls into sight there.
    auto choices = ViewSearch::all<ScrollView>(sheet->view()).front();
    std::shared_ptr<Button> mail;
    // Keeps the last row of the last list, which is Mail given the row order checked in the first
    // test.
    for (const auto& list : ViewSearch::all<MenuListView>(window)) {
        mail = list->rowButtons().back();
    }
    ASSERT_TRUE(mail);
    // Mail reaching below the scroll view proves the choices overflow in landscape; otherwise the
    // scrolling below would test nothing.
    EXPECT_GT(inWindow(*mail).maxY(), inWindow(*choices).maxY()) << "the sheet is too short";
    EXPECT_LE(inWindow(*choices).maxY(), inWindow(*cancel).minY());
    const auto cancelBefore = inWindow(*cancel);
    // Asking for an offset of 1000 and clamping it scrolls to the very end, whatever the content
    // height is.
    choices->userScroll(choices->clampedOffset({0, 1000}));
    window->layoutIfNeeded();
    EXPECT_LE(inWindow(*mail).maxY(), inWindow(*choices).maxY()) << "scrolled into sight";
    // Cancel lies outside the scrolling part, so its frame in the window must be unchanged after
    // the scroll.
    EXPECT_EQ(inWindow(*cancel), cancelBefore) << "Cancel stays where it is";

    ASSERT_TRUE(touch("Cancel"));
    EXPECT_FALSE(root->presentedViewController());
    // Cancel reports no activity type and not completed.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{std::nullopt, false}}));
}

TEST_F(ShareSheetTest, EachActivityDoesItsWorkAndTellsItsType) {
    present();
    // Copy puts the joined texts on the shared clipboard and dismisses the sheet.
    ASSERT_TRUE(touch("Copy"));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(Clipboard::shared().text(), "A quake hit\nhttps://example.org/m/?e_id=7");

    present();
    ASSERT_TRUE(touch("Save to Files"));
    EXPECT_FALSE(root->presentedViewController());
    std::vector<fs::path> saved;
    // Exactly one file is expected in the documents directory: a .txt file holding the joined
    // texts plus a final newline.
    for (const auto& entry : fs::directory_iterator(core::documentsDirectory())) {
        saved.push_back(entry.path());
    }
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), ".txt");
    std::stringstream text;
    text << std::ifstream(saved[0]).rdbuf();
    EXPECT_EQ(text.str(), "A quake hit\nhttps://example.org/m/?e_id=7\n");
    // The person is told where the file went, on screen.
    const std::string notice =
        "Saved to " + saved[0].parent_path().string() + ":\n" + saved[0].filename().string();
    // The notice is both recorded as a side effect of kind "notice" and shown as a label with the
    // same text.
    EXPECT_EQ(SideEffects::shared().ofKind("notice").back().detail, notice);
    EXPECT_TRUE(ViewSearch::labelWithText(window, notice));

    // The sheet stays, deaf to Cancel, until the opener ended.
    auto sheet = present();
    // Open finishes through the main queue. Until runUntilIdle drains it, the sheet stays
    // presented and ignores Cancel, and outcomes still holds only the Copy and Save outcomes.
    ASSERT_TRUE(touch("Open"));
    EXPECT_TRUE(touch("Cancel"));
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(outcomes.size(), 2u);
    // Draining the queue lets the opener finish; the sheet then closes and Open reports completed.
    core::MainQueue::shared().runUntilIdle();
    EXPECT_FALSE(root->presentedViewController());
    present();
    ASSERT_TRUE(touch("Mail"));
    // Mail also finishes through the queue, so the opener gets the mailto address after the plain
    // one.
    core::MainQueue::shared().runUntilIdle();
    // The mail's own subject and text, escaped so that no text ends its field.
    EXPECT_EQ(opener->opened,
              (std::vector<std::string>{"https://example.org/m/?e_id=7",
                                        "mailto:?subject=Quake%3A%20M%204.1&body=Mail%20text%20%26"
                                        "%20more%0Ahttps%3A%2F%2Fexample.org%2Fm%2F%3Fe_id%3D7"}));
    using Outcome = std::pair<std::optional<std::string>, bool>;
    // Four completions in order, each with its type and true; the ignored Cancel added none.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{activity_type::copyToPasteboard, true},
                                              {activity_type::saveToFile, true},
                                              {activity_type::openWithDesktop, true},
                                              {activity_type::mail, true}}));
}

TEST_F(ShareSheetTest, CancelFailureAndDismissalByTheUser) {
    using Outcome = std::pair<std::optional<std::string>, bool>;
    present();
    ASSERT_TRUE(touch("Cancel"));
    EXPECT_FALSE(root->presentedViewController());

    // An opener that finds no application: the activity is heard, not completed, with its
    // error; so is mail.
    opener->works = false;
    // With works off, Open ends unsuccessfully on the main queue, and the sheet keeps an error
    // whose code the test expects to be 3.
    auto sheet = present();
    ASSERT_TRUE(touch("Open"));
    core::MainQueue::shared().runUntilIdle();
    ASSERT_TRUE(sheet->activityError());
    EXPECT_EQ(sheet->activityError()->code, 3);
    // Mail fails the same way and adds a second not-completed outcome, with its own type.
    present();
    ASSERT_TRUE(touch("Mail"));
    core::MainQueue::shared().runUntilIdle();

    // Closed by the user some other way (outside, Escape): a cancel, heard once.
    sheet = present();
    // A simulated user dismissal counts as a cancel and adds exactly one outcome.
    ASSERT_TRUE(sheet->presentationController()->simulateUserDismissal());
    // Escape, also where the sheet fills the screen and offers no dismissal of its own.
    sheet = present(true, {}, ModalPresentationStyle::fullScreen);
    InputDispatcher input;
    EXPECT_TRUE(input.key(Key::escape));
    EXPECT_FALSE(root->presentedViewController());
    // The second Escape finds nothing presented and is not handled, so it adds no outcome.
    EXPECT_FALSE(input.key(Key::escape));
    // Five outcomes in order: Cancel, failed Open, failed Mail, the user dismissal and Escape.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{std::nullopt, false},
                                              {activity_type::openWithDesktop, false},
                                              {activity_type::mail, false},
                                              {std::nullopt, false},
                                              {std::nullopt, false}}));
}

}  // namespace
}  // namespace platform::ui::testing
