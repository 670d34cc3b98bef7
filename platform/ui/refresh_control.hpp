#pragma once

#include <optional>

#include "platform/ui/attributed_string.hpp"
#include "platform/ui/control.hpp"

namespace platform::ui {

/// The pull-to-refresh control of a scroll view. userPull() acts as the user's pull:
/// it begins refreshing and sends value-changed.
class RefreshControl : public Control {
  public:
    RefreshControl() : Control(Rect(0, 0, 320, 60)) { setHidden(true); }

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing() {
        refreshing_ = true;
        setHidden(false);
    }
    void endRefreshing() {
        refreshing_ = false;
        setHidden(true);
    }
    const std::optional<AttributedString>& attributedTitle() const { return title_; }
    void setAttributedTitle(std::optional<AttributedString> title) { title_ = std::move(title); }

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
    std::optional<AttributedString> title_;
};

}  // namespace platform::ui
