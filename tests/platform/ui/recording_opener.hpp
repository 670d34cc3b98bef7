#pragma once

#include <string>
#include <vector>

#include "platform/ui/desktop_opener.hpp"

namespace platform::ui::testing {

/// A desktop opener that only writes down what it was handed.
class RecordingOpener : public DesktopOpener {
  public:
    bool open(const std::string& target) override {
        opened.push_back(target);
        return works;
    }
    bool canOpen() const override { return available; }

    std::vector<std::string> opened;
    /// Whether it starts an application for what it is handed.
    bool works = true;
    /// Whether there is a desktop to hand anything to.
    bool available = true;
};

}  // namespace platform::ui::testing
