#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/text_attributes.hpp"

namespace platform::ui {

class View;

enum class BarButtonSystemItem {
    done,
    cancel,
    edit,
    save,
    add,
    flexibleSpace,
    fixedSpace,
    compose,
    reply,
    action,
    organize,
    bookmarks,
    search,
    refresh,
    stop,
    camera,
    trash,
    play,
    pause,
    rewind,
    fastForward,
    close
};
enum class BarButtonItemStyle { plain, done };

/// A button of a navigation bar or toolbar: a title, an image, a system item or a custom
/// view, with an action. tap() acts as the user's tap.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
  public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem(std::string title, BarButtonItemStyle style = BarButtonItemStyle::plain,
                  Action action = {});
    BarButtonItem(graphics::Image image, BarButtonItemStyle style = BarButtonItemStyle::plain,
                  Action action = {});
    BarButtonItem(BarButtonSystemItem item, Action action = {});
    explicit BarButtonItem(std::shared_ptr<View> customView);

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<graphics::Image>& image() const { return image_; }
    void setImage(std::optional<graphics::Image> image) { image_ = std::move(image); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const std::optional<graphics::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<graphics::Color> color) { tintColor_ = std::move(color); }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::optional<std::string>& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::optional<std::string> text) {
        accessibilityLabel_ = std::move(text);
    }
    const std::optional<std::string>& accessibilityHint() const { return accessibilityHint_; }
    void setAccessibilityHint(std::optional<std::string> text) {
        accessibilityHint_ = std::move(text);
    }
    /// Horizontal shift of the title (the bars' "title position adjustment").
    double titlePositionAdjustment() const { return titleAdjustment_; }
    void setTitlePositionAdjustment(double dx) { titleAdjustment_ = dx; }
    const graphics::TextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(graphics::TextAttributes attributes) {
        titleAttributes_ = std::move(attributes);
    }

    void setAction(Action action) { action_ = std::move(action); }
    /// The action runs only while `target` lives (a controller holding its own item).
    void setTarget(std::weak_ptr<void> target, Action action);
    bool hasAction() const { return static_cast<bool>(action_); }

    /// Simulates the user's tap: runs the action when the item is enabled. Returns
    /// whether it ran.
    bool tap();

    /// The text shown: the title, else the system item's name.
    std::string displayText() const;

  private:
    std::optional<std::string> title_;
    std::optional<graphics::Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::plain;
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    bool enabled_ = true;
    std::optional<graphics::Color> tintColor_;
    double width_ = 0;
    int tag_ = 0;
    std::optional<std::string> accessibilityLabel_;
    std::optional<std::string> accessibilityHint_;
    double titleAdjustment_ = 0;
    graphics::TextAttributes titleAttributes_;
    Action action_;
};

}  // namespace platform::ui
