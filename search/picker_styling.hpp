#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_bar_appearance.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/search_bar.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// Whether the device is a tablet, where the pickers take the popover colours.
bool pickerOnTablet();
/// "popoverNavTint" on a tablet, "navTint" on a phone.
std::optional<platform::graphics::Color> pickerNavTint();
/// "popoverNavBarTint" on a tablet, "navBarTint" on a phone.
std::optional<platform::graphics::Color> pickerNavBarTint();
/// The pickers' bar look: background the bar tint, title in the navigation tint.
platform::ui::NavigationBarAppearance pickerBarAppearance();
/// Makes the pickers' bar look the item's standard and scroll-edge appearance.
void applyPickerBarAppearance(platform::ui::NavigationItem& item);
/// The own navigation bar of a picker screen: bar tint, tint and a semibold 18-point title in
/// the picker colours, shadow line removed; the dismiss button takes the navigation tint.
void stylePickerNavigationBar(platform::ui::NavigationBar& bar,
                              platform::ui::BarButtonItem* dismissButton);
/// A section header of the pickers: a 25-point band in "tableHead" with the title at
/// (14, 4) in "themedLabel" bold and a hairline of "tableHeadLine" at its top and bottom.
std::shared_ptr<platform::ui::View> makePickerSectionHeader(double width, const std::string& title,
                                                            double fontSize);
/// The views of a search screen (place and city pickers) in `root`: its own navigation bar,
/// the search bar under it and the result table (with subtitle cells under `cellIdentifier`)
/// filling the rest.
void addSearchScreenViews(platform::ui::View& root,
                          std::shared_ptr<platform::ui::NavigationBar>& navigationBar,
                          std::shared_ptr<platform::ui::SearchBar>& searchBar,
                          std::shared_ptr<platform::ui::TableView>& resultTable,
                          const char* cellIdentifier);
/// The search screens' look: picker bar colours, no shadow lines, the search bar on the bar
/// colour with a field in the system background and "darkLabel" text.
void styleSearchScreen(platform::ui::ViewController& screen, platform::ui::NavigationBar& bar,
                       platform::ui::SearchBar& searchBar, platform::ui::BarButtonItem* dismiss);
/// Sets a label's colour to a named colour of the catalogue, when it has one.
void setNamedLabelColor(platform::ui::Label& label, const char* colorName);

}  // namespace riri
