// A notification arriving while the application is in front: shown as its delegate chose,
// and a tap on its banner answered as a tap on the notification.

#include "platform/notify/in_front_presentation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components/audio_player.hpp"
#include "platform/components/sound_output.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/application_lifecycle.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "platform/ui/window.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace platform::notify {
namespace {

using components::AudioPlayer;

/// Both delegates at once, writing what happens into one story.
class Recorder : public UserNotificationCenterDelegate, public ui::ApplicationDelegate {
  public:
    // The options handed to the center's completion; each case below sets them before delivering.
    unsigned options = presentation_option::sound | presentation_option::alert;
    std::vector<std::string> story;

    void willPresentNotification(UserNotificationCenter&, const Notification&,
                                 std::function<void(unsigned)> completion) override {
        // The completion runs before this returns, so deliver can give back the chosen options
        // directly.
        completion(options);
    }
    void didReceiveNotificationResponse(UserNotificationCenter&,
                                        const NotificationResponse& response,
                                        std::function<void()> completion) override {
        // Records the action and title in the same story as the lifecycle calls, so their relative
        // order can be checked.
        story.push_back("answer " + response.actionIdentifier + " " +
                        response.notification.request.content.title);
        completion();
    }
    void openSettingsForNotification(UserNotificationCenter&,
                                     const std::optional<Notification>&) override {}

    bool didFinishLaunching(const ui::LaunchOptions&) override { return true; }
    void willResignActive() override { story.push_back("resign"); }
    void didBecomeActive() override { story.push_back("active"); }
    void willEnterForeground() override { story.push_back("foreground"); }
};

class InFrontPresentationTest : public riri::testing::MainQueueTest {
  protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        // Sound output is off, while AudioPlayer still logs each play, which played() reads.
        components::SoundOutput::setEnabled(false);
        AudioPlayer::clearLog();
        // The shared application and center are reset for each test, so one test's banner,
        // delegate or window never reaches the next.
        ui::Application::shared().reset();
        ui::Application::shared().setWindow(
            std::make_shared<ui::Window>(graphics::Rect(0, 0, 390, 844)));
        center().resetForTesting();
        center().setDelegate(recorder_);
        center().setLifecycle(lifecycle_);
        // Launching writes lifecycle steps into the story, so the story is cleared after launch.
        lifecycle_->launch();
        recorder_->story.clear();
    }
    void TearDown() override {
        center().resetForTesting();
        ui::Application::shared().reset();
        MainQueueTest::TearDown();
    }

    static UserNotificationCenter& center() { return UserNotificationCenter::current(); }

    static Notification notification(const std::string& title, const std::string& sound) {
        // Builds an alert with the given title and sound; the body is always "Body text" and the
        // identifier "id".
        return *Notification::fromPayload(R"({"aps":{"alert":{"title":")" + title +
                                              R"(","body":"Body text"},"sound":")" + sound +
                                              R"("},"e_id":"x"})",
                                          "id", core::Date{});
    }

    static std::vector<std::string> played() {
        std::vector<std::string> plays;
        for (const auto& entry : AudioPlayer::log()) {
            if (entry.starts_with("play ")) {
                // Keeps only the file name after the last slash, so the check does not depend on
                // the folder the sound was found in.
                plays.push_back(entry.substr(entry.find_last_of('/') + 1));
            }
        }
        return plays;
    }

    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
    std::shared_ptr<ui::ApplicationLifecycle> lifecycle_ =
        std::make_shared<ui::ApplicationLifecycle>(recorder_);
};

