#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/interface_orientation.hpp"

namespace riri::host {

/// One step of a headless run.
struct ScriptStep {
    enum class Kind {
        tap,
        tab,
        wait,
        shot,
        link,
        quickAction,
        click,
        drag,
        wheel,
        longpress,
        type,
        key,
        rotate
    };
    Kind kind = Kind::shot;
    /// The label or text to tap, the tab (index or title), the screenshot's name, the link,
    /// the quick action's type, the text to type, the key's name or the way the device turns
    /// ("left" or "right").
    std::string argument;
    /// Seconds to wait.
    double seconds = 0;
    /// Where to click, drag from or turn the wheel, in points of the application's window.
    double x = 0;
    double y = 0;
    /// Where a drag ends.
    double toX = 0;
    double toY = 0;
    /// Wheel notches (towards the user: positive).
    double notches = 0;
};

/// Reads steps, one per line or separated by ";": "tap <label>" (a touch at the centre of
/// whatever on show has this title, text or accessibility label: a button, a row, a tab, a
/// bar item, a segment, an alert's action), "tab <index or title>", "wait <seconds>",
/// "shot <name>", "link <url>", "quickaction <type>" (a quick action of the desktop entry,
/// by its type or the type's last component, such as "OpenMap"), the finger, in points: "click <x>
/// <y>", "drag <x> <y> <to x> <to y>", "longpress <x> <y>", "wheel <x> <y> <notches>" (positive:
/// towards the user, which scrolls down and zooms a map out), and the keyboard:
/// "type <text>" (to the field being edited) and "key <name>" (Return, Escape, Backspace,
/// Tab, Up, Down, Left, Right, PageUp, PageDown), and the device: "rotate left" or
/// "rotate right" (a quarter turn, counter-clockwise or clockwise). Blank lines and lines starting
/// with "#" are skipped. On a bad step: none, with the reason in `error`.
std::optional<std::vector<ScriptStep>> parseScript(const std::string& text, std::string* error);

/// The turn named "left" or "right" (any case); none for another name.
std::optional<platform::ui::DeviceTurn> turnNamed(const std::string& name);

/// A screenshot name that is safe as a file name: letters, digits, "-", "_" and ".", not
/// starting with ".", at most 64 characters.
bool isSafeShotName(const std::string& name);

}  // namespace riri::host
