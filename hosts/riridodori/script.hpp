#pragma once

#include <optional>
#include <string>
#include <vector>

namespace riri::host {

/// One step of a headless run.
struct ScriptStep {
    enum class Kind { tap, tab, wait, shot, link, click, drag, wheel };
    Kind kind = Kind::shot;
    /// The label or text to tap, the tab (index or title), the screenshot's name, the link,
    /// or the link.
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

/// Reads steps, one per line or separated by ";": "tap <label>" (a tab, the action of an alert
/// on show, a button, or a table row by its label or text), "tab <index or title>",
/// "wait <seconds>", "shot <name>", "link <url>", and the mouse, in points: "click <x> <y>",
/// "drag <x> <y> <to x> <to y>", "wheel <x> <y> <notches>" (positive: towards the user, which
/// scrolls down and zooms a map out). In a window the mouse steps go through the window's
/// input. Blank lines and lines starting with "#" are skipped. On a bad step: none, with the
/// reason in `error`.
std::optional<std::vector<ScriptStep>> parseScript(const std::string& text, std::string* error);

/// A screenshot name that is safe as a file name: letters, digits, "-", "_" and ".", not
/// starting with ".", at most 64 characters.
bool isSafeShotName(const std::string& name);

}  // namespace riri::host
