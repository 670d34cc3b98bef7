#include "tests/journeys/journey_fixture.hpp"

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <typeinfo>

#include "app/app_delegate.hpp"
#include "app/app_singleton.hpp"
#include "app/riridodori_singleton.hpp"
#include "backend/network_activity.hpp"
#include "hosts/riridodori/screens.hpp"
#include "hosts/riridodori/script.hpp"
#include "lists/event_cell.hpp"
#include "lists/tsunami_cell.hpp"
#include "model/constants.hpp"
#include "platform/components/sound_output.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/graphics/quick_png.hpp"
#include "platform/location/location_manager.hpp"
#include "platform/notify/in_front_presentation.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/desktop_opener.hpp"
#include "platform/ui/renderer.hpp"
#include "tools/backend-sim/builtin_data.hpp"
#include "tools/backend-sim/catalogue_source.hpp"

namespace riri::testing {

namespace core = platform::core;
namespace ui = platform::ui;

namespace {
/// The longest a journey waits for something to come.
constexpr double kLongestWaitSeconds = 30;
}  // namespace

void JourneyTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "riri-journey-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    opener.emplace(folder);
    // The stand-in always ends: its exit status, not how long a loaded machine took to start
    // it, says whether the target opened. The real opener's rule, that one still running
    // after a few seconds runs the application in its place, would read a failure that took
    // that long as opened.
    ui::DesktopOpener::setShared(std::make_shared<ui::XdgOpener>(2 * kLongestWaitSeconds));

    std::string error;
    auto catalogue = sim::loadCatalogueFolder(RIRI_SHARED_DATA, &error);
    ASSERT_TRUE(catalogue) << error;
    catalogue->shiftNewestTo(backend.now() - 120);
    backend.setCatalogue(std::move(*catalogue));
    ASSERT_TRUE(backend.start(0, "127.0.0.1", &error)) << error;
    // The bulletins' pages are the stand-in's too: no journey reaches past the loopback.
    auto statements = sim::builtInTsunamiStatements(backend.now());
    for (auto& statement : statements) {
        statement["link"] = bulletinPage(statement["e_id"].get<std::string>());
    }
    backend.setTsunamiStatements(std::move(statements));

    const std::string host = "127.0.0.1:" + std::to_string(backend.port());
    ::setenv("RIRIDODORI_HOME", (folder / "home").c_str(), 1);
    ::setenv("RIRIDODORI_CDN_HOST", host.c_str(), 1);
    ::setenv("RIRIDODORI_PRODUCT_HOST", host.c_str(), 1);
    ::setenv("RIRIDODORI_POSITION", "41.9,12.5,30", 1);
    ::setenv("RIRIDODORI_RESOURCES", RIRI_APP_RESOURCES, 1);
    ::unsetenv("RIRIDODORI_INBOX");  // the inbox lies in the journey's home
    // Tone previews stay silent.
    platform::components::SoundOutput::setEnabled(false);
    resetBackendRootsForTesting();
    // A journey before this one in the same process may have left requests counted in flight.
    resetNetworkActivityForTesting();
    // The settings too live in this journey's home, not in an earlier journey's removed one.
    core::UserDefaults::resetSharedInstancesForTesting();
    // The application's state and its backend client are made on first use from the
    // environment: a journey after another in the same process gets its own, which talk
    // to its own stand-in.
    AppSingleton::resetSharedForTesting();

    // The clock stands at the real now, so the stand-in's events are as recent as it says.
    clock_ = std::make_shared<core::ManualClock>(core::SystemClock().now());
    core::Clock::install(clock_);
    auto& queue = core::MainQueue::shared();
    queue.reset();
    queue.adoptCurrentThread();

    auto settings = core::PlatformSettings::fromEnvironment();
    settings.idiom = tablet ? core::DeviceIdiom::tablet : core::DeviceIdiom::phone;
    core::PlatformSettings::set(settings);
    platform::location::LocationManager::configureFromEnvironment();
    platform::notify::UserNotificationCenter::current().setDeviceToken(deviceToken);
    host::registerApplicationScreens();
    ASSERT_NO_FATAL_FAILURE(launch());
}

std::string JourneyTest::bulletinPage(const std::string& id) const {
    return backend.bulletinPageURL(id);
}

