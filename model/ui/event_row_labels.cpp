/*
 * Shared text and style helpers for event rows. They format a magnitude, look up catalogue colours
 * with a clear fallback, and fill the time and age labels from eventTimestampText and
 * eventTimeAgoText.
 */
#include "model/ui/event_row_labels.hpp"

#include <charconv>

#include "model/event_time_texts.hpp"
#include "platform/graphics/font.hpp"

namespace riri {

using platform::graphics::Font;

std::string magnitudeText(float magnitude) {
    // Not printf: the process locale must not turn the period into a comma.
    char text[64];
    // to_chars in fixed form with precision 1 ignores the locale, so 3.14f gives "3.1". The
    // 64-byte buffer covers the widest finite float in this form, about 41 characters.
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(magnitude),
                                   std::chars_format::fixed, 1);
    return std::string(text, end.ptr);
}

platform::graphics::Color catalogColor(const char* name) {
    return platform::graphics::Color::named(name).value_or(platform::graphics::Color::clear());
}

void fillEventTimeLabels(platform::ui::Label& timestamp, platform::ui::Label& timeago,
                         platform::core::Date origin, platform::core::Date now) {
    const auto time = eventTimestampText(origin, now);
    timestamp.setText(time.text);
    // When the Helvetica Neue font cannot be loaded, the system font of the same weight and size
    // is used.
    timestamp.setFont(Font::named(time.bold ? "HelveticaNeue-Bold" : "HelveticaNeue", 11)
                          .value_or(time.bold ? Font::boldSystemFont(11) : Font::systemFont(11)));
    timeago.setText(eventTimeAgoText(origin, now));
}

}  // namespace riri