TEST_F(InFrontPresentationTest, ShowsWhatTheDelegateChose) {
    struct Case {
        unsigned options;
        bool banner;
        bool sound;
    };
    // The alert option alone decides the banner and the sound option alone decides the playing;
    // deliver returns the options unchanged.
    for (const auto& [options, banner, sound] : std::vector<Case>{
             {presentation_option::sound | presentation_option::alert, true, true},
             {presentation_option::alert, true, false},
             {presentation_option::sound, false, true},
             {0, false, false},
         }) {
        SCOPED_TRACE(options);
        // The banner and the audio log are reset for each case, so one case's banner or sound
        // cannot pass for the next.
        InFrontPresentation::reset();
        AudioPlayer::clearLog();
        recorder_->options = options;
        EXPECT_EQ(center().deliver(notification("Quake", "w-e_style.caf")), options);
        const auto shown = InFrontPresentation::bannerOnShow();
        ASSERT_EQ(shown != nullptr, banner);
        if (shown) {
            EXPECT_EQ(shown->superview(), ui::Application::shared().window());
            EXPECT_EQ(shown->titleLabel()->text(), "Quake");
            EXPECT_EQ(shown->bodyLabel()->text(), "Body text");
            EXPECT_GT(shown->frame().minY(), 0);
            EXPECT_LE(shown->frame().maxX(), 390);
        }
        EXPECT_EQ(played(),
                  sound ? std::vector<std::string>{"w-e_style.caf"} : std::vector<std::string>{});
    }
}

TEST_F(InFrontPresentationTest, TheBannerStaysAFewSecondsAndANewerOneTakesItsPlace) {
    center().deliver(notification("First", ""));
    const auto first = InFrontPresentation::bannerOnShow();
    advance(InFrontPresentation::kBannerSeconds - 1);
    // The second arrives one second before the first one's time ends. The first banner leaves at
    // once, and 1.5 s later, past the first one's end, the second is still shown because its own
    // time started when it arrived.
    center().deliver(notification("Second", ""));
    EXPECT_EQ(first->superview(), nullptr);
    advance(1.5);
    ASSERT_TRUE(InFrontPresentation::bannerOnShow()) << "the first one's time ends not the second";
    EXPECT_EQ(InFrontPresentation::bannerOnShow()->titleLabel()->text(), "Second");
    // A full kBannerSeconds later the second banner has gone as well.
    advance(InFrontPresentation::kBannerSeconds);
    EXPECT_FALSE(InFrontPresentation::bannerOnShow());

    // In the background the system shows it, not the application.
    lifecycle_->enterBackground();
    center().deliver(notification("Third", "w-e_style.caf"));
    EXPECT_FALSE(InFrontPresentation::bannerOnShow());
    EXPECT_TRUE(played().empty());
}

TEST_F(InFrontPresentationTest, OnlyASoundOfTheBundleIsPlayed) {
    // A path climbing out of the bundle, an absolute path, a subfolder name, "default", a missing
    // file and an empty name: none of them is played.
    for (const char* name : {"../sounds/w-e_style.caf", "/etc/passwd", "sounds/w-e_style.caf",
                             "default", "missing.caf", ""}) {
        SCOPED_TRACE(name);
        center().deliver(notification("Quake", name));
        EXPECT_TRUE(played().empty());
    }
}

TEST_F(InFrontPresentationTest, ATapOnTheBannerAnswersItAndBringsTheApplicationToTheFront) {
    center().deliver(notification("Quake", ""));
    const auto banner = InFrontPresentation::bannerOnShow();
    ASSERT_TRUE(banner);
    ui::InputDispatcher input;
    // Taps the banner's middle in window coordinates; runUntilIdle lets the queued answer and the
    // lifecycle steps run.
    ASSERT_TRUE(input.tap(banner->convertToWindow(banner->bounds().center()), 1));
    runUntilIdle();
    EXPECT_FALSE(InFrontPresentation::bannerOnShow());
    // The answer first, so the screens find what it handed over when they become active.
    EXPECT_EQ(recorder_->story, (std::vector<std::string>{
                                    "answer " + std::string(kDefaultActionIdentifier) + " Quake",
                                    "resign", "active"}));

    // From the background, the answer brings it to the foreground.
    recorder_->story.clear();
    lifecycle_->enterBackground();
    // Cleared again after enterBackground, so only what the answer brings about is recorded.
    recorder_->story.clear();
    // A response with a named action arriving in the background: the answer comes first, then
    // foreground and active.
    center().respond({notification("Later", ""), "newEvent_view"});
    EXPECT_EQ(recorder_->story,
              (std::vector<std::string>{"answer newEvent_view Later", "foreground", "active"}));
}

}  // namespace
}  // namespace platform::notify
