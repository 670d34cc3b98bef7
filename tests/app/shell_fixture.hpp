#pragma once

#include <memory>

#include <cstdlib>

#include "app/app_delegate.hpp"
#include "app/scenes.hpp"
#include "platform/components/hosted_services.hpp"
#include "platform/components/remote_config.hpp"
#include "platform/location/gazetteer.hpp"
#include "platform/location/location_manager.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/application_lifecycle.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/watch/watch_session.hpp"
#include "tests/app/app_state_fixture.hpp"

namespace riri::testing {

/// The application state against the stand-in, plus an application delegate with its
/// lifecycle and fresh platform stand-ins (no position, no token, no watch).
class ShellTest : public AppStateTest {
  protected:
    void SetUp() override {
        AppStateTest::SetUp();
        resetPlatform();
        // The launch fetches the remote configuration from the stand-in of this test.
        ::setenv("RIRIDODORI_REMOTE_CONFIG_URL",
                 (backend_.baseURL() + "/remote_config.json").c_str(), 1);
        platform::components::RemoteConfig::shared().setSessionForTesting(forwardingSession());
        provideStandInScenes();
        delegate_ = std::make_shared<AppDelegate>();
        lifecycle_ = std::make_shared<platform::ui::ApplicationLifecycle>(delegate_);
    }

    void TearDown() override {
        lifecycle_.reset();
        delegate_.reset();
        runUntilIdle();
        resetPlatform();
        AppStateTest::TearDown();
        platform::components::RemoteConfig::shared().reset();
        platform::components::HostedServices::reset();
        ::unsetenv("RIRIDODORI_REMOTE_CONFIG_URL");
    }

    /// The screens live above this layer: each root scene is an empty screen here.
    static void provideStandInScenes() {
        for (const auto& scene :
             {scenes::listTab, scenes::mapTab, scenes::tsunamiTab, scenes::settingsTab,
              scenes::tabletMaster, scenes::tabletDetail, scenes::extraTab}) {
            platform::ui::provideScene(scene, [] {
                return platform::ui::NavigationController::create(
                    std::make_shared<platform::ui::ViewController>());
            });
        }
    }

    static void resetPlatform() {
        platform::location::LocationManager::resetForTesting();
        platform::notify::UserNotificationCenter::current().resetForTesting();
        platform::watch::WatchSession::defaultSession().resetForTesting();
        platform::location::Gazetteer::setSharedDirectoryForTesting(RIRI_SHARED_DATA
                                                                    "/basemap-missing");
    }

    /// Launches and lets everything the launch queued (not the delayed work) run, the replies
    /// to its requests included: their handlers write settings from the sessions' queues, so a
    /// test must not race them.
    bool launch(const platform::ui::LaunchOptions& options = {}) {
        const bool result = lifecycle_->launch(options);
        settle();
        return result;
    }

    std::size_t selectedTab() const {
        auto tabs = std::dynamic_pointer_cast<platform::ui::TabBarController>(
            delegate_->window->rootViewController());
        if (!tabs) {
            ADD_FAILURE() << "root is not a tab bar controller";
        }
        return tabs ? tabs->selectedIndex() : platform::ui::TabBarController::kNotFound;
    }

    std::shared_ptr<AppDelegate> delegate_;
    std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle_;
};

}  // namespace riri::testing
