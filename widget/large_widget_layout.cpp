// The large family's layouts: the map with the list, the empty map and the error.
#include <cmath>
#include <cstdlib>

#include "model/date_texts.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/text_case.hpp"
#include "platform/core/text_format.hpp"
#include "widget/lumenfold_bundle.hpp"
#include "widget/quakes_widget_entry_view.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
using platform::widgetkit::Alignment;
using platform::widgetkit::ContentMode;
using platform::widgetkit::FontSpec;
using platform::widgetkit::HorizontalAlignment;
using platform::widgetkit::kInfinity;
using platform::widgetkit::UnitPoint;
using platform::widgetkit::VerticalAlignment;
using platform::widgetkit::View;

namespace {

const graphics::Color kListGrey(220.0 / 255, 220.0 / 255, 220.0 / 255, 1);
const graphics::Color kLowBandGrey(32.0 / 255, 32.0 / 255, 32.0 / 255, 1);
const graphics::Color kStrongRed(211.0 / 255, 0, 0, 1);

/// Monospaced digits and background styles came with OS 15.
bool hasNewerTextStyles() {
    // atoi reads the leading whole number, so "15.2" gives 15; a version that does not start with
    // digits gives 0 and the older styles.
    const auto version = core::PlatformSettings::current().osVersion;
    return std::atoi(version.c_str()) >= 15;
}

// Fills the frame it is given, cropping rather than letterboxing, and runs under the safe area to
// the widget's edges.
View resizedMap(std::optional<graphics::Image> image, std::string name) {
    return View::image(std::move(image), std::move(name))
        .resizable()
        .aspectRatio(ContentMode::fill)
        .ignoresSafeArea();
}

}  // namespace

graphics::Color QuakesWidgetEntryView::magnitudeColor(float magnitude) {
    if (std::isnan(magnitude)) {
        return graphics::Color::systemRed();
    }
    if (magnitude < 3.0f) {
        return kLowBandGrey;
    }
    if (magnitude < 4.0f) {
        return graphics::Color::systemPurple();
    }
    if (magnitude < 5.0f) {
        return graphics::Color::systemOrange();
    }
    if (magnitude < 6.5f) {
        return kStrongRed;
    }
    return graphics::Color::systemRed();
}

std::string QuakesWidgetEntryView::rowTimeText(const INGVEvent& event) {
    std::string text = core::lowerCasedText(
        niceTimeNoTZ24(event.timestamp, core::PlatformSettings::current().localeIdentifier));
    // A seven-character time gets a leading "0", matching the eight-character ones so the column
    // keeps one width.
    if (core::characterCount(text) == 7) {
        text = "0" + text;
    }
    return text;
}

std::string QuakesWidgetEntryView::rowPlaceText(const INGVEvent& event) {
    // The geocoded place wins over the district when present. Only the text before the first comma
    // is kept, so "Norcia, Perugia" shows "Norcia"; without a comma, find gives npos and the whole
    // text stays.
    const std::string place =
        event.geocode ? std::string(*event.geocode) : std::string(event.distretto);
    return place.substr(0, place.find(','));
}

View QuakesWidgetEntryView::mapBackground(bool entryImage) const {
    // The entry's own map is used only when asked for and present; otherwise, and always for the
    // error view, the bundled background picture is shown.
    if (entryImage && entry_.image) {
        return resizedMap(entry_.image, "map");
    }
    return resizedMap(widgetImage("largeWidgetBackground"), "largeWidgetBackground");
}

View QuakesWidgetEntryView::messageBox(const std::string& text) const {
    // The backing is the catalog's accent colour at 60% opacity, or white when the catalog has
    // none.
    return View::text(text)
        .padding(10)
        .foregroundColor(graphics::Color::red())
        .background(
            View::color(widgetColor("AccentColor").value_or(graphics::Color::white())).opacity(0.6))
        .font(FontSpec::system(18, graphics::FontWeight::bold))
        .clipRounded(6);
}