void JourneyTest::launch() {
    // The stores live for the process: a fresh launch starts with none of an earlier
    // journey's searches.
    for (const auto& store :
         {RiridodoriSingleton::worldStore(), RiridodoriSingleton::tsunamiStore()}) {
        store->setSearch_byDate(std::nullopt);
        store->setSearch_byCircularRegion(std::nullopt);
        store->setSearch_byTerritoryCode(std::nullopt);
        store->setSearch_byAgency(std::nullopt);
        store->setSearch_byMapBounds(std::nullopt);
        store->setSearchDescription(std::nullopt);
        store->setExtendedMode(false);
    }
    // The permission primer of a first launch would cover the screens: it was seen before,
    // unless the journey is about it.
    if (primerSeen) {
        core::UserDefaults::standard()->set("State.permPrimerShowCount", 1);
    }
    lifecycle_ = std::make_shared<ui::ApplicationLifecycle>(std::make_shared<AppDelegate>());
    ui::LaunchOptions options;
    if (quickAction) {
        options.shortcutItem = ui::ShortcutItem{*quickAction};
    }
    lifecycle_->launch(options);
    // The inbox, as the host watches it.
    platform::notify::LocalPushChannel channel;
    ASSERT_TRUE(channel.prepare());
    inbox_ = std::make_shared<host::InboxPump>(std::move(channel), lifecycle_);
    inbox_->start();
    // The stores' first refresh, as the host starts it.
    // The stores answer on their reply queues.
    auto pending = std::make_shared<std::atomic<int>>(2);
    const auto counted = [pending](const char* which) {
        return [pending, which](std::optional<ServiceError> error) {
            // A journey that fails later on an empty list is told why here.
            if (error) {
                std::fprintf(stderr, "journey: the %s store's first refresh failed: %s\n", which,
                             localizedDescription(*error).c_str());
            }
            --*pending;
        };
    };
    RiridodoriSingleton::worldStore()->refresh(counted("world"));
    RiridodoriSingleton::tsunamiStore()->refresh(counted("tsunami"));
    ASSERT_TRUE(waitUntil([pending] { return *pending == 0; }, "the stores' first refresh"));
    // The screens' own refreshes, started as they appeared, and their rows too.
    ASSERT_TRUE(waitUntil(
        [] {
            return !RiridodoriSingleton::worldStore()->isRefreshing() &&
                   !RiridodoriSingleton::tsunamiStore()->isRefreshing() &&
                   !RiridodoriSingleton::isAnyStoreHandingOverAReply();
        },
        "the screens' refreshes"));
    // The launch registers the device with its push token; a person's settings change
    // waits for it as it would on a device that registered long ago.
    if (primerSeen) {
        ASSERT_TRUE(
            waitUntil([] { return core::UserDefaults::standard()->contains("State.deviceToken"); },
                      "the launch's registration"));
    }
    wait(0.5);
}

void JourneyTest::TearDown() {
    inbox_.reset();
    platform::notify::InFrontPresentation::reset();
    if (lifecycle_) {
        lifecycle_->terminate();
    }
    core::MainQueue::shared().runUntilIdle();
    core::ConcurrentQueue::global().drain();
    core::MainQueue::shared().reset();
    ui::Application::shared().reset();
    backend.stop();
    core::Clock::install(nullptr);
    ::unsetenv("RIRIDODORI_CDN_HOST");
    ::unsetenv("RIRIDODORI_PRODUCT_HOST");
    opener.reset();
    ui::DesktopOpener::setShared(nullptr);
    resetBackendRootsForTesting();
    if (!HasFailure()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    } else {
        std::printf("journey folder kept: %s\n", folder.c_str());
    }
}

void JourneyTest::step(const std::string& script) {
    std::string error;
    const auto steps = host::parseScript(script, &error);
    ASSERT_TRUE(steps) << error;
    for (const auto& one : *steps) {
        switch (one.kind) {
            case host::ScriptStep::Kind::wait:
                wait(one.seconds);
                break;
            case host::ScriptStep::Kind::shot:
                shot(one.argument);
                break;
            case host::ScriptStep::Kind::link:
                // As the host opens a link: the step's and the inbox's way.
                lifecycle_->openURL(one.argument);
                core::MainQueue::shared().runUntilIdle();
                break;
            case host::ScriptStep::Kind::quickAction:
                // As the host hands over a quick action: the step's and the inbox's way.
                (void)lifecycle_->performActionForShortcutItem({one.argument});
                core::MainQueue::shared().runUntilIdle();
                break;
            default: {
                const auto missed = host::StepPlayer(input_).play(one);
                EXPECT_FALSE(missed) << *missed;
                core::MainQueue::shared().runUntilIdle();
                if (missed) {
                    shot("missed");
                    return;
                }
            }
        }
    }
}

void JourneyTest::dropIntoInbox(const std::string& message) {
    ASSERT_TRUE(platform::notify::LocalPushChannel().post(message));
}

void JourneyTest::click(double x, double y) {
    step("click " + std::to_string(x) + " " + std::to_string(y));
}

void JourneyTest::drag(double x, double y, double toX, double toY) {
    step("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(toX) + " " +
         std::to_string(toY));
}

void JourneyTest::longPress(double x, double y) {
    step("longpress " + std::to_string(x) + " " + std::to_string(y));
}

void JourneyTest::clickOn(const ui::View& view) {
    const auto centre = view.convertToWindow(view.bounds().center());
    click(centre.x, centre.y);
}

