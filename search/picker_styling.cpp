/*
 * Shares the look of the filter pickers and the search screens. Each colour helper picks a popover
 * colour on a tablet and the plain one on a phone. The builders apply those colours to navigation
 * bars, navigation items, search bars and section headers. Named colours come back as optionals;
 * where a helper unwraps one, a missing name leaves the current colour untouched.
 * addSearchScreenViews creates the views, and styleSearchScreen then colours the bars it made.
 */
#include "search/picker_styling.hpp"

#include "platform/graphics/font.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"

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
    // Without a catalogued bar tint, the opaque default background set on the previous line stays.
    if (auto background = pickerNavBarTint()) {
        appearance.backgroundColor = *background;
    }
    appearance.titleTextAttributes.foregroundColor = pickerNavTint();
    return appearance;
}

void applyPickerBarAppearance(platform::ui::NavigationItem& item) {
    const auto appearance = pickerBarAppearance();
    // Both appearances get the same look, so the bar keeps its colours whether content scrolls
    // under it or rests at the scroll edge.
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
    // The label is inset 14 points on each side: a 320-point header gives a 292-point title.
    auto label = std::make_shared<platform::ui::Label>(graphics::Rect(14, 4, width - 28, 19));
    // The title and the lines stay across the header when the table widens (a turn).
    label->setAutoresizingMask(platform::ui::flexibleWidth);
    label->setText(title);
    setNamedLabelColor(*label, "themedLabel");
    label->setBackgroundColor(graphics::Color::clear());
    // When the font is missing, the label keeps its default font instead of failing.
    if (auto font = graphics::Font::named("HelveticaNeue-Bold", fontSize)) {
        label->setFont(*font);
    }
    container->addSubview(label);
    // One hairline sits at the top edge (y 0) and one at y 25, the band's height.
    for (const double y : {0.0, kHeight}) {
        auto line = std::make_shared<platform::ui::View>(graphics::Rect(0, y, width, 0.5));
        line->setAutoresizingMask(platform::ui::flexibleWidth);
        line->setBackgroundColor(graphics::Color::named("tableHeadLine"));
        container->addSubview(line);
    }
    return container;
}

void addSearchScreenViews(platform::ui::View& root,
                          std::shared_ptr<platform::ui::NavigationBar>& navigationBar,
                          std::shared_ptr<platform::ui::SearchBar>& searchBar,
                          std::shared_ptr<platform::ui::TableView>& resultTable,
                          const char* cellIdentifier) {
    namespace ui = platform::ui;
    constexpr double kSearchBarHeight = 56;
    // Frames are computed from the root's bounds at call time, so root must already have its size;
    // the autoresizing masks then follow later size changes.
    const auto bounds = root.bounds();
    navigationBar = std::make_shared<ui::NavigationBar>();
    navigationBar->setFrame(graphics::Rect(0, 0, bounds.width(), ui::NavigationBar::kHeight));
    root.addSubview(navigationBar);
    searchBar = std::make_shared<ui::SearchBar>(
        graphics::Rect(0, ui::NavigationBar::kHeight, bounds.width(), kSearchBarHeight));
    // The screen also shows in popovers narrower than the screen it was made for.
    searchBar->setAutoresizingMask(ui::flexibleWidth);
    root.addSubview(searchBar);
    // The table starts under both bars: its top is the navigation bar's height plus 56, and its
    // height is whatever the root has left.
    const double top = ui::NavigationBar::kHeight + kSearchBarHeight;
    resultTable = std::make_shared<ui::TableView>(
        graphics::Rect(0, top, bounds.width(), bounds.height() - top));
    resultTable->setAutoresizingMask(ui::flexibleWidth | ui::flexibleHeight);
    root.addSubview(resultTable);
    // Cells dequeued under cellIdentifier come out in the subtitle style, giving each result a
    // title and a detail line.
    resultTable->registerCellClass<ui::TableViewCell>(cellIdentifier,
                                                      ui::TableViewCellStyle::subtitle);
}

void styleSearchScreen(platform::ui::ViewController& screen, platform::ui::NavigationBar& bar,
                       platform::ui::SearchBar& searchBar, platform::ui::BarButtonItem* dismiss) {
    const auto noLine = graphics::Image::animated({}, 0);  // an empty image
    stylePickerNavigationBar(bar, dismiss);
    // Besides the screen's own bar, the navigation item carries the picker look for any navigation
    // controller that hosts the screen.
    applyPickerBarAppearance(screen.navigationItem());
    if (auto navigation = screen.navigationController()) {
        navigation->navigationBar()->setShadowImage(noLine);
    }
    // The search bar gets the same empty image as the bars and the bar tint as its background
    // colour.
    searchBar.backgroundImage = noLine;
    searchBar.setBackgroundColor(pickerNavBarTint());
    searchBar.searchTextField.backgroundColor = graphics::Color::systemBackground();
    searchBar.searchTextField.textColor = graphics::Color::named("darkLabel");
}

void setNamedLabelColor(platform::ui::Label& label, const char* colorName) {
    // An unknown name leaves the label's current text colour as it is.
    if (auto color = graphics::Color::named(colorName)) {
        label.setTextColor(*color);
    }
}

}  // namespace riri
