#pragma once

#include <string>

#include "platform/ui/table_view_controller.hpp"

namespace riri {

/// The look of a settings page pushed from the settings: the table's background and tint, the
/// navigation bar's colours (the popover ones off the phone), the title, and a bar appearance
/// in the bar colours for the page.
void styleSettingsPage(platform::ui::TableViewController& page, const std::string& title);

}  // namespace riri
