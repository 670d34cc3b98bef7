#pragma once

#include <optional>

#include "platform/graphics/attributed_string.hpp"
#include "platform/ui/control.hpp"

namespace platform::ui {

/// The pull-to-refresh control of a scroll view. It sits above the content, where a pull
/// uncovers it: a spinner and its title. userPull() acts as the user's pull: it begins
/// refreshing and sends value-changed. While it refreshes, its table keeps it in view.
class RefreshControl : public Control {
  public:
    static constexpr double kHeight = 60;

    RefreshControl();

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();
    const std::optional<graphics::AttributedString>& attributedTitle() const { return title_; }
    void setAttributedTitle(std::optional<graphics::AttributedString> title);

    bool userPull();

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;

  private:
    /// Its table places it again and keeps it in view, or lets it go.
    void refreshingChanged();

    bool refreshing_ = false;
    std::optional<graphics::AttributedString> title_;
};

}  // namespace platform::ui
