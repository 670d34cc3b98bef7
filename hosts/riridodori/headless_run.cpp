/*
 * Launches the application, starts the inbox pump when the local push channel is ready, refreshes
 * the world and tsunami stores, then plays the script one step at a time on the main queue, either
 * headless or in a window. Control runs from run to refreshStores, storesRefreshed, nextStep and
 * perform, and each step queues the next. finish ends the run by terminating the lifecycle and
 * stopping the queue. The helpers in the anonymous namespace find what a named or positioned tap
 * reaches in the window's view tree. next_, status_, refreshed_ and finished_ carry the run's
 * state between these queued calls.
 */
#include "hosts/riridodori/headless_run.hpp"

#include "hosts/riridodori/inbox_pump.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>

#include "app/app_delegate.hpp"
#include "app/riridodori_singleton.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_dump.hpp"
#include "platform/ui/view_search.hpp"
#include "platform/ui/window.hpp"

namespace riri::host {

namespace core = platform::core;
namespace ui = platform::ui;
namespace graphics = platform::graphics;

namespace {

// Null when there is no window or when its root is not a tab bar controller; callers then skip tab
// handling.
std::shared_ptr<ui::TabBarController> rootTabs() {
    auto window = ui::Application::shared().window();
    return std::dynamic_pointer_cast<ui::TabBarController>(window ? window->rootViewController()
                                                                  : nullptr);
}

/// Which of `count` equal slices side by side (tabs, segments) of the view lies under the
/// window's point.
std::optional<std::size_t> sliceUnder(const ui::View& view, graphics::Point point,
                                      std::size_t count) {
    // A zero count or a view with no width has no slice, so callers that would index with the
    // result get nullopt instead.
    const double width = view.bounds().size.width;
    if (count == 0 || width <= 0) {
        return std::nullopt;
    }
    const auto local = view.convertFromWindow(point);
    // The result is clamped so points beside the view still land on an end slice. With width 300,
    // count 3 and local x 250: 250 / 300 × 3 = 2.5, which truncates to slice 2. A local x of −10
    // clamps to slice 0.
    return static_cast<std::size_t>(std::clamp(local.x / width * static_cast<double>(count), 0.0,
                                               static_cast<double>(count - 1)));
}

/// The controller on show above all others: the last one presented, else the window's root.
std::shared_ptr<ui::ViewController> frontmostController() {
    auto window = ui::Application::shared().window();
    auto controller = window ? window->rootViewController() : nullptr;
    // Follows the chain of presentations to its end, so an alert over a presented sheet is still
    // found.
    while (controller && controller->presentedViewController()) {
        controller = controller->presentedViewController();
    }
    return controller;
}

/// The alert presented over the window's root, if one is on show.
std::shared_ptr<ui::AlertController> frontmostAlert() {
    // Null when the frontmost controller is not an alert, including when nothing is presented over
    // the root.
    return std::dynamic_pointer_cast<ui::AlertController>(frontmostController());
}

bool isUnder(const std::shared_ptr<ui::View>& view, graphics::Point point) {
    // A view out of any window cannot be under the point, since the point is in window
    // coordinates.
    return view && view->window() && view->pointInside(view->convertFromWindow(point));
}

/// A touch outside a popover closes it and goes no further, unless it lands on one of the
/// views the popover lets through.
bool closesPopoverOutside(graphics::Point point) {
    auto front = frontmostController();
    // Only a presented controller can be a popover here; the root alone lets every touch through.
    if (!front || !front->presentingViewController()) {
        return false;
    }
    auto popover = front->popoverPresentationController();
    // A touch inside the popover's own view, or a popover whose view has not loaded, is left for
    // the normal hit test.
    if (!popover || !front->isViewLoaded() || isUnder(front->view(), point)) {
        return false;
    }
    for (const auto& through : popover->passthroughViews()) {
        if (isUnder(through, point)) {
            return false;
        }
    }
    // Dismisses it as a person's touch outside would; the caller then treats the touch as handled.
    popover->simulateUserDismissal();
    return true;
}

/// Taps the table row on show whose accessibility label or one of whose labels reads `name`.
bool tapRowNamed(const std::shared_ptr<ui::View>& window, const std::string& name) {
    // Tables make the cells of the rows on show when they lay out.
    window->layoutIfNeeded();
    // The first cell whose accessibility label or any of whose labels matches is tapped; cells are
    // visited in the search's order.
    for (const auto& cell : ui::ViewSearch::all<ui::TableViewCell>(window)) {
        bool named = cell->accessibilityLabel() == name;
        for (const auto& label : ui::ViewSearch::all<ui::Label>(cell)) {
            named = named || label->text() == name;
        }
        if (!named) {
            continue;
        }
        // A matching cell with no enclosing table is passed over, and the search goes on to the
        // next cell.
        for (auto above = cell->superview(); above; above = above->superview()) {
            if (auto table = std::dynamic_pointer_cast<ui::TableView>(above)) {
                const auto row = table->indexPathForCell(*cell);
                return row && table->tapRow(*row);
            }
        }
    }
    return false;
}

/// Taps the item of a toolbar or navigation bar on show whose accessibility label or title
/// reads `name`.
std::optional<bool> tapBarItemNamed(const std::shared_ptr<ui::View>& window,
                                    const std::string& name) {
    // Returns the first item whose accessibility label or title matches; null items are skipped.
    auto named = [&](const std::vector<std::shared_ptr<ui::BarButtonItem>>& items)
        -> std::shared_ptr<ui::BarButtonItem> {
        for (const auto& item : items) {
            if (item && (item->accessibilityLabel() == name || item->title() == name)) {
                return item;
            }
        }
        return nullptr;
    };
    // Toolbars are searched before navigation bars, and hidden bars are skipped. An empty result
    // means nothing matched, so the caller can try rows; a found item yields its own tap's result.
    for (const auto& bar : ui::ViewSearch::all<ui::Toolbar>(window)) {
        if (auto item = bar->isHidden() ? nullptr : named(bar->items())) {
            return item->tap();
        }
    }
    for (const auto& bar : ui::ViewSearch::all<ui::NavigationBar>(window)) {
        const ui::NavigationItem* top = bar->isHidden() ? nullptr : bar->topItem();
        if (top == nullptr) {
            continue;
        }
        // Left items are tried before right ones, and only the top item of each bar counts.
        for (const auto* items : {&top->leftBarButtonItems, &top->rightBarButtonItems}) {
            if (auto item = named(*items)) {
                return item->tap();
            }
        }
    }
    return std::nullopt;
}

std::string isoTime(core::Date date) {
    return core::formatMachineDate(date, "yyyy-MM-dd'T'HH:mm:ss'Z'", "UTC");
}

}  // namespace

HeadlessRun::HeadlessRun(std::shared_ptr<ui::ApplicationLifecycle> lifecycle, Options options)
    : lifecycle_(std::move(lifecycle)), options_(std::move(options)) {}

// The output folder is made before the launch, so a run that cannot write its shots returns 1
// without starting the application.
int HeadlessRun::run() {
    auto& queue = core::MainQueue::shared();
    queue.adoptCurrentThread();
    std::error_code error;
    std::filesystem::create_directories(options_.outputFolder, error);
    if (error) {
        std::fprintf(stderr, "riridodori: cannot make the output folder %s: %s\n",
                     options_.outputFolder.c_str(), error.message().c_str());
        return 1;
    }
    lifecycle_->launch();
    platform::notify::LocalPushChannel channel;
    if (channel.prepare()) {
        std::printf("push and link inbox: %s\n", channel.folder().c_str());
        inbox_ = std::make_shared<InboxPump>(std::move(channel), lifecycle_);
        inbox_->start();
    }
    // Queued rather than called, so the refresh starts once the main queue runs, after the launch
    // and the inbox are set up.
    queue.async([this] { refreshStores(); });
    if (options_.window) {
        auto window = ui::Application::shared().window();
        // Falls back to 390×844 points when the application has no window yet.
        screen_ = ScreenWindow::open(window ? window->bounds().size : graphics::Size{390, 844});
        if (screen_) {
            std::printf("window %.0fx%.0f\n", window ? window->bounds().size.width : 390.0,
                        window ? window->bounds().size.height : 844.0);
        } else {
            std::fprintf(stderr, "riridodori: no window (no display or no SDL2); headless\n");
        }
    }
    // Headless, run blocks here until finish stops the queue.
    if (!screen_) {
        queue.run();
        return status_;
    }
    // The window's loop: input, the main queue's due work, the picture.
    while (!finished_) {
        // pump returns false once the window is closed; input is handled before the queued work,
        // so its effects are drawn in the same frame.
        if (!screen_->pump(pointer_)) {
            // Closing the window ends the application's life as the platform would.
            finish(status_);
            break;
        }
        queue.runUntilIdle();
        screen_->present();
        screen_->idle();
    }
    screen_.reset();
    return status_;
}

void HeadlessRun::refreshStores() {
    auto& queue = core::MainQueue::shared();
    // Counts down from two, one for each store's completion; the callback that reaches zero posts
    // storesRefreshed on the main queue. The counter and the failure flag are atomic, since this
    // code does not fix which thread the completions run on.
    auto pending = std::make_shared<std::atomic<int>>(2);
    auto worldFailed = std::make_shared<std::atomic<bool>>(false);
    auto done = [this, pending, worldFailed] {
        if (--*pending == 0) {
            core::MainQueue::shared().async(
                [this, worldFailed] { storesRefreshed(worldFailed->load()); });
        }
    };
    // Only a world store error marks the refresh as failed; the tsunami store's error is ignored.
    RiridodoriSingleton::worldStore()->refresh([done, worldFailed](auto error) {
        if (error) {
            worldFailed->store(true);
        }
        done();
    });
    RiridodoriSingleton::tsunamiStore()->refresh([done](auto) { done(); });
    // Nothing is kept of the timer: it is harmless once the refresh has come in.
    (void)queue.asyncAfter(options_.refreshTimeout, [this] {
        if (!refreshed_) {
            std::fprintf(stderr, "riridodori: the stores did not refresh within %.0f s\n",
                         options_.refreshTimeout);
            finish(1);
        }
    });
}

void HeadlessRun::storesRefreshed(bool worldFailed) {
    // Guards against a second call, so the report and the script start only once.
    if (refreshed_) {
        return;
    }
    refreshed_ = true;
    report();
    if (worldFailed) {
        std::fprintf(stderr, "riridodori: the world store's refresh failed\n");
        status_ = 1;
    }
    // An empty script becomes a single shot named root.
    if (options_.steps.empty()) {
        options_.steps.push_back({ScriptStep::Kind::shot, "root", 0});
    }
    nextStep();
}

void HeadlessRun::nextStep() {
    // Past the last step, the run ends with whatever status the steps left.
    if (next_ >= options_.steps.size()) {
        finish(status_);
        return;
    }
    // Copied before next_ is advanced, so the step stays valid however the vector is used later.
    const ScriptStep step = options_.steps[next_++];
    if (step.kind == ScriptStep::Kind::wait) {
        (void)core::MainQueue::shared().asyncAfter(step.seconds, [this] { nextStep(); });
        return;
    }
    // A failed step sets status 1, but the script goes on.
    if (!perform(step)) {
        status_ = 1;
    }
    // Let what the step started (presentations, hand-overs) settle before the next one.
    core::MainQueue::shared().async([this] { nextStep(); });
}

bool HeadlessRun::perform(const ScriptStep& step) {
    auto window = ui::Application::shared().window();
    // Cases that find nothing break out to the message below and return false; every other case
    // returns on its own.
    switch (step.kind) {
        case ScriptStep::Kind::shot:
            return writeScreenshot(step.argument);
        case ScriptStep::Kind::link:
            // Without a delegate the link is dropped, but the step still counts as done.
            if (auto delegate = lifecycle_->delegate()) {
                delegate->openURL(step.argument);
                lifecycle_->becomeActive();
            }
            return true;
        case ScriptStep::Kind::tab: {
            auto tabs = rootTabs();
            if (!tabs) {
                break;
            }
            const auto& controllers = tabs->viewControllers();
            for (std::size_t i = 0; i < controllers.size(); ++i) {
                auto item = controllers[i]->tabBarItem();
                // Matches either the tab's index as text or its title, so "1" selects the second
                // tab.
                if (std::to_string(i) == step.argument || (item && item->title == step.argument)) {
                    tabs->tapTab(i);
                    return true;
                }
            }
            break;
        }
        // The order is: tab titles, then an alert's actions, then buttons, then bar items, then
        // table rows. The first match wins.
        case ScriptStep::Kind::tap: {
            if (auto tabs = rootTabs()) {
                const auto& controllers = tabs->viewControllers();
                for (std::size_t i = 0; i < controllers.size(); ++i) {
                    auto item = controllers[i]->tabBarItem();
                    if (item && item->title == step.argument) {
                        tabs->tapTab(i);
                        return true;
                    }
                }
            }
            if (!window) {
                break;
            }
            // An alert on show takes the tap first, as it covers everything else.
            if (auto alert = frontmostAlert(); alert && alert->tapAction(step.argument)) {
                return true;
            }
            for (const auto& button : ui::ViewSearch::all<ui::Button>(window)) {
                if (button->accessibilityLabel() == step.argument ||
                    button->currentTitle() == step.argument) {
                    // The first button whose accessibility label or current title matches is
                    // tapped, and the step's result is that tap's result.
                    return button->tap();
                }
            }
            if (const auto tapped = tapBarItemNamed(window, step.argument)) {
                return *tapped;
            }
            if (tapRowNamed(window, step.argument)) {
                return true;
            }
            break;
        }
        case ScriptStep::Kind::click:
            // In a window the click goes through the window's own input; headless it is resolved
            // by tapAt.
            if (screen_) {
                screen_->click({step.x, step.y});
                return true;
            }
            return tapAt({step.x, step.y});
        case ScriptStep::Kind::drag:
            if (screen_) {
                screen_->drag({step.x, step.y}, {step.toX, step.toY});
            } else {
                // Headless drags go straight to the pointer.
                pointer_.drag({step.x, step.y}, {step.toX, step.toY});
            }
            return true;
        case ScriptStep::Kind::wheel:
            if (screen_) {
                screen_->wheel({step.x, step.y}, step.notches);
            } else {
                // The notches are a vertical scroll with no horizontal part.
                pointer_.wheel({step.x, step.y}, {0, step.notches});
            }
            return true;
        case ScriptStep::Kind::wait:
            return true;
    }
    // Reached only from the tab and tap cases, so the verb is "select" for a tab and "tap"
    // otherwise.
    std::fprintf(stderr, "riridodori: nothing to %s named \"%s\"\n",
                 step.kind == ScriptStep::Kind::tab ? "select" : "tap", step.argument.c_str());
    return false;
}

bool HeadlessRun::writeScreenshot(const std::string& name) {
    auto window = ui::Application::shared().window();
    if (!window) {
        return false;
    }
    const auto png = options_.outputFolder / (name + ".png");
    const auto json = options_.outputFolder / (name + ".json");
    // The PNG is written first; if the JSON then fails, the PNG stays on disk and the step still
    // fails.
    if (!ui::Renderer::writePNG(*window, png)) {
        std::fprintf(stderr, "riridodori: cannot write %s\n", png.c_str());
        return false;
    }
    std::ofstream out(json);
    out << ui::ViewDump::visibleJson(*window) << "\n";
    // Checked after the write, so a failure in opening or in writing the file shows here.
    if (!out) {
        std::fprintf(stderr, "riridodori: cannot write %s\n", json.c_str());
        return false;
    }
    std::printf("screenshot %s\n", png.c_str());
    return true;
}

void HeadlessRun::report() const {
    auto store = RiridodoriSingleton::worldStore();
    const auto events = store->events();
    const std::size_t count = events ? events->size() : 0;
    std::printf("world store: %zu events\n", count);
    // The newest event is the one with the latest timestamp; on a tie the first one listed is
    // kept.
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

bool HeadlessRun::tapAt(graphics::Point point) {
    auto window = ui::Application::shared().window();
    if (!window) {
        return false;
    }
    // Lays out first, so the hit test sees current frames and freshly made cells.
    window->layoutIfNeeded();
    if (closesPopoverOutside(point)) {
        return true;
    }
    // Walks up from the hit view to the first ancestor it knows how to tap; the innermost such
    // view decides the result.
    for (auto view = window->hitTest(point); view; view = view->superview()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
            return button->tap();
        }
        if (auto toggle = std::dynamic_pointer_cast<ui::Switch>(view)) {
            return toggle->tap();
        }
        if (auto segments = std::dynamic_pointer_cast<ui::SegmentedControl>(view)) {
            const auto index = sliceUnder(*segments, point, segments->numberOfSegments());
            return index && segments->tapSegment(*index);
        }
        if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(view)) {
            for (auto above = cell->superview(); above; above = above->superview()) {
                if (auto table = std::dynamic_pointer_cast<ui::TableView>(above)) {
                    const auto row = table->indexPathForCell(*cell);
                    return row && table->tapRow(*row);
                }
            }
            return false;
        }
        // A bar's custom views are its subviews and take the tap above; the rest it draws.
        if (auto bar = std::dynamic_pointer_cast<ui::Toolbar>(view)) {
            // The point is converted to the bar's coordinates before its item is looked up.
            return bar->tapItemAt(bar->convertFromWindow(point));
        }
        if (auto bar = std::dynamic_pointer_cast<ui::NavigationBar>(view)) {
            return bar->tapItemAt(bar->convertFromWindow(point));
        }
        if (auto bar = std::dynamic_pointer_cast<ui::TabBar>(view)) {
            auto tabs = rootTabs();
            // The tab bar is split into as many slices as there are tabs. With no tab controller
            // the count is 0, so index is empty and tabs is never used.
            const auto index = sliceUnder(*bar, point, tabs ? tabs->viewControllers().size() : 0);
            return index && tabs->tapTab(*index);
        }
    }
    return false;
}

void HeadlessRun::finish(int status) {
    // Setting finished_ ends the window loop, and stopping the queue ends queue.run, so either way
    // run returns status_.
    finished_ = true;
    status_ = status;
    lifecycle_->terminate();
    core::MainQueue::shared().stop();
}

}  // namespace riri::host
