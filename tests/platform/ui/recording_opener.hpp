#pragma once

#include <string>
#include <vector>

#include "platform/core/main_queue.hpp"
#include "platform/ui/desktop_opener.hpp"

namespace platform::ui::testing {

/// A desktop opener that only writes down what it was handed, and answers on the next
/// main-queue turn.
class RecordingOpener : public DesktopOpener {
  public:
    void open(const std::string& target, Completion completion) override {
        opened.push_back(target);
        if (completion) {
            platform::core::MainQueue::shared().async(
                [completion, answer = works] { completion(answer); });
        }
    }
    bool canOpen() const override { return available; }

    std::vector<std::string> opened;
    /// Whether it starts an application for what it is handed.
    bool works = true;
    /// Whether there is a desktop to hand anything to.
    bool available = true;
};

}  // namespace platform::ui::testing
