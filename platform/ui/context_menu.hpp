#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/menu.hpp"

namespace platform::ui {

class ViewController;

/// What a long press on a row shows: a preview made on demand and, below it, a menu (none:
/// the preview alone). The identifier lets the delegate find the row again on commit.
struct ContextMenuConfiguration {
    using PreviewProvider = std::function<std::shared_ptr<ViewController>()>;

    std::any identifier;
    PreviewProvider previewProvider;
    std::vector<MenuAction> actions;
};

/// Handed to the delegate when the user commits a preview (taps it): the animations it adds
/// run once the menu goes, which is when the delegate shows the committed screen.
class ContextMenuAnimator {
  public:
    void addAnimations(std::function<void()> animations) {
        animations_.push_back(std::move(animations));
    }
    void addCompletion(std::function<void()> completion) {
        completions_.push_back(std::move(completion));
    }
    /// Runs the animations, then the completions (the table calls this).
    void run() {
        for (auto& animation : animations_) {
            animation();
        }
        for (auto& completion : completions_) {
            completion();
        }
    }

  private:
    std::vector<std::function<void()>> animations_;
    std::vector<std::function<void()>> completions_;
};

}  // namespace platform::ui
