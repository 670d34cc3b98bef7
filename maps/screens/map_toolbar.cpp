#include "maps/screens/map_toolbar.hpp"

#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

std::shared_ptr<ui::Toolbar> addMapToolbar(ui::View& root, double top, double height) {
    auto toolBar = std::make_shared<ui::Toolbar>();
    toolBar->setFrame({0, top, root.bounds().width(), height});
    toolBar->setAutoresizingMask(ui::flexibleWidth);
    // The bar is red; the icons take the bar's text colour rather than the default blue.
    toolBar->setTintColor(graphics::Color::named("navTint"));
    root.addSubview(toolBar);
    return toolBar;
}

std::shared_ptr<ui::BarButtonItem> mapToolbarItem(const char* imageName, const char* title,
                                                  ui::BarButtonItem::Action action) {
    // The artwork is a resource; without it the button keeps a short title.
    if (auto image = graphics::Image::named(imageName)) {
        return std::make_shared<ui::BarButtonItem>(*image, ui::BarButtonItemStyle::plain,
                                                   std::move(action));
    }
    return std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::plain,
                                               std::move(action));
}

void styleMagnitudeControl(ui::SegmentedControl& control) {
    graphics::TextAttributes normal;
    normal.foregroundColor = graphics::Color::named("themedLabel");
    normal.font = graphics::Font::systemFont(20, graphics::FontWeight::semibold);
    control.setTitleTextAttributes(normal, ui::controlStateNormal);
    graphics::TextAttributes selected;
    selected.foregroundColor = graphics::Color::named("tableBackground");
    control.setTitleTextAttributes(selected, ui::controlStateSelected);
    graphics::TextAttributes disabled;
    disabled.foregroundColor = graphics::Color::named("labelDisabled");
    control.setTitleTextAttributes(disabled, ui::controlStateDisabled);
    control.setSelectedSegmentTintColor(graphics::Color::named("controlsTint"));
    control.setBackgroundColor(graphics::Color::named("segmentBackgroundOnBar"));
    control.setTransform(graphics::AffineTransform::scale(0.9, 0.9));
    const std::string hint = platform::core::localized("filter by magnitude");
    for (const auto& subview : control.subviews()) {
        subview->setAccessibilityHint(hint);
    }
}

}  // namespace riri
