/*
 * Implements a control that stores its title, attributed title, title colour, image and background
 * image per state bit set, and resolves them for the current state through lookup's fallback
 * chain. Each setter stores or erases a value, then calls updateContent. updateContent pushes the
 * resolved values into the title label and image view, which are made lazily, and fades them when
 * the state has no look of its own. layoutSubviews first makes those subviews if content was set
 * before they existed, refreshes them, then centres the image and title side by side inside the
 * content insets. Real touches and tap() take one path, which shows the menu instead of sending
 * actions when that is configured.
 */
#include "platform/ui/button.hpp"

#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/menu_controller.hpp"

namespace platform::ui {

namespace {

// Alpha for a title or image shown in a pressed or disabled state that has no value of its own for
// that state.
constexpr double kFadedAlpha = 0.4;

}  // namespace

Button::Button(ButtonType type) : Button(graphics::Rect(), type) {}

Button::Button(const graphics::Rect& frame, ButtonType type) : Control(frame), type_(type) {
    setAccessibilityTraits(accessibilityTraitButton);
    if (type == ButtonType::detailDisclosure || type == ButtonType::infoLight ||
        type == ButtonType::infoDark) {
        // The info-style types get a fixed 22 by 22 size at the frame's origin, and draw() strokes
        // a circled i into it.
        setFrame(graphics::Rect(frame.origin, {22, 22}));
    }
}

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    // An exact entry for the full bit set wins. Example: for highlighted|selected (5) with entries
    // only for highlighted and normal, there is no entry 5 and the disabled bit is clear. The
    // selected bit is set but has no entry, so the highlighted entry is returned.
    if (auto it = values.find(state); it != values.end()) {
        return it->second;
    }
    // A combined state falls back to its strongest single state, then to normal.
    for (unsigned single : {controlStateDisabled, controlStateSelected, controlStateHighlighted}) {
        if ((state & single) != 0) {
            if (auto it = values.find(single); it != values.end()) {
                return it->second;
            }
        }
    }
    if (auto it = values.find(controlStateNormal); it != values.end()) {
        return it->second;
    }
    return std::nullopt;
}

// A nullopt erases the state's entry, so that state falls back through lookup again.
void Button::setTitle(std::optional<std::string> title, unsigned state) {
    setStateValue(titles_, state, std::move(title));
    updateContent();
}

std::optional<std::string> Button::title(unsigned state) const {
    // The attributed title takes precedence and itself falls back to the normal state. So an
    // attributed normal title beats a plain title set for the highlighted state.
    if (auto attributed = lookup(attributedTitles_, state)) {
        return attributed->string();
    }
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<graphics::AttributedString> title, unsigned state) {
    setStateValue(attributedTitles_, state, std::move(title));
    updateContent();
}

std::optional<graphics::AttributedString> Button::attributedTitle(unsigned state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<graphics::Color> color, unsigned state) {
    setStateValue(titleColors_, state, std::move(color));
    updateContent();
}

graphics::Color Button::titleColor(unsigned state) const {
    if (auto color = lookup(titleColors_, state)) {
        return *color;
    }
    // A set colour, including a normal one reached by fallback, wins. Example: disabled with only
    // a red normal colour gives red. Only when nothing resolves does disabled give gray, and
    // otherwise white for custom or the tint for every other type.
    const graphics::Color base =
        type_ == ButtonType::custom ? graphics::Color::white() : tintColor();
    return (state & controlStateDisabled) != 0 ? graphics::Color::systemGray() : base;
}

void Button::setImage(std::optional<graphics::Image> image, unsigned state) {
    setStateValue(images_, state, std::move(image));
    updateContent();
}

std::optional<graphics::Image> Button::image(unsigned state) const {
    return lookup(images_, state);
}

void Button::setBackgroundImage(std::optional<graphics::Image> image, unsigned state) {
    setStateValue(backgroundImages_, state, std::move(image));
    // The background is painted in draw(), not by a subview, so a redraw is enough and the label
    // and image view need no update.
    setNeedsDisplay();
}

std::optional<graphics::Image> Button::backgroundImage(unsigned state) const {
    return lookup(backgroundImages_, state);
}

