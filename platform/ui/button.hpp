#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/attributed_string.hpp"
#include "platform/ui/control.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/menu.hpp"

namespace platform::ui {

enum class ButtonType { custom, system, detailDisclosure, infoLight, infoDark, contactAdd, close };

/// A button with a title, image and colours per control state. tap() acts as the user's
/// tap (touch-up-inside and primary action). Its title label and image view are subviews.
class Button : public Control {
  public:
    explicit Button(ButtonType type = ButtonType::system);
    Button(const graphics::Rect& frame, ButtonType type = ButtonType::system);

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, unsigned state = controlStateNormal);
    /// The title for a state, falling back to the normal state's.
    std::optional<std::string> title(unsigned state = controlStateNormal) const;
    std::optional<std::string> currentTitle() const { return title(state()); }
    void setAttributedTitle(std::optional<graphics::AttributedString> title,
                            unsigned state = controlStateNormal);
    std::optional<graphics::AttributedString> attributedTitle(
        unsigned state = controlStateNormal) const;
    void setTitleColor(std::optional<graphics::Color> color, unsigned state = controlStateNormal);
    /// The title colour for a state: set, else the normal one, else the tint (system
    /// buttons) or white (custom buttons).
    graphics::Color titleColor(unsigned state = controlStateNormal) const;
    void setImage(std::optional<graphics::Image> image, unsigned state = controlStateNormal);
    std::optional<graphics::Image> image(unsigned state = controlStateNormal) const;
    std::optional<graphics::Image> currentImage() const { return image(state()); }
    void setBackgroundImage(std::optional<graphics::Image> image,
                            unsigned state = controlStateNormal);
    std::optional<graphics::Image> backgroundImage(unsigned state = controlStateNormal) const;

    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();
    graphics::EdgeInsets contentEdgeInsets;
    graphics::EdgeInsets titleEdgeInsets;
    graphics::EdgeInsets imageEdgeInsets;

    const std::optional<Menu>& menu() const { return menu_; }
    void setMenu(std::optional<Menu> menu) { menu_ = std::move(menu); }
    bool showsMenuAsPrimaryAction() const { return showsMenu_; }
    void setShowsMenuAsPrimaryAction(bool shows) { showsMenu_ = shows; }

    /// Acts as the user's tap: when enabled, visible and interactive, sends the
    /// touch-up-inside and primary actions, or shows the menu when that is the primary
    /// action. Returns whether it did.
    bool tap();
    std::optional<graphics::Rect> rectNamed(const std::string& name) const override;

    graphics::Size intrinsicContentSize() const override;
    graphics::Size sizeThatFits(graphics::Size size) const override;
    void layoutSubviews() override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;
    void tintColorDidChange() override { setNeedsLayout(); }

  protected:
    void touchUpInside(graphics::Point location) override;
    void controlStateDidChange() override;

  private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    void updateContent();

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, graphics::AttributedString> attributedTitles_;
    std::map<unsigned, graphics::Color> titleColors_;
    std::map<unsigned, graphics::Image> images_;
    std::map<unsigned, graphics::Image> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::optional<Menu> menu_;
    bool showsMenu_ = false;
    bool inLayout_ = false;
};

}  // namespace platform::ui
