#pragma once

#include <optional>
#include <string>

#include "hosts/riridodori/script.hpp"
#include "platform/ui/input_dispatcher.hpp"

namespace riri::host {

/// Plays a script's input steps (tap, tab, click, drag, longpress, wheel, type, key) as the
/// user's finger and keyboard, through the platform's one input path: it knows points,
/// labels and keys, never the kind of what it reaches. A rotate step turns the device that
/// the application's window is on.
class StepPlayer {
  public:
    explicit StepPlayer(platform::ui::InputDispatcher& input) : input_(input) {}

    /// Whether the step is one of the input steps played here.
    static bool plays(const ScriptStep& step);
    /// Plays the step. None when it reached something; otherwise what it looked for and
    /// where, for the run's report.
    std::optional<std::string> play(const ScriptStep& step);

  private:
    std::optional<std::string> tapNamed(const std::string& name, const char* verb);
    std::optional<std::string> tapAt(platform::graphics::Point point, const std::string& what);

    platform::ui::InputDispatcher& input_;
};

}  // namespace riri::host
