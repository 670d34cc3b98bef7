#pragma once

#include <string_view>

#include "platform/ui/color.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/text_attributes.hpp"

namespace platform::components {

/// Where a toast sits in its host view.
enum class ToastPosition { top, center, bottom };

std::string_view toastPositionName(ToastPosition position);

/// How a toast looks. Every value has the toast's own default; callers change the few they
/// care about.
struct ToastStyle {
    ui::Color backgroundColor = ui::Color(0, 0, 0, 0.8);
    ui::Color titleColor = ui::Color::white();
    ui::Color messageColor = ui::Color::white();
    ui::Font titleFont = ui::Font::boldSystemFont(16);
    ui::Font messageFont = ui::Font::systemFont(16);
    ui::TextAlignment titleAlignment = ui::TextAlignment::left;
    ui::TextAlignment messageAlignment = ui::TextAlignment::left;
    /// 0: as many lines as needed.
    int titleNumberOfLines = 0;
    int messageNumberOfLines = 0;
    /// The largest toast, as a share of the host's size.
    double maxWidthPercentage = 0.8;
    double maxHeightPercentage = 0.8;
    double horizontalPadding = 10;
    double verticalPadding = 10;
    double cornerRadius = 10;
    /// Fades are not animated here; the value is kept for callers that read it.
    double fadeDuration = 0.2;
    bool displayShadow = false;
    ui::Size activitySize{100, 100};
    ui::Color activityIndicatorColor = ui::Color::white();
    ui::Color activityBackgroundColor = ui::Color(0, 0, 0, 0.8);
};

}  // namespace platform::components