std::optional<std::string> JourneyTest::browserAddressAfterTapping(const std::string& label) {
    platform::components::WebBrowser::reset();
    tap(label);
    wait(1);
    const auto opened = platform::components::WebBrowser::history();
    return opened.empty() ? std::nullopt : std::optional(opened.back().address);
}

void JourneyTest::wait(double seconds) {
    core::MainQueue::shared().runUntilIdle();
    core::MainQueue::shared().advance(seconds);
}

bool JourneyTest::waitUntil(const std::function<bool()>& condition, const std::string& what) {
    // Replies come over loopback on the transfer threads and join the main queue.
    using Seconds = std::chrono::duration<double>;
    constexpr double kStep = 0.05;
    auto& queue = core::MainQueue::shared();
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + Seconds(kLongestWaitSeconds);
    // A block joining the queue ends the pause at once; the handler holds the state, so a
    // late call from a transfer thread finds it alive.
    struct Arrivals {
        std::mutex mutex;
        std::condition_variable arrived;
        bool any = false;
    };
    const auto arrivals = std::make_shared<Arrivals>();
    queue.setWakeHandler([arrivals] {
        {
            std::lock_guard lock(arrivals->mutex);
            arrivals->any = true;
        }
        arrivals->arrived.notify_one();
    });
    struct Unhook {
        core::MainQueue& queue;
        ~Unhook() { queue.setWakeHandler({}); }
    } unhook{queue};

    // As a person waits, the application's clock runs on too, as fast as the time really
    // waited and never ahead of it: counted by this loop's turns, a busy machine's slow reply
    // let it run on by minutes, firing the application's own timers mid-journey. It moves on
    // every turn, so that two replies handled a moment apart never carry one time.
    double moved = 0;
    while (!condition()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline) {
            ADD_FAILURE() << "never came: " << what << "\n" << storesState();
            shot("never-came");
            return false;
        }
        const double waited = Seconds(now - started).count();
        if (waited > moved) {
            queue.advance(waited - moved);
            moved = waited;
        }
        if (queue.runUntilIdle() > 0) {
            continue;
        }
        // Idle: until a block joins the queue, or a step of the clock has passed.
        std::unique_lock lock(arrivals->mutex);
        arrivals->arrived.wait_for(lock, Seconds(kStep), [&] { return arrivals->any; });
        arrivals->any = false;
    }
    queue.runUntilIdle();
    return true;
}

std::string JourneyTest::storesState() const {
    std::string state;
    for (const auto& [which, store] : {std::pair{"world", RiridodoriSingleton::worldStore()},
                                       std::pair{"tsunami", RiridodoriSingleton::tsunamiStore()}}) {
        const auto events = store->events();
        const auto tsunamis = store->tsunamis();
        const auto kept = store->lastRefresh();
        state += std::string(which) + " store: " + std::to_string(events ? events->size() : 0) +
                 " events, " + std::to_string(tsunamis ? tsunamis->size() : 0) + " tsunamis, " +
                 (store->isRefreshing() ? "refreshing, " : "") +
                 (store->failedMomentsAgo(false) ? "failed moments ago, " : "") +
                 (kept ? "kept " + std::to_string(core::now().secondsSince(*kept)) + " s ago"
                       : std::string("nothing kept")) +
                 "\n";
    }
    if (const auto shown = visibleController()) {
        const ui::ViewController& screen = *shown;
        state += std::string("on show: ") + typeid(screen).name();
    } else {
        state += "on show: nothing";
    }
    return state;
}

std::shared_ptr<ui::Window> JourneyTest::window() const {
    auto shown = ui::Application::shared().window();
    if (shown) {
        shown->layoutIfNeeded();
    }
    return shown;
}

std::shared_ptr<ui::ViewController> JourneyTest::visibleController() const {
    auto shown = window();
    return shown ? shown->visibleViewController() : nullptr;
}

bool JourneyTest::isShown(const ui::View& view) {
    if (!view.window()) {
        return false;
    }
    for (const ui::View* v = &view; v != nullptr; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01) {
            return false;
        }
    }
    return true;
}

std::vector<JourneyTest::PullableList> JourneyTest::pullableLists() const {
    return {
        {"Events", "/world*", [this] { return firstReachable<EventCell>(); }},
        {"Tsunami", "/tsunami*", [this] { return firstReachable<TsunamiCell>(); }},
    };
}

std::shared_ptr<ui::Label> JourneyTest::labelOnShow(const std::string& text) const {
    for (const auto& label : onShow<ui::Label>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

void JourneyTest::shot(const std::string& name) {
    if (auto shown = window()) {
        if (auto image = ui::Renderer::render(*shown)) {
            (void)platform::graphics::writeQuickPNG(*image, folder / (name + ".png"));
        }
    }
}

}  // namespace riri::testing
