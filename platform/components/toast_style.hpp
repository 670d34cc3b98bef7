#pragma once

#include <string_view>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/text_attributes.hpp"

namespace platform::components {

/// Where a toast sits in its host view.
enum class ToastPosition { top, center, bottom };

std::string_view toastPositionName(ToastPosition position);

/// How a toast looks. Every value has the toast's own default; callers change the few they
/// care about.
struct ToastStyle {
    graphics::Color backgroundColor = graphics::Color(0, 0, 0, 0.8);
    graphics::Color titleColor = graphics::Color::white();
    graphics::Color messageColor = graphics::Color::white();
    graphics::Font titleFont = graphics::Font::boldSystemFont(16);
    graphics::Font messageFont = graphics::Font::systemFont(16);
    graphics::TextAlignment titleAlignment = graphics::TextAlignment::left;
    graphics::TextAlignment messageAlignment = graphics::TextAlignment::left;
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
    graphics::Size activitySize{100, 100};
    graphics::Color activityIndicatorColor = graphics::Color::white();
    graphics::Color activityBackgroundColor = graphics::Color(0, 0, 0, 0.8);
};

}  // namespace platform::components