std::shared_ptr<Label> Button::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        // The font sizes must match the probe label in intrinsicContentSize, or the measured size
        // would differ from the laid-out one.
        titleLabel_->setFont(graphics::Font::systemFont(type_ == ButtonType::system ? 15 : 18));
        titleLabel_->setTextAlignment(graphics::TextAlignment::center);
        titleLabel_->setIsAccessibilityElement(false);
        addSubview(titleLabel_);
        updateContent();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::center);
        // Inserted at index 0, at the front of the subview list, so it stays ahead of the title
        // label whichever of the two is made first.
        insertSubview(imageView_, 0);
        updateContent();
    }
    return imageView_;
}

void Button::updateContent() {
    const unsigned s = state();
    // A pressed or disabled button without a look of its own for that state fades what it
    // shows, so that a person still sees the state.
    const bool pressed = (s & controlStateHighlighted) != 0;
    const bool disabled = (s & controlStateDisabled) != 0;
    if (titleLabel_) {
        if (auto attributed = attributedTitle(s)) {
            titleLabel_->setAttributedText(*attributed);
        } else {
            titleLabel_->setText(title(s));
        }
        titleLabel_->setTextColor(titleColor(s));
        // The label hides when neither an attributed nor a plain title resolves for the state.
        titleLabel_->setHidden(!title(s));
        // Pressing fades the title unless a highlighted colour was set. Disabling fades only
        // custom buttons without a disabled colour, since other types already turn gray through
        // titleColor.
        const bool fades = (pressed && !titleColors_.contains(controlStateHighlighted)) ||
                           (disabled && type_ == ButtonType::custom &&
                            !titleColors_.contains(controlStateDisabled));
        titleLabel_->setAlpha(fades ? kFadedAlpha : 1.0);
    }
    if (imageView_) {
        auto img = image(s);
        const auto normal = image(controlStateNormal);
        // Fades only when the state reuses the normal image, because a distinct image for that
        // state already shows the state.
        const bool fades = img && normal && *img == *normal && (pressed || disabled);
        // System buttons turn images with automatic rendering into templates, so they draw in the
        // tint.
        if (img && type_ == ButtonType::system &&
            img->renderingMode() == graphics::ImageRenderingMode::automatic) {
            img = img->withRenderingMode(graphics::ImageRenderingMode::alwaysTemplate);
        }
        imageView_->setImage(img);
        imageView_->setHidden(!img);
        imageView_->setAlpha(fades ? kFadedAlpha : 1.0);
    }
    // layoutSubviews calls this method itself, so asking for layout from there would request
    // layout again on every pass.
    if (!inLayout_) {
        setNeedsLayout();
    }
}

void Button::controlStateDidChange() {
    updateContent();
    setNeedsDisplay();
}

bool Button::tap() {
    if (!acceptsUserAction()) {
        return false;
    }
    if (showsMenu_ && menu_) {
        // With the menu as the primary action, no actions are sent, and the result is whether the
        // menu was presented.
        return MenuController::presentFrom(*this, *menu_);
    }
    sendActions(controlEventTouchUpInside | controlEventPrimaryActionTriggered);
    return true;
}

void Button::touchUpInside(graphics::Point) {
    // Real touches go through tap(), so the menu option and the acceptsUserAction check apply to
    // them as well.
    tap();
}

std::optional<graphics::Rect> Button::rectNamed(const std::string& name) const {
    // A name equal to the title of the current state names the whole button, not just its label.
    if (currentTitle() == name) {
        return bounds();
    }
    return Control::rectNamed(name);
}

