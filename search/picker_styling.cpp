#include "search/picker_styling.hpp"

#include "platform/graphics/font.hpp"
#include "platform/ui/application.hpp"

namespace riri {

namespace graphics = platform::graphics;

bool pickerOnTablet() {
    return platform::ui::Application::shared().userInterfaceIdiom() ==
           platform::core::DeviceIdiom::tablet;
}

std::optional<graphics::Color> pickerNavTint() {
    return graphics::Color::named(pickerOnTablet() ? "popoverNavTint" : "navTint");
}

std::optional<graphics::Color> pickerNavBarTint() {
    return graphics::Color::named(pickerOnTablet() ? "popoverNavBarTint" : "navBarTint");
}

platform::ui::NavigationBarAppearance pickerBarAppearance() {
    platform::ui::NavigationBarAppearance appearance;
    appearance.configureWithOpaqueBackground();
    if (auto background = pickerNavBarTint()) {
        appearance.backgroundColor = *background;
    }
    appearance.titleTextAttributes.foregroundColor = pickerNavTint();
    return appearance;
}

void applyPickerBarAppearance(platform::ui::NavigationItem& item) {
    const auto appearance = pickerBarAppearance();
    item.standardAppearance = appearance;
    item.scrollEdgeAppearance = appearance;
}

void stylePickerNavigationBar(platform::ui::NavigationBar& bar,
                              platform::ui::BarButtonItem* dismissButton) {
    bar.setBarTintColor(pickerNavBarTint());
    bar.setTintColor(pickerNavTint());
    graphics::TextAttributes title;
    title.font = graphics::Font::systemFont(18, graphics::FontWeight::semibold);
    title.foregroundColor = pickerNavTint();
    bar.setTitleTextAttributes(title);
    bar.setShadowImage(graphics::Image::animated({}, 0));  // an empty image: no line
    if (dismissButton) {
        dismissButton->setTintColor(pickerNavTint());
    }
}

std::shared_ptr<platform::ui::View> makePickerSectionHeader(double width, const std::string& title,
                                                            double fontSize) {
    constexpr double kHeight = 25;
    auto container = std::make_shared<platform::ui::View>(graphics::Rect(0, 0, width, kHeight));
    container->setBackgroundColor(graphics::Color::named("tableHead"));
    auto label = std::make_shared<platform::ui::Label>(graphics::Rect(14, 4, width - 28, 19));
    label->setText(title);
    setNamedLabelColor(*label, "themedLabel");
    label->setBackgroundColor(graphics::Color::clear());
    if (auto font = graphics::Font::named("HelveticaNeue-Bold", fontSize)) {
        label->setFont(*font);
    }
    container->addSubview(label);
    for (const double y : {0.0, kHeight}) {
        auto line = std::make_shared<platform::ui::View>(graphics::Rect(0, y, width, 0.5));
        line->setBackgroundColor(graphics::Color::named("tableHeadLine"));
        container->addSubview(line);
    }
    return container;
}

void setNamedLabelColor(platform::ui::Label& label, const char* colorName) {
    if (auto color = graphics::Color::named(colorName)) {
        label.setTextColor(*color);
    }
}

}  // namespace riri
