#pragma once

#include <optional>

#include "platform/graphics/attributed_string.hpp"
#include "platform/ui/control.hpp"

namespace platform::ui {

/// The pull-to-refresh control of a scroll view. userPull() acts as the user's pull:
/// it begins refreshing and sends value-changed.
class RefreshControl : public Control {
  public:
    RefreshControl() : Control(graphics::Rect(0, 0, 320, 60)) { setHidden(true); }

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing() {
        refreshing_ = true;
        setHidden(false);
    }
    void endRefreshing() {
        refreshing_ = false;
        setHidden(true);
    }
    const std::optional<graphics::AttributedString>& attributedTitle() const { return title_; }
    void setAttributedTitle(std::optional<graphics::AttributedString> title) {
        title_ = std::move(title);
    }

    bool userPull() {
        if (!isEnabled() || refreshing_) {
            return false;
        }
        beginRefreshing();
        sendActions(controlEventValueChanged);
        return true;
    }

  private:
    bool refreshing_ = false;
    std::optional<graphics::AttributedString> title_;
};

}  // namespace platform::ui
