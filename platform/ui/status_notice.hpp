#pragma once

#include <string>

namespace platform::ui {

/// A short line of the system's own over the bottom of the window (where a share went), gone
/// after `kDuration` or a tap; a newer notice takes the place of one on show. Recorded as a
/// "notice" side effect. Main queue only.
class StatusNotice {
  public:
    static constexpr double kDuration = 4.0;
    static void show(const std::string& text);
};

}  // namespace platform::ui
