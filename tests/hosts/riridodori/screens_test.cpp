// Every scene the application registers is made by its factory, on both idioms; a scene that
// went missing ends the start-up naming it.

#include "hosts/riridodori/screens.hpp"

#include <gtest/gtest.h>

#include "app/app_singleton.hpp"
#include "app/scenes.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/view_controller.hpp"
#include "tests/platform/core/scoped_environment.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace riri::host {
namespace {

namespace core = platform::core;
namespace ui = platform::ui;

// Each test starts from an empty storyboard registry and a fresh application singleton, with its
// home in a temporary folder and both backend hosts pointed at a port where nothing listens.
class ScreensTest : public riri::testing::MainQueueTest {
  protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        // The settings are saved before anything changes them, so that TearDown can put back the
        // idiom a test switched.
        settings_ = core::PlatformSettings::current();
        environment_.set("RIRIDODORI_HOME", home_.path());
        environment_.set("RIRIDODORI_RESOURCES", RIRI_SOURCE_DIR "/resources");
        // Nothing answers there: a screen that asks the backend on being made hears a refusal.
        environment_.set("RIRIDODORI_CDN_HOST", "127.0.0.1:1");
        environment_.set("RIRIDODORI_PRODUCT_HOST", "127.0.0.1:1");
        // Reset before the test as well as after it, so that scenes registered by an earlier test
        // cannot make a missing one look present.
        AppSingleton::resetSharedForTesting();
        ui::Storyboard::reset();
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: registry and singleton go first, then the
        // saved settings come back, and the queue fixture is torn down last.
        ui::Storyboard::reset();
        AppSingleton::resetSharedForTesting();
        core::PlatformSettings::set(settings_);
        MainQueueTest::TearDown();
    }

  private:
    core::PlatformSettings settings_;
    core::testing::TemporaryFolder home_;
    core::testing::ScopedEnvironment environment_;
};

TEST_F(ScreensTest, EveryRegisteredSceneIsMadeOnBothIdioms) {
    // The screens are registered again after each idiom is set, so each pass builds every scene
    // under that idiom's settings.
    for (const auto idiom : {core::DeviceIdiom::phone, core::DeviceIdiom::tablet}) {
        auto settings = core::PlatformSettings::current();
        settings.idiom = idiom;
        core::PlatformSettings::set(settings);
        registerApplicationScreens();
        const auto names = ui::Storyboard::sceneNames();
        // At least the required scenes: the registry may hold more than that list.
        EXPECT_GE(names.size(), riri::scenes::required().size());
        for (const auto& [storyboard, identifier] : names) {
            EXPECT_TRUE(ui::Storyboard::instantiate(storyboard, identifier))
                << storyboard << "/" << identifier;
        }
        // Work the new screens left on the main queue, such as the refused backend requests, runs
        // out before the next idiom begins.
        runUntilIdle();
    }
}

TEST_F(ScreensTest, AMissingSceneEndsTheStartNamingIt) {
    registerApplicationScreens();
    // Main/TabListNC is registered, so the fatal message names only the scene that is not.
    EXPECT_DEATH(ui::requireScenes({{"Main", "TabListNC"}, {"Main", "NoSuchScene"}}),
                 "Fatal error: scenes that no screen registered: Main/NoSuchScene");
    // Opening a scene that was never registered also ends the process, naming the scene and its
    // storyboard.
    EXPECT_DEATH(ui::openScene(ui::Scene<>{"Main", "NoSuchScene"}),
                 "no scene \"NoSuchScene\" of the right kind in storyboard \"Main\"");
}

}  // namespace
}  // namespace riri::host
