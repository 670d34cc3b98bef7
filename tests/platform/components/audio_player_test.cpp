// The audio player: the tone files decode, a play is recorded where no device is, and a new
// player in place of the old one cuts the old sound off.

#include "platform/components/audio_player.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/components/audio_session.hpp"
#include "platform/components/sound_output.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace platform::components {
namespace {

const std::string kSounds = std::string(RIRI_RESOURCES) + "/sounds/";

class AudioPlayerTest : public riri::testing::MainQueueTest {
  protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        SoundOutput::setEnabled(false);
        AudioPlayer::clearLog();
    }
    void TearDown() override {
        AudioPlayer::clearLog();
        AudioSession::shared().reset();
        MainQueueTest::TearDown();
    }
};

TEST_F(AudioPlayerTest, EveryToneFileDecodes) {
    for (const char* tone : {"w-e_style", "sci-fi_alarm2", "fire_house_alarm", "fire_station_alert",
                             "dingaling", "silent"}) {
        std::optional<core::Error> error;
        auto player = AudioPlayer::create(kSounds + tone + ".caf", error);
        ASSERT_TRUE(player) << tone << ": " << (error ? error->localizedDescription : "");
        EXPECT_GT(player->duration(), 0.1) << tone;
        EXPECT_LT(player->duration(), 2.0) << tone;
    }
}

TEST_F(AudioPlayerTest, WhatIsNotASoundGivesAnError) {
    const auto text = std::filesystem::temp_directory_path() / "riri-not-a-sound.caf";
    std::ofstream(text) << "caff, but not really";
    for (const std::string& path : {kSounds + "missing.caf", text.string()}) {
        std::optional<core::Error> error;
        EXPECT_FALSE(AudioPlayer::create(path, error)) << path;
        ASSERT_TRUE(error) << path;
        EXPECT_FALSE(error->localizedDescription.empty());
    }
    std::filesystem::remove(text);
    EXPECT_TRUE(AudioPlayer::log().empty());
}

TEST_F(AudioPlayerTest, WithoutADeviceThePlayIsRecordedAndLastsTheSound) {
    std::optional<core::Error> error;
    auto first = AudioPlayer::create(kSounds + "dingaling.caf", error);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->play());
    EXPECT_FALSE(first->isOnDevice());
    EXPECT_TRUE(first->isPlaying());
    advance(first->duration() + 0.01);
    EXPECT_FALSE(first->isPlaying());
    first->stop();  // already over: nothing to cut off

    // A new player in place of one still playing stops it.
    EXPECT_TRUE(first->play());
    first = AudioPlayer::create(kSounds + "w-e_style.caf", error);
    ASSERT_TRUE(first);
    first->play();
    EXPECT_EQ(AudioPlayer::log(),
              (std::vector<std::string>{
                  "play " + kSounds + "dingaling.caf", "play " + kSounds + "dingaling.caf",
                  "stop " + kSounds + "dingaling.caf", "play " + kSounds + "w-e_style.caf"}));
}

TEST_F(AudioPlayerTest, WithOutputOnAPlayNeverFails) {
    // The silent tone: a machine with a sound card plays it without a sound.
    SoundOutput::setEnabled(true);
    std::optional<core::Error> error;
    auto player = AudioPlayer::create(kSounds + "silent.caf", error);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->play());
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    player.reset();
    SoundOutput::setEnabled(false);
    EXPECT_EQ(AudioPlayer::log().front(), "play " + kSounds + "silent.caf");
}

}  // namespace
}  // namespace platform::components
