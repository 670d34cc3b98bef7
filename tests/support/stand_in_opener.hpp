#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace riri::testing {

/// A stand-in `xdg-open` first on the PATH, in a desktop session of its own (DISPLAY set when
/// none is), for as long as it lives: it writes down each target it is handed and ends as
/// told, so the real opener's whole way (start, wait, exit status) runs without any
/// application starting. The environment is put back when it goes.
class StandInOpener {
  public:
    /// How the stand-in ends.
    enum class Outcome { opens, fails, keepsRunning };

    explicit StandInOpener(const std::filesystem::path& folder, Outcome outcome = Outcome::opens);
    ~StandInOpener();
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    void setOutcome(Outcome outcome);
    /// The targets handed over so far, in order.
    std::vector<std::string> handed() const;

  private:
    std::filesystem::path folder_;
    std::optional<std::string> oldPath_;
    std::optional<std::string> oldDisplay_;
};

}  // namespace riri::testing
