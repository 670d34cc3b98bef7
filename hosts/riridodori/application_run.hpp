#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/riridodori/launch_preparation.hpp"
#include "hosts/riridodori/screen_window.hpp"
#include "hosts/riridodori/script.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/ui/application_lifecycle.hpp"
#include "platform/ui/input_dispatcher.hpp"

namespace riri::host {

/// Runs the application: launches it, waits for the world store's first refresh (which the
/// screens start), then plays the script through the platform's input (or, headless without
/// one, writes the root screen and reports what the world store holds), and ends the
/// application's life as the system would. Each step but a wait goes once the stores'
/// refreshes under way have ended and their replies reached the screens, so a tab that starts
/// a refresh shows its rows to the step after. Headless, the run ends after its steps, and a
/// failed first refresh or a step that reached nothing makes its status 1. In a window, the
/// run ends when the person closes the window (or after the steps, when asked to). Drives the
/// main queue on the calling thread. Returns the process exit status.
class ApplicationRun {
  public:
    struct Options {
        std::vector<ScriptStep> steps;
        /// What the application is launched for (a quick action of the desktop entry).
        platform::ui::LaunchOptions launchOptions;
        std::filesystem::path outputFolder = "riridodori-out";
        /// Give up on the first refresh after this many seconds of the application's clock.
        double refreshTimeout = 60;
        /// Show the application in a window when there is a display.
        bool window = false;
        /// In a window, end the run after the steps as a headless run does.
        bool exitAfterSteps = false;
        /// The device is held on its side from the launch on.
        bool landscape = false;
    };

    ApplicationRun(std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle, Options options);
    int run();

  private:
    void awaitFirstRefresh();
    void watchRefreshes();
    void refreshEnded();
    void storesRefreshed(bool worldFailed);
    void nextStep();
    /// Each of these, when the next step must wait, arranges for nextStep to run again and
    /// says so.
    bool settlesFirst();
    bool awaitsRefreshes();
    bool awaitsHandover();
    bool perform(const ScriptStep& step);
    bool writeScreenshot(const std::string& name);
    void report() const;
    void finish(int status);

    std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle_;
    Options options_;
    std::size_t next_ = 0;
    std::shared_ptr<class InboxPump> inbox_;
    std::unique_ptr<class ScreenWindow> screen_;
    std::unique_ptr<LaunchPreparation> preparation_;
    platform::ui::InputDispatcher input_;
    bool finished_ = false;
    int status_ = 0;
    bool refreshed_ = false;
    platform::core::ObservationToken firstRefreshEnd_;
    std::vector<platform::core::ObservationToken> refreshWatch_;
    int refreshesUnderWay_ = 0;
    static constexpr int kSettlingTurns = 20;
    int settlingTurns_ = 0;
    /// The next step waits for the refreshes under way; a number, so that a late timer of an
    /// earlier wait lets no later step go early.
    std::optional<std::size_t> stepAwaitingRefresh_;
    /// Looks, a few milliseconds apart, for the stores to finish handing over a reply.
    static constexpr double kHandoverPollSeconds = 0.005;
    int handoverPolls_ = 0;
};

}  // namespace riri::host
