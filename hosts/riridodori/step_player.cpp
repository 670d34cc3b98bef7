#include "hosts/riridodori/step_player.hpp"

#include <cstdio>

#include "platform/core/clock.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/tab_bar_controller.hpp"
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
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", point.x, point.y);
    return text;
}

/// The title of the tab at `index` of the window's root tabs; none when there is no such tab.
std::optional<std::string> tabTitle(const std::string& index) {
    auto window = ui::Application::shared().window();
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(
        window ? window->rootViewController() : nullptr);
    if (!tabs) {
        return std::nullopt;
    }
    const auto& controllers = tabs->viewControllers();
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        auto item = controllers[i]->tabBarItem();
        if (std::to_string(i) == index && item && item->title) {
            return item->title;
        }
    }
    return std::nullopt;
}

}  // namespace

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
            return tapNamed(tabTitle(step.argument).value_or(step.argument), "tab");
        case ScriptStep::Kind::click:
            return tapAt(at, "click " + pointText(at));
        case ScriptStep::Kind::drag:
            input_.drag(at, {step.toX, step.toY}, now());
            return std::nullopt;
        case ScriptStep::Kind::longpress:
            if (!input_.longPress(at, now())) {
                return "longpress " + pointText(at) + " reached nothing that takes a long press " +
                       "(under it: " + input_.describeAt(at) + ")";
            }
            return std::nullopt;
        case ScriptStep::Kind::wheel:
            input_.wheel(at, {0, step.notches});
            return std::nullopt;
        case ScriptStep::Kind::type:
            if (!input_.text(step.argument)) {
                return "type \"" + step.argument + "\": no field is being edited";
            }
            return std::nullopt;
        case ScriptStep::Kind::key:
            // A key nobody wants is no fault: the keyboard has no "nothing here".
            if (auto key = ui::keyNamed(step.argument)) {
                input_.key(*key);
            }
            return std::nullopt;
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
    if (input_.tap(point, now())) {
        return std::nullopt;
    }
    return what + " reached no control (under it: " + input_.describeAt(point) + ")";
}

}  // namespace riri::host
