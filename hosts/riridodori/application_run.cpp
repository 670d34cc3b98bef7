#include "hosts/riridodori/application_run.hpp"

#include "hosts/riridodori/inbox_pump.hpp"
#include "hosts/riridodori/step_player.hpp"
#include "hosts/riridodori/window_loop.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>

#include "app/app_delegate.hpp"
#include "app/riridodori_singleton.hpp"
#include "model/constants.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/graphics/quick_png.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view_dump.hpp"
#include "platform/ui/window.hpp"

namespace riri::host {

namespace core = platform::core;
namespace ui = platform::ui;
namespace graphics = platform::graphics;

namespace {

std::string isoTime(core::Date date) {
    return core::formatMachineDate(date, "yyyy-MM-dd'T'HH:mm:ss'Z'", "UTC");
}

}  // namespace

ApplicationRun::ApplicationRun(std::shared_ptr<ui::ApplicationLifecycle> lifecycle, Options options)
    : lifecycle_(std::move(lifecycle)), options_(std::move(options)) {}

int ApplicationRun::run() {
    auto& queue = core::MainQueue::shared();
    queue.adoptCurrentThread();
    std::error_code error;
    std::filesystem::create_directories(options_.outputFolder, error);
    if (error) {
        std::fprintf(stderr, "riridodori: cannot make the output folder %s: %s\n",
                     options_.outputFolder.c_str(), error.message().c_str());
        return 1;
    }
    awaitFirstRefresh();
    watchRefreshes();
    if (options_.window) {
        // A person taps a row seconds after launch; a scripted run goes on at once and would
        // only spend its processor time on it.
        preparation_ = std::make_unique<LaunchPreparation>();
    }
    lifecycle_->launch(options_.launchOptions);
    if (options_.landscape) {
        if (auto window = ui::Application::shared().window()) {
            window->turnDevice(ui::DeviceTurn::left);
        }
    }
    platform::notify::LocalPushChannel channel;
    if (channel.prepare()) {
        std::printf("push and link inbox: %s\n", channel.folder().c_str());
        inbox_ = std::make_shared<InboxPump>(std::move(channel), lifecycle_);
        inbox_->start();
    }
    if (options_.window) {
        auto window = ui::Application::shared().window();
        screen_ = ScreenWindow::open(window ? window->bounds().size : graphics::Size{390, 844});
        if (screen_) {
            std::printf("window %.0fx%.0f\n", window ? window->bounds().size.width : 390.0,
                        window ? window->bounds().size.height : 844.0);
        } else {
            std::fprintf(stderr, "riridodori: no window (no display or no SDL2); headless\n");
        }
    }
    if (!screen_) {
        queue.run();
        return status_;
    }
    {
        WindowLoop loop(*screen_, input_);
        while (!finished_) {
            if (!loop.turn()) {
                // Closing the window ends the application's life as the platform would.
                finish(status_);
                break;
            }
        }
    }
    screen_.reset();
    return status_;
}

void ApplicationRun::awaitFirstRefresh() {
    // The screens refresh the world store as they load; a refresh of the run's own beside
    // theirs would download the feed twice. The end is posted on the main queue, and only
    // once the launch has started the refresh, so observing before the launch misses nothing.
    firstRefreshEnd_ = core::NotificationCenter::defaultCenter().addObserver(
        LOADEND_NOTIFICATION, [this](const core::Notification&) {
            firstRefreshEnd_ = {};
            storesRefreshed(!RiridodoriSingleton::worldStore()->lastRefresh());
        });
    // Nothing is kept of the timer: it is harmless once the refresh has come in.
    (void)core::MainQueue::shared().asyncAfter(options_.refreshTimeout, [this] {
        if (!refreshed_) {
            std::fprintf(stderr, "riridodori: the world store did not refresh within %.0f s\n",
                         options_.refreshTimeout);
            if (screen_) {
                // The window stays with the person, who sees what the screens show of it.
                storesRefreshed(true);
            } else {
                finish(1);
            }
        }
    });
}

void ApplicationRun::watchRefreshes() {
    auto& centre = core::NotificationCenter::defaultCenter();
    for (const char* start : {LOADSTART_NOTIFICATION, TSUNLOADSTART_NOTIFICATION}) {
        refreshWatch_.push_back(
            centre.addObserver(start, [this](const core::Notification&) { ++refreshesUnderWay_; }));
    }
    for (const char* end : {LOADEND_NOTIFICATION, TSUNLOADEND_NOTIFICATION}) {
        refreshWatch_.push_back(
            centre.addObserver(end, [this](const core::Notification&) { refreshEnded(); }));
    }
}

void ApplicationRun::refreshEnded() {
    // Every refresh posts its end, also one that could not be sent and posted no start.
    refreshesUnderWay_ = std::max(0, refreshesUnderWay_ - 1);
    if (refreshesUnderWay_ == 0 && stepAwaitingRefresh_) {
        stepAwaitingRefresh_.reset();
        nextStep();
    }
}

void ApplicationRun::storesRefreshed(bool worldFailed) {
    if (refreshed_) {
        return;
    }
    refreshed_ = true;
    report();
    if (worldFailed) {
        std::fprintf(stderr, "riridodori: the world store's refresh failed\n");
        // In a window the screens show the failure and the application stays open; only a
        // headless run turns it into its exit status.
        if (!screen_) {
            status_ = 1;
        }
    }
    if (options_.steps.empty() && !screen_) {
        options_.steps.push_back({ScriptStep::Kind::shot, "root", 0});
    }
    nextStep();
}

void ApplicationRun::nextStep() {
    if (next_ >= options_.steps.size()) {
        // A window stays open for the person until they close it, unless asked otherwise.
        if (!screen_ || options_.exitAfterSteps) {
            finish(status_);
        }
        return;
    }
    if (settlesFirst() || (options_.steps[next_].kind != ScriptStep::Kind::wait &&
                           (awaitsRefreshes() || awaitsHandover()))) {
        return;
    }
    const ScriptStep step = options_.steps[next_++];
    if (step.kind == ScriptStep::Kind::wait) {
        (void)core::MainQueue::shared().asyncAfter(step.seconds, [this] { nextStep(); });
        return;
    }
    if (!perform(step)) {
        status_ = 1;
    }
    // Let what the step started (presentations, hand-overs) settle before the next one.
    core::MainQueue::shared().async([this] { nextStep(); });
}

bool ApplicationRun::settlesFirst() {
    // What the last step set going (a screen that appears, a refresh it starts) runs first,
    // for a few turns at most, as blocks may enqueue blocks.
    auto& queue = core::MainQueue::shared();
    if (settlingTurns_ < kSettlingTurns && queue.secondsUntilWork() == 0.0) {
        ++settlingTurns_;
        queue.async([this] { nextStep(); });
        return true;
    }
    settlingTurns_ = 0;
    return false;
}

bool ApplicationRun::awaitsRefreshes() {
    // Time waited is no promise that a reply came: on a busy machine a tab's rows can come
    // later than any fixed wait, and the step would touch an empty list. The refresh's end
    // calls nextStep again.
    if (refreshesUnderWay_ == 0) {
        return false;
    }
    if (!stepAwaitingRefresh_) {
        stepAwaitingRefresh_ = next_;
        (void)core::MainQueue::shared().asyncAfter(options_.refreshTimeout, [this, step = next_] {
            if (stepAwaitingRefresh_ == step) {
                std::fprintf(stderr, "riridodori: a refresh did not end within %.0f s\n",
                             options_.refreshTimeout);
                stepAwaitingRefresh_.reset();
                refreshesUnderWay_ = 0;
                nextStep();
            }
        });
    }
    return true;
}

bool ApplicationRun::awaitsHandover() {
    // A store queues a refresh's end before its caller hears of the reply, and what the caller
    // queues then (a list's rows) must reach the screen before the step. No notice marks the
    // hand-over's end, so it is looked for a few milliseconds apart.
    const int mostPolls = static_cast<int>(options_.refreshTimeout / kHandoverPollSeconds);
    if (!RiridodoriSingleton::isAnyStoreHandingOverAReply() || handoverPolls_ >= mostPolls) {
        handoverPolls_ = 0;
        return false;
    }
    ++handoverPolls_;
    (void)core::MainQueue::shared().asyncAfter(kHandoverPollSeconds, [this] { nextStep(); });
    return true;
}

bool ApplicationRun::perform(const ScriptStep& step) {
    if (StepPlayer::plays(step)) {
        if (auto missed = StepPlayer(input_).play(step)) {
            std::fprintf(stderr, "riridodori: %s\n", missed->c_str());
            return false;
        }
        return true;
    }
    switch (step.kind) {
        case ScriptStep::Kind::shot:
            return writeScreenshot(step.argument);
        case ScriptStep::Kind::link:
            lifecycle_->openURL(step.argument);
            return true;
        case ScriptStep::Kind::quickAction:
            // What the application makes of it shows on screen; a type it does not take was
            // refused with the script.
            (void)lifecycle_->performActionForShortcutItem({step.argument});
            return true;
        default:
            return true;
    }
}

bool ApplicationRun::writeScreenshot(const std::string& name) {
    auto window = ui::Application::shared().window();
    if (!window) {
        return false;
    }
    const auto png = options_.outputFolder / (name + ".png");
    const auto json = options_.outputFolder / (name + ".json");
    // A shot is looked at and compared, seldom kept: the fastest compression serves it best.
    const auto image = ui::Renderer::render(*window);
    if (!image || !platform::graphics::writeQuickPNG(*image, png)) {
        std::fprintf(stderr, "riridodori: cannot write %s\n", png.c_str());
        return false;
    }
    // Described before the file is opened: a description that fails leaves no empty file.
    const std::string description = ui::ViewDump::visibleJson(*window);
    std::ofstream out(json);
    out << description << "\n";
    if (!out) {
        std::fprintf(stderr, "riridodori: cannot write %s\n", json.c_str());
        return false;
    }
    std::printf("screenshot %s\n", png.c_str());
    return true;
}

void ApplicationRun::report() const {
    auto store = RiridodoriSingleton::worldStore();
    const auto events = store->events();
    const std::size_t count = events ? events->size() : 0;
    std::printf("world store: %zu events\n", count);
    if (count > 0) {
        const INGVEvent* newest = nullptr;
        for (const auto& event : *events) {
            if (newest == nullptr || event->timestamp > newest->timestamp) {
                newest = event.get();
            }
        }
        std::printf("newest event: %s M%.1f %s (%s)\n", newest->eventID.c_str(),
                    static_cast<double>(newest->magnitude), newest->title().c_str(),
                    isoTime(newest->timestamp).c_str());
        for (const auto& event : *events) {
            std::printf("event %s M%.1f %s\n", event->eventID.c_str(),
                        static_cast<double>(event->magnitude), event->title().c_str());
        }
    }
    if (auto refreshed = store->lastRefresh()) {
        std::printf("refreshed at %s\n", isoTime(*refreshed).c_str());
    }
    auto tsunamis = RiridodoriSingleton::tsunamiStore()->tsunamis();
    std::printf("tsunami store: %zu statements\n", tsunamis ? tsunamis->size() : 0);
    std::fflush(stdout);
}

void ApplicationRun::finish(int status) {
    finished_ = true;
    status_ = status;
    lifecycle_->terminate();
    core::MainQueue::shared().stop();
}

}  // namespace riri::host