graphics::Size Button::intrinsicContentSize() const {
    // Image and title sit side by side, so widths add and heights take the maximum. Example: a
    // 20x20 image and a 60x18 title give 80x20. With zero insets, a system button then rises to a
    // height of 30.
    graphics::Size size{0, 0};
    if (auto img = image(state())) {
        size.width += img->size().width;
        size.height = std::max(size.height, img->size().height);
    }
    if (titleLabel_ && title(state())) {
        const graphics::Size t = titleLabel_->intrinsicContentSize();
        size.width += t.width;
        size.height = std::max(size.height, t.height);
    } else if (auto t = title(state())) {
        // Before the title label exists, a throwaway label with the same font measures the title,
        // so asking for a size never creates subviews.
        Label probe;
        probe.setFont(graphics::Font::systemFont(type_ == ButtonType::system ? 15 : 18));
        probe.setText(*t);
        const graphics::Size ts = probe.intrinsicContentSize();
        size.width += ts.width;
        size.height = std::max(size.height, ts.height);
    }
    size.width += contentEdgeInsets.left + contentEdgeInsets.right;
    size.height += contentEdgeInsets.top + contentEdgeInsets.bottom;
    if (type_ == ButtonType::system) {
        size.height = std::max(size.height, 30.0);
    }
    return size;
}

// The proposed size is ignored, so a button always asks for its intrinsic size.
graphics::Size Button::sizeThatFits(graphics::Size) const {
    return intrinsicContentSize();
}

void Button::layoutSubviews() {
    // Make sure that content set before the subviews existed shows.
    if (!titles_.empty() || !attributedTitles_.empty()) {
        (void)titleLabel();
    }
    if (!images_.empty()) {
        (void)imageView();
    }
    // Raising the flag around updateContent keeps it from calling setNeedsLayout during layout.
    inLayout_ = true;
    updateContent();
    inLayout_ = false;
    const graphics::Rect content = bounds().inset(contentEdgeInsets);
    const bool hasImage = imageView_ && !imageView_->isHidden();
    const bool hasTitle = titleLabel_ && !titleLabel_->isHidden();
    const graphics::Size imageSize =
        hasImage && imageView_->image() ? imageView_->image()->size() : graphics::Size{};
    const graphics::Size titleSize =
        hasTitle ? titleLabel_->intrinsicContentSize() : graphics::Size{};
    // The title is clipped to the width the image leaves. Example: content 100 wide from 0, a
    // 20-wide image and a 100-wide title give total 20+min(100,80)=100. So x starts at 0, the
    // image takes 0 to 20 and the title gets width 80.
    const double total =
        imageSize.width + std::min(titleSize.width, content.width() - imageSize.width);
    double x = content.midX() - total / 2;
    if (hasImage) {
        // The edge insets shrink each frame after it is placed, so they never move the other
        // element.
        imageView_->setFrame(graphics::Rect(x, content.midY() - imageSize.height / 2,
                                            imageSize.width, imageSize.height)
                                 .inset(imageEdgeInsets));
        x += imageSize.width;
    }
    if (hasTitle) {
        const double w = std::max(0.0, std::min(titleSize.width, content.maxX() - x));
        titleLabel_->setFrame(
            graphics::Rect(x, content.midY() - titleSize.height / 2, w, titleSize.height)
                .inset(titleEdgeInsets));
    }
}

void Button::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    // The background image is stretched over the full bounds, ignoring the content insets.
    if (auto background = backgroundImage(state())) {
        context.drawImage(*background, bounds());
    }
    if (type_ == ButtonType::detailDisclosure || type_ == ButtonType::infoLight ||
        type_ == ButtonType::infoDark) {
        const graphics::Rect circle = bounds().insetBy(1, 1);
        context.setStrokeColor(tintColor());
        context.setLineWidth(1.5);
        context.strokeEllipse(circle);
        context.drawText("i", circle,
                         graphics::Font::systemFont(14, graphics::FontWeight::semibold),
                         tintColor(), graphics::TextAlignment::center);
    }
}

void Button::describe(ViewDescription& out) const {
    Control::describe(out);
    if (auto t = title(state())) {
        out.set("title", *t);
        out.set("titleColor", titleColor(state()));
    }
    if (auto img = image(state())) {
        // An image without a name is recorded as an empty string, so the key appears whenever an
        // image shows.
        out.set("image", img->name().value_or(""));
    }
    if (menu_) {
        std::vector<std::string> titles;
        for (const auto& action : menu_->actions) {
            titles.push_back(action.title);
        }
        out.set("menu", titles);
    }
}

}  // namespace platform::ui
