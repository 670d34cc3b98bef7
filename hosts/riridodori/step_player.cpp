/*
 * Plays input steps as calls on the InputDispatcher it holds by reference, stamping each touch
 * with the application's clock. plays decides which step kinds belong here, and play switches on
 * the kind. tap and tab steps find a point through the dispatcher and share tapAt, which turns a
 * touch that reached nothing into a report naming what lies under the point. A returned string
 * means the step missed; none means it landed or cannot miss.
 */
#include "hosts/riridodori/step_player.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/core/clock.hpp"
#include "platform/core/utf8.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"

namespace riri::host {

namespace ui = platform::ui;
namespace graphics = platform::graphics;

namespace {

/// Seconds of the application's clock, the time every scripted touch starts at.
double now() {
    return platform::core::now().secondsSince1970;
}

std::string pointText(graphics::Point point) {
    char text[64];
    // "%.0f" rounds to whole points: (12.6, 3.2) prints as "(13, 3)".
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", point.x, point.y);
    return text;
}

/// A tab's index: digits only.
std::optional<std::size_t> tabIndex(const std::string& text) {
    // Allowing at most three digits keeps std::stoul clear of overflow; "1234" or "Map" falls
    // through and is looked up as a title.
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::stoul(text));
}

}  // namespace

// wait, shot, link and quickAction give false.
bool StepPlayer::plays(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Kind::tap:
        case ScriptStep::Kind::tab:
        case ScriptStep::Kind::click:
        case ScriptStep::Kind::drag:
        case ScriptStep::Kind::longpress:
        case ScriptStep::Kind::wheel:
        case ScriptStep::Kind::type:
        case ScriptStep::Kind::key:
        case ScriptStep::Kind::rotate:
            return true;
        default:
            return false;
    }
}

std::optional<std::string> StepPlayer::play(const ScriptStep& step) {
    const graphics::Point at{step.x, step.y};
    switch (step.kind) {
        case ScriptStep::Kind::tap:
            return tapNamed(step.argument, "tap");
        case ScriptStep::Kind::tab:
            // A digits-only argument is always taken as an index, so a tab titled "2" can only be
            // reached as the tab at index 2.
            if (const auto index = tabIndex(step.argument)) {
                const auto centre = input_.locateTab(*index);
                if (!centre) {
                    return "tab " + step.argument + ": no tab bar on show has that many tabs";
                }
                return tapAt(*centre, "tab " + step.argument + " at " + pointText(*centre));
            }
            return tapNamed(step.argument, "tab");
        case ScriptStep::Kind::click:
            return tapAt(at, "click " + pointText(at));
        case ScriptStep::Kind::drag:
            // A drag returns nothing to check here, so it always counts as played.
            input_.drag(at, {step.toX, step.toY}, now());
            return std::nullopt;
        case ScriptStep::Kind::longpress:
            if (!input_.longPress(at, now())) {
                return "longpress " + pointText(at) + " reached nothing that takes a long press " +
                       "(under it: " + input_.describeAt(at) + ")";
            }
            return std::nullopt;
        case ScriptStep::Kind::wheel:
            // The wheel only moves vertically: the notches become the y offset and x stays 0.
            input_.wheel(at, {0, step.notches});
            return std::nullopt;
        case ScriptStep::Kind::type:
            // The parser accepts any bytes after "type", so the text is checked for UTF-8 before
            // it reaches the dispatcher.
            if (!platform::core::isValidUtf8(step.argument)) {
                return "type: the text is not UTF-8";
            }
            if (!input_.text(step.argument)) {
                return "type \"" + step.argument + "\": no field is being edited";
            }
            return std::nullopt;
        case ScriptStep::Kind::key:
            // A key nobody wants is no fault: the keyboard has no "nothing here".
            if (auto key = ui::keyNamed(step.argument)) {
                // The parser already rejects unknown key names; a name that fails here is skipped
                // without a report.
                input_.key(*key);
            }
            return std::nullopt;
        case ScriptStep::Kind::rotate:
            // A turn the screen on show does not follow is no fault: the device still turned.
            if (auto window = ui::Application::shared().window()) {
                if (auto turn = turnNamed(step.argument)) {
                    window->turnDevice(*turn);
                }
                return std::nullopt;
            }
            return "rotate " + step.argument + ": no window";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> StepPlayer::tapNamed(const std::string& name, const char* verb) {
    const auto centre = input_.locate(name);
    if (!centre) {
        return std::string(verb) + " \"" + name + "\": nothing on show is called that";
    }
    return tapAt(*centre, std::string(verb) + " \"" + name + "\" at " + pointText(*centre));
}

std::optional<std::string> StepPlayer::tapAt(graphics::Point point, const std::string& what) {
    // The dispatcher's answer says whether the touch reached a control; on a miss the report adds
    // describeAt for that same point.
    if (input_.tap(point, now())) {
        return std::nullopt;
    }
    return what + " reached no control (under it: " + input_.describeAt(point) + ")";
}

}  // namespace riri::host
