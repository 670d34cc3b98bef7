#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/widgetkit/view.hpp"
#include "platform/widgetkit/widget_family.hpp"
#include "widget/quakes_set_entry.hpp"

namespace riri {

/// The view of one timeline entry: one of six layouts by the family and the entry's state
/// (events, none in the last 24 hours, an error).
class QuakesWidgetEntryView {
  public:
    using View = platform::widgetkit::View;

    QuakesWidgetEntryView(QuakesSetEntry entry, platform::widgetkit::WidgetFamily widgetFamily)
        : entry_(std::move(entry)), widgetFamily_(widgetFamily) {}

    const QuakesSetEntry& entry() const { return entry_; }

    /// The layout for the family and entry.
    View body() const;

    View mediumView() const;
    View mediumEmptyView() const;
    View mediumErrorView() const;
    View largeView() const;
    View largeEmptyView() const;
    View largeErrorView() const;

    /// The icon and the brand in a row.
    View brandLabel(double iconSize, double cornerRadius, double fontSize) const;
    /// The brand label at the bottom of its container, padded by 5.
    View bottomBrandLabel(double iconSize, double cornerRadius, double fontSize) const;

    /// "No major seismic event in <the country> over the past 24 hours".
    std::string noEventsMessage() const;
    /// "An error occurred (<description>)".
    std::string errorMessage() const;

    // The summary of the medium layout.

    /// The first event with the greatest magnitude; none for an empty list.
    std::shared_ptr<const INGVEvent> strongestEvent() const;
    /// The current locale's name of a code with the regional names; the code without one.
    static std::string countryDisplayName(const std::string& code);
    /// The strongest magnitude as "%.1f".
    std::string magnitudeText() const;
    /// "today" or "yesterday", localized (not upper-cased).
    std::string dayWord() const;
    /// The day word upper-cased, as the medium layout shows it.
    std::string dayLabel() const;
    /// The sentence about the country's day, in the preferred language's word order.
    std::string summarySentence() const;

    // The large layout's pieces.

    View eventRow(const INGVEvent& event) const;
    View largeFooter() const;
    /// The badge colour of a magnitude (a magnitude that is no number is red).
    static platform::graphics::Color magnitudeColor(float magnitude);
    /// The time of a row: 24-hour time in the locale, lower-cased, "0" before a seven
    /// character text.
    static std::string rowTimeText(const INGVEvent& event);
    /// The place of a row: the place name (else the region) before its first comma.
    static std::string rowPlaceText(const INGVEvent& event);

  private:
    /// The map picture of the large layouts: the entry's, else "largeWidgetBackground".
    View mapBackground(bool entryImage) const;
    /// The boxed message of the large layouts.
    View messageBox(const std::string& text) const;

    QuakesSetEntry entry_;
    platform::widgetkit::WidgetFamily widgetFamily_;
};

/// "org.orvandi.Riridodori://event/<id>" and ".../country/<code>"; none when the text would
/// not make a valid link.
std::optional<std::string> eventLink(const std::string& eventID);
std::optional<std::string> countryLink(const std::string& code);

}  // namespace riri