View QuakesWidgetEntryView::eventRow(const INGVEvent& event) const {
    const bool newer = hasNewerTextStyles();
    View time = View::text(rowTimeText(event))
                    .foregroundColor(kListGrey)
                    .font(FontSpec::named("ArialMT", 14));
    // The spaces on each side pad the one-decimal magnitude inside its coloured badge, so 4.25
    // reads " 4.2 " or " 4.3 " as the formatter rounds.
    View badge = View::text(core::formatText(" %.1f ", {event.magnitude}));
    // Monospaced digits are applied only where the OS supports them, before the badge gets its
    // padding and colours.
    if (newer) {
        time = time.monospacedDigit();
        badge = badge.monospacedDigit();
    }
    badge = badge.padding(0.7)
                .foregroundColor(graphics::Color::white())
                .background(View::color(magnitudeColor(event.magnitude)))
                .font(FontSpec::named("Arial-BoldMT", 14))
                .clipRounded(5);
    // The place takes one line and may tighten its letters; the spacer pushes the badge to the
    // trailing edge.
    return View::hstack({
        time,
        View::text(rowPlaceText(event))
            .foregroundColor(graphics::Color::white())
            .font(FontSpec::named("Arial-BoldMT", 14))
            .lineLimit(1)
            .allowsTightening(true),
        View::spacer(),
        badge,
    });
}

View QuakesWidgetEntryView::largeFooter() const {
    const Alignment leading = Alignment::leading();
    // The leading column, refresh time over the 24-hour label, stretches to fill the free width,
    // and the spacer leaves the app icon and upper-cased name at the trailing edge.
    return View::hstack({
        View::vstack(
            {
                View::hstack({View::symbol("arrow.clockwise"),
                              View::text(core::lowerCasedText(timeShortStyle(entry_.date)))},
                             VerticalAlignment::lastTextBaseline, 3)
                    .frame(kInfinity, std::nullopt, leading, true),
                View::text(widgetLocalized("24h")).frame(kInfinity, std::nullopt, leading, true),
            },
            HorizontalAlignment::leading, 2)
            .foregroundColor(kListGrey)
            .font(FontSpec::system(12, graphics::FontWeight::regular)),
        View::spacer(),
        View::image(widgetImage("theIcon"), "theIcon").resizable().clipRounded(5).frame(20, 20),
        View::text(core::upperCasedText(widgetLocalized("Riridodori")))
            .foregroundColor(graphics::Color(1, 1, 1, 0.7))
            .font(FontSpec::named("Arial-BoldMT", 14)),
    });
}

View QuakesWidgetEntryView::largeView() const {
    graphics::Gradient blurMask;
    // With the gradient running bottom to top, the blurred copy is hidden over the lower 55% and
    // fully shown from 90% up. The darkening below likewise starts at 40% and reaches 40% black at
    // 80%, so the top of the map, where the rows sit, is blurred and darker.
    blurMask.stops = {{graphics::Color(0, 0, 0, 0), 0.55}, {graphics::Color(0, 0, 0, 1), 0.9}};
    graphics::Gradient darkening;
    darkening.stops = {{graphics::Color(0, 0, 0, 0), 0.4}, {graphics::Color(0, 0, 0, 0.4), 0.8}};
    const View map =
        mapBackground(true)
            .overlay(mapBackground(true).blur(10).mask(
                View::linearGradient(blurMask, UnitPoint::bottom(), UnitPoint::top())))
            .overlay(View::linearGradient(darkening, UnitPoint::bottom(), UnitPoint::top()));

    std::vector<View> rows;
    // No event list gives no rows, leaving only the spacer and the footer.
    for (const auto& event : entry_.events.value_or(WidgetEvents{})) {
        // Each row is keyed by its event's ID.
        rows.push_back(eventRow(*event).id(std::string(event->eventID)));
    }
    // The trailing spacer pushes the rows to the top, and the footer stays at the bottom.
    rows.push_back(View::spacer());
    const View content =
        View::vstack({View::vstack(std::move(rows), HorizontalAlignment::center, 3),
                      View::hstack({largeFooter()})})
            .padding(15)
            .frame(entry_.displaySize.width, entry_.displaySize.height, Alignment::trailing());
    View view = View::zstack({map, content});
    // The whole widget opens a link only when the country code yields one.
    if (auto link = countryLink(entry_.countryCode)) {
        view = view.widgetURL(*link);
    }
    return view;
}

View QuakesWidgetEntryView::largeEmptyView() const {
    return View::zstack({
        mapBackground(true),
        View::vstack({
                         View::text(""),
                         View::text(""),
                         View::text(""),
                         messageBox(noEventsMessage()),
                         View::spacer(),
                         View::hstack({brandLabel(20, 5, 14)}),
                     })
            .padding(10),
    });
}

View QuakesWidgetEntryView::largeErrorView() const {
    // The entry's map is ignored here, and the message box is stacked directly over the
    // background, not in the column that holds the brand label.
    return View::zstack({
        mapBackground(false),
        View::vstack({View::spacer(), View::hstack({brandLabel(20, 5, 14)})}).padding(10),
        View::text(""),
        View::text(""),
        View::text(""),
        messageBox(errorMessage()),
    });
}

}  // namespace riri
