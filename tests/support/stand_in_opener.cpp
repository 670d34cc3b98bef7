#include "tests/support/stand_in_opener.hpp"

#include <stdlib.h>

#include <fstream>

namespace riri::testing {

namespace fs = std::filesystem;

namespace {

// Unset gives nullopt, kept apart from an empty value, so restore can tell whether to unset or to
// set the variable again.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace

StandInOpener::StandInOpener(const fs::path& folder, Outcome outcome)
    : folder_(folder / "stand-in-opener"),
      oldPath_(variable("PATH")),
      oldDisplay_(variable("DISPLAY")) {
    fs::create_directories(folder_);
    const fs::path script = folder_ / "xdg-open";
    // Quiet while it keeps running, so that nothing waits on its output.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\n' \"$1\" >> '" << (folder_ / "handed").string() << "'\n"
                          << "outcome=$(cat '" << (folder_ / "outcome").string() << "')\n"
                          << "if [ \"$outcome\" = running ]; then\n"
                          << "  exec >/dev/null 2>&1 </dev/null\n"
                          << "  sleep 3\n"
                          << "  exit 0\n"
                          << "fi\n"
                          << "exit \"$outcome\"\n";
    // Replaces the mode with owner read, write and execute; without the execute bit the PATH
    // lookup would not run the script.
    fs::permissions(script, fs::perms::owner_all);
    setOutcome(outcome);
    ::setenv("PATH", (folder_.string() + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
    // An existing non-empty DISPLAY is left as it is, and the destructor writes it back unchanged
    // anyway.
    if (!oldDisplay_ || oldDisplay_->empty()) {
        ::setenv("DISPLAY", ":stand-in", 1);
    }
}

StandInOpener::~StandInOpener() {
    restore("PATH", oldPath_);
    restore("DISPLAY", oldDisplay_);
}

void StandInOpener::setOutcome(Outcome outcome) {
    std::ofstream(folder_ / "outcome") << (outcome == Outcome::opens   ? "0"
                                           : outcome == Outcome::fails ? "3"
                                                                       : "running")
                                       << "\n";
}

// Before any target is handed the log file does not exist, the stream fails, and the result is
// empty.
std::vector<std::string> StandInOpener::handed() const {
    std::vector<std::string> targets;
    std::ifstream log(folder_ / "handed");
    for (std::string line; std::getline(log, line);) {
        targets.push_back(line);
    }
    return targets;
}

}  // namespace riri::testing
