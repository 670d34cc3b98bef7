/*
 * Builds and fills the first fact page of an event. `loadView` places titles, values, a location
 * icon, an agency badge and a hidden warning at fixed points through `DetailPageLayout`. It keeps
 * weak pointers to them and sets autoresizing so a narrower container reshapes the right-hand
 * parts. `viewDidLoad` runs once with `event` already set: it colours the labels, then writes
 * magnitude, times, distance from `position`, depth, coordinates and uncertainties. Unit choice
 * follows `RiridodoriSingleton::usesMetric()`. For an unreviewed event it hides the location parts
 * and shows the warning.
 */
#include "lists/detail/quake_detail_view_controller.hpp"

#include <cmath>
#include <cstdio>

#include "app/riridodori_singleton.hpp"
#include "lists/detail/detail_page_layout.hpp"
#include "model/date_texts.hpp"
#include "model/location_texts.hpp"
#include "model/ui/event_row_labels.hpp"
#include "model/ui/magnitude_color.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/decimal_format.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/time_zone_abbreviation.hpp"
#include "platform/graphics/image.hpp"
#include "platform/location/geodesy.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

constexpr double kMilesPerKm = 0.621371192;

/// "%.1f" of the value, always with a point.
std::string oneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

void QuakeDetailViewController::loadView() {
    DetailPageLayout page;
    magnitudeTitle = page.title(12, 6, 110, core::localized("MAGNITUDE"));
    magnitude = page.value(12, 20, 70, 40, graphics::Font::boldSystemFont(34));
    mt = page.value(12, 62, 70, 16, graphics::Font::systemFont(13));
    merr = page.value(84, 30, 48, 16, graphics::Font::systemFont(12));
    depthTitle = page.title(135, 6, 110, core::localized("DEPTH"));
    depth = page.value(135, 22, 110, 22,
                       graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    derr = page.value(135, 44, 60, 16, graphics::Font::systemFont(12));
    herr = page.value(200, 44, 45, 16, graphics::Font::systemFont(12));
    // The right-hand column runs from x = 255 to 12 points before the edge; a 375-point page gives
    // 375 − 255 − 12 = 108.
    const double right = page.width() - 255 - 12;
    timestampTitle = page.title(255, 6, right, core::localized("DATE AND TIME"));
    timestamp = page.value(255, 22, right, 32, graphics::Font::systemFont(13), 2);
    timeDescLabel = page.value(255, 54, right, 14, graphics::Font::systemFont(11));
    timeago = page.value(255, 68, right, 16, graphics::Font::systemFont(12));
    auto icon = std::make_shared<ui::ImageView>(graphics::Rect(12, 96, 14, 14));
    icon->setImage(graphics::Image::named("74-location"));
    page.view->addSubview(icon);
    distIcon = icon;
    distance = page.value(30, 94, 100, 18, graphics::Font::systemFont(13));
    coordsLabel = page.title(135, 84, 150, core::localized("COORDINATES"));
    // The coordinates stop 100 points before the edge, which leaves room for the agency badge at
    // width − 92, 80 points wide.
    coords = page.value(135, 98, page.width() - 135 - 100, 18, graphics::Font::systemFont(12));
    auto agency = page.value(page.width() - 92, 94, 80, 20,
                             graphics::Font::systemFont(12, graphics::FontWeight::bold));
    agency->setTextAlignment(graphics::TextAlignment::center);
    agency->layer().cornerRadius = 4;
    agency->setClipsToBounds(true);
    source = agency;
    auto notice = page.value(0, 114, page.width(), 16,
                             graphics::Font::systemFont(11, graphics::FontWeight::bold));
    // The notice stays hidden unless `viewDidLoad` finds an unreviewed event.
    notice->setHidden(true);
    warning = notice;
    // The page is laid out at the screen's width; in a narrower container (the tablet's
    // bubble) the right-hand column narrows and the agency badge keeps to the right edge.
    for (const auto& label : {timestampTitle, timestamp, timeDescLabel, timeago, coords}) {
        if (auto shown = label.lock()) {
            shown->setAutoresizingMask(ui::flexibleWidth);
        }
    }
    agency->setAutoresizingMask(ui::flexibleLeftMargin);
    notice->setAutoresizingMask(ui::flexibleWidth);
    setView(page.view);
}

void QuakeDetailViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Without an event, no label is coloured or filled.
    if (!event) {
        return;
    }
    const auto lightLabel = catalogColor("lightLabel");
    const auto darkLabel = catalogColor("darkLabel");
    const auto secondary = catalogColor("lightLabelSecondary");
    for (const auto& label : {timeDescLabel, distance, timeago}) {
        if (auto shown = label.lock()) {
            shown->setTextColor(secondary);
        }
    }
    if (auto icon = distIcon.lock()) {
        icon->setTintColor(secondary);
    }
    for (const auto& label : {mt, depth, coords, timestamp}) {
        if (auto shown = label.lock()) {
            shown->setTextColor(darkLabel);
        }
    }
    if (auto shown = coordsLabel.lock()) {
        shown->setTextColor(lightLabel);
    }
    if (auto shown = source.lock()) {
        shown->setBackgroundColor(lightLabel);
        shown->setTextColor(graphics::Color::secondarySystemBackground());
    }
    for (const auto& label : {merr, herr, derr, magnitudeTitle, depthTitle, timestampTitle}) {
        if (auto shown = label.lock()) {
            shown->setTextColor(lightLabel);
        }
    }

    const bool metric = RiridodoriSingleton::usesMetric();
    const std::string localeIdentifier = core::PlatformSettings::current().localeIdentifier;
    const core::Date now = core::now();
    if (auto shown = magnitude.lock()) {
        shown->setText(oneDecimal(static_cast<double>(event->magnitude)));
        shown->setTextColor(magnitudeColor(event->magnitude));
    }
    if (auto shown = timeago.lock()) {
        shown->setText("(" + timeIntervalWithStartDate_localized(event->timestamp, now) + ")");
    }
    if (auto shown = timestamp.lock()) {
        shown->setText(niceDateWithSecsNoTZ24(event->timestamp, localeIdentifier));
    }
    if (auto shown = source.lock()) {
        shown->setText(core::asciiUppercased(event->agency.view()));
        // Agencies of four letters or fewer get a narrower badge moved right. Example: x = width −
        // 92, width 80 becomes x = width − 62, width 50. The shift is relative to the current
        // frame, so each run moves it again.
        if (event->agency.view().size() <= 4) {
            graphics::Rect frame = shown->frame();
            frame.origin.x += kShortAgencyShift;
            frame.size.width -= kShortAgencyShift;
            shown->setFrame(frame);
        }
    }
    const auto unit = core::localized(metric ? "km" : "mi");
    auto distanceLabel = distance.lock();
    auto icon = distIcon.lock();
    // Without a location fix, the distance text is cleared and the icon is hidden.
    if (auto fix = position.location()) {
        double kilometres =
            platform::location::distanceMeters(fix->coordinate, event->coordinate) / 1000.0;
        if (!metric) {
            kilometres *= kMilesPerKm;
        }
        // The distance is truncated, not rounded, and the unit follows it with no blank. Example:
        // 20 km for a user without metric units is 12.43, shown as "12mi".
        const auto number =
            core::decimalText(static_cast<std::int64_t>(std::trunc(kilometres)), localeIdentifier);
        if (distanceLabel) {
            distanceLabel->setText(number.value_or("") + unit);
        }
        if (icon) {
            icon->setHidden(false);
        }
    } else {
        if (distanceLabel) {
            distanceLabel->setText("");
        }
        if (icon) {
            icon->setHidden(true);
        }
    }
    // An absent or zero depth shows "-" and also keeps the depth error label empty.
    const bool hasDepth = event->depth && *event->depth > 0;
    if (auto shown = depth.lock()) {
        if (!hasDepth) {
            shown->setText("-");
        } else {
            shown->setText(oneDecimal(metric ? *event->depth : *event->depth * kMilesPerKm) + " " +
                           unit);
        }
    }
    if (auto shown = coords.lock()) {
        platform::location::Location epicentre;
        epicentre.coordinate = event->coordinate;
        shown->setText(latLongString(epicentre));
    }
    if (auto shown = mt.lock()) {
        shown->setText(core::asciiUppercased(event->mt.view()));
    }
    if (auto shown = timeDescLabel.lock()) {
        shown->setText(core::timeZoneAbbreviation(now));
    }
    // Without `merr`, the label keeps the empty text it was created with.
    if (auto shown = merr.lock(); shown && event->merr) {
        shown->setText("\u00b1" + oneDecimal(static_cast<double>(*event->merr)));
    }
    if (auto shown = derr.lock(); shown && event->derr && hasDepth) {
        // `derr` is in metres; 1,500 gives "±1.5" in kilometres.
        double kilometres = static_cast<double>(*event->derr) / 1000.0;
        if (!metric) {
            kilometres *= 0.6213712;
        }
        shown->setText("\u00b1" + oneDecimal(kilometres));
    }
    auto notice = warning.lock();
    // A missing `rev` counts as reviewed: the notice stays hidden and the page is complete.
    if (event->rev.value_or(true)) {
        if (notice) {
            notice->setHidden(true);
        }
        return;
    }
    // For an unreviewed event, the distance, its icon, the coordinates and their title are hidden,
    // even when a location fix was shown above.
    for (const auto& hidden : {std::static_pointer_cast<ui::View>(icon),
                               std::static_pointer_cast<ui::View>(distanceLabel),
                               std::static_pointer_cast<ui::View>(coords.lock()),
                               std::static_pointer_cast<ui::View>(coordsLabel.lock())}) {
        if (hidden) {
            hidden->setHidden(true);
        }
    }
    if (notice) {
        notice->setHidden(false);
        notice->setBackgroundColor(catalogColor("highlight"));
        notice->setText(core::localized("AUTOMATIC/UNCONFIRMED: ERRORS MAY OCCUR"));
        notice->setTextColor(catalogColor("highlightText"));
        notice->setTextAlignment(graphics::TextAlignment::center);
    }
}

}  // namespace riri
