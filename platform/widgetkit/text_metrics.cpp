/*
 * Turns a text and its view environment into the string and layout options used to draw it, and
 * measures the result. textSize builds its setting through textSetting, so measuring and drawing
 * use the same kern and break mode.
 */
#include "platform/widgetkit/text_metrics.hpp"

#include <cmath>

namespace platform::widgetkit {

namespace {

/// Tightening closes letters up by at most this share of the font size.
constexpr double kTighteningShare = 0.05;

// Width 0 is what textSize passes for an unbounded width, so this gives the width the text takes
// when unbounded.
double measuredWidth(const TextSetting& setting) {
    return graphics::TextLayout::measure(setting.string, setting.options, 0).width;
}

}  // namespace

TextSetting textSetting(const std::string& text, const ViewEnvironment& environment, double width) {
    TextSetting setting;
    setting.options.font = environment.resolvedFont();
    setting.options.color = environment.foregroundColor;
    setting.options.numberOfLines = environment.lineLimit;
    setting.options.lineBreakMode = environment.lineLimit == 1
                                        ? graphics::LineBreakMode::byTruncatingTail
                                        : graphics::LineBreakMode::byWordWrapping;
    setting.string = graphics::AttributedString(text);
    // Tightening is a fixed kern, not one fitted to the width: at size 20 each letter closes up by
    // 1 point. Whatever still overflows is left to the tail truncation set above.
    if (environment.tightening && environment.lineLimit == 1 && std::isfinite(width) &&
        measuredWidth(setting) > width) {
        graphics::TextAttributes tight;
        tight.kern = -kTighteningShare * environment.font.size;
        setting.string = graphics::AttributedString(text, tight);
    }
    return setting;
}

graphics::Size textSize(const std::string& text, const ViewEnvironment& environment, double width) {
    const TextSetting setting = textSetting(text, environment, width);
    const double lineHeight = std::ceil(setting.options.font.lineHeight());
    if (text.empty()) {
        return {0, lineHeight};
    }
    graphics::Size size = graphics::TextLayout::measure(
        setting.string, setting.options, std::isfinite(width) ? std::max(width, 1.0) : 0);
    if (std::isfinite(width)) {
        size.width = std::min(size.width, width);
    }
    // The result is at least one ceiled line high: a line height of 20.3 gives 21.
    size.height = std::max(size.height, lineHeight);
    return size;
}

}  // namespace platform::widgetkit
