#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/riridodori/inbox_pump.hpp"
#include "hosts/riridodori/step_player.hpp"
#include "platform/core/clock.hpp"
#include "platform/ui/application_lifecycle.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/view_search.hpp"
#include "platform/ui/window.hpp"
#include "tests/support/stand_in_opener.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri::testing {

/// A person using the application: it runs in this process on a fresh home, headless,
/// against the backend stand-in (a free loopback port, the shared catalogue), launched as the
/// executable launches it and with its stores refreshed. A journey acts only through the
/// host's input, with the script's steps (`step("tap Map; drag 10 10 200 10")`) or their
/// helpers, and checks what is on show, the stored settings and the stand-in's requests; it
/// never calls a screen's handler.
///
/// The application's clock is a manual one: `wait()` moves it (animations, delayed work)
/// without sleeping; replies from the stand-in are waited for with `waitUntil()`.
class JourneyTest : public ::testing::Test {
  protected:
    /// The device the journey runs on; set before SetUp.
    bool tablet = false;
    /// The push token the platform hands the application in place of its push channel's own,
    /// as RIRIDODORI_DEVICE_TOKEN gives one (none: the channel's, unless set before SetUp).
    std::optional<std::vector<std::uint8_t>> deviceToken;
    /// Whether the permission primer of a first launch was seen before: then the launch asks
    /// for notifications (the system allows them) and registers the device. Otherwise the
    /// primer comes up and waits for the person's answer.
    bool primerSeen = true;
    /// The quick action of the desktop entry the application is launched for, as with
    /// `--quick-action TYPE` (none unless set before SetUp).
    std::optional<std::string> quickAction;

    void SetUp() override;
    void TearDown() override;

    // The person's input --------------------------------------------------------------
    /// Plays script steps ("tap LABEL", "click X Y", "drag X Y X2 Y2", "longpress X Y",
    /// "wheel X Y N", "type TEXT", "key NAME", "wait SECONDS", "shot NAME", "link URL",
    /// "quickaction TYPE"); each
    /// input step must reach something. The main queue runs after each.
    void step(const std::string& script);
    void tap(const std::string& label) { step("tap " + label); }
    void click(double x, double y);
    void drag(double x, double y, double toX, double toY);
    void longPress(double x, double y);
    /// A click at the centre of a view on show.
    void clickOn(const platform::ui::View& view);
    /// Taps `label` and answers the address the in-app browser was asked to open then;
    /// none when it opened none.
    std::optional<std::string> browserAddressAfterTapping(const std::string& label);
    void type(const std::string& text) { step("type " + text); }
    void key(const std::string& name) { step("key " + name); }
    /// Something arrives from outside, as a sender drops a message into the application's
    /// inbox ({"push": ...}, {"push": ..., "action": ...}, {"link": ...}); the host takes it
    /// when it sees it arrive (waitUntil() lets it).
    void dropIntoInbox(const std::string& message);
    /// Lets the application's clock run (no sleeping).
    void wait(double seconds);
    /// Runs the main queue until `condition` holds, waiting for the stand-in's replies (the
    /// clock moves on meanwhile, as it would for a person); fails the journey when it never
    /// does.
    bool waitUntil(const std::function<bool()>& condition, const std::string& what);

    // What is on show -------------------------------------------------------------------
    std::shared_ptr<platform::ui::Window> window() const;
    /// The controller on show: the top presented one, through containers' visible child.
    std::shared_ptr<platform::ui::ViewController> visibleController() const;
    template <class T>
    std::vector<std::shared_ptr<T>> onShow() const {
        std::vector<std::shared_ptr<T>> shown;
        for (const auto& view : platform::ui::ViewSearch::all<T>(window())) {
            if (isShown(*view)) {
                shown.push_back(view);
            }
        }
        return shown;
    }
    /// Where the first view of this kind on show that a tap would reach (not under a bar)
    /// shows its centre.
    template <class T>
    std::optional<platform::graphics::Point> firstReachable() const {
        for (const auto& view : onShow<T>()) {
            const auto centre = view->convertToWindow(view->bounds().center());
            const auto hit = window()->hitTest(centre);
            if (hit && (hit == view || hit->isDescendant(*view))) {
                return centre;
            }
        }
        return std::nullopt;
    }
    /// A tab whose list a person pulls to fetch its feed again.
    struct PullableList {
        const char* tab;
        /// The backend path pattern of its feed ("/world*").
        const char* feed;
        std::function<std::optional<platform::graphics::Point>()> firstRow;
    };
    /// The Events and the Tsunami lists.
    std::vector<PullableList> pullableLists() const;
    /// The label on show with this text.
    std::shared_ptr<platform::ui::Label> labelOnShow(const std::string& text) const;
    /// Whether the person can see something called `name` (as `tap` would find it).
    bool canSee(const std::string& name) { return input_.locate(name).has_value(); }
    /// What the stores hold and which screen is on show, for a journey's failure message.
    std::string storesState() const;
    /// Writes the window as a PNG into the journey's folder (for looking at).
    void shot(const std::string& name);

    static bool isShown(const platform::ui::View& view);

    /// The address of a tsunami bulletin's page, which the stand-in serves.
    std::string bulletinPage(const std::string& id) const;

    sim::BackendSimulator backend;
    std::filesystem::path folder;
    /// The desktop's opener the application reaches: a stand-in that writes down what it was
    /// handed and opens it, unless told to fail. No journey starts a real application.
    std::optional<StandInOpener> opener;

  private:
    void launch();

    std::shared_ptr<platform::core::ManualClock> clock_;
    std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle_;
    std::shared_ptr<host::InboxPump> inbox_;
    platform::ui::InputDispatcher input_;
};

}  // namespace riri::testing
