/*
 * Builds and fills the list row of one earthquake. The constructor creates each subview in code
 * and keeps only weak references to them. configure fills the views from an event through the
 * per-part helpers. layoutSubviews then places them in fixed frames whose left offsets come from
 * the constraint fields that configureFlag and configureNearIndicator set, so configure has to run
 * before layout. When the event has no locality, the cell's geocoder looks it up, and the answer
 * reaches applyPlacemark only while the cell is still alive.
 */
#include "lists/event_cell.hpp"

#include <cstdio>

#include "lists/list_cells.hpp"
#include "lists/list_defaults.hpp"
#include "model/date_texts.hpp"
#include "model/place_speech.hpp"
#include "model/ui/event_row_badges.hpp"
#include "model/ui/event_row_labels.hpp"
#include "model/ui/magnitude_color.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/text_case.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/location/geodesy.hpp"
#include "platform/notify/user_notification_center.hpp"

namespace riri {

namespace ui = platform::ui;
using platform::graphics::Color;
using platform::graphics::Font;
using platform::graphics::Image;
using platform::graphics::Rect;

namespace {

/// "%.3f,%.3f" of a zone centre: a centre that rounds to (0, 0) counts as unset.
bool zoneCentreSet(double latitude, double longitude) {
    // The centre is printed to three decimals and compared as text, so (0.0004, 0.0004) counts as
    // unset while (0.0004, -0.0004) prints "0.000,-0.000" and counts as set.
    char text[80];
    std::snprintf(text, sizeof text, "%.3f,%.3f", latitude, longitude);
    return std::string_view(text) != "0.000,0.000";
}

}  // namespace

// The style argument is ignored: the cell is always built in the default style.
EventCell::EventCell(ui::TableViewCellStyle, std::optional<std::string> reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)),
      defaults(listDefaults()) {
    // The 320 by 50 frame is only a starting size; layoutSubviews works out every frame again from
    // the bounds.
    setFrame(Rect(0, 0, 320, 50));
    auto& content = *contentView();
    auto background = addSubviewTo<UIViewWithGradient>(content);
    cellBgView = background;
    leftColoredBar = addSubviewTo<ui::View>(content);
    leftColoredBar2 = addSubviewTo<ui::View>(content);
    auto magnitudeLabel = addSubviewTo<ui::Label>(content);
    magnitudeLabel->setFont(Font::boldSystemFont(22));
    magnitude = magnitudeLabel;
    ma_low = addSubviewTo<ui::Label>(content);
    ma_low_label = addSubviewTo<ui::Label>(content);
    ma_high = addSubviewTo<ui::Label>(content);
    ma_high_label = addSubviewTo<ui::Label>(content);
    // Place names can be longer than their column: they end in an ellipsis.
    auto place = addSubviewTo<ui::Label>(content);
    place->setFont(Font::systemFont(14, platform::graphics::FontWeight::semibold));
    place->setTruncatesDeliberately(true);
    distretto = place;
    auto localityLabel = addSubviewTo<ui::Label>(content);
    localityLabel->setFont(Font::systemFont(12));
    localityLabel->setTruncatesDeliberately(true);
    locality = localityLabel;
    auto time = addSubviewTo<ui::Label>(content);
    time->setTextAlignment(platform::graphics::TextAlignment::right);
    timestamp = time;
    // The time since the event in the same face and size as the time above it.
    auto age = addSubviewTo<ui::Label>(content);
    age->setTextAlignment(platform::graphics::TextAlignment::right);
    age->setFont(Font::named("HelveticaNeue", 11).value_or(Font::systemFont(11)));
    timeago = age;
    localIndicator = addSubviewTo<ui::ImageView>(content);
    flag = addSubviewTo<ui::ImageView>(content);
    rightarrow = addSubviewTo<ui::ImageView>(content);
    // Called here so that gcrev exists before the first configure, because configureLocality uses
    // it without checking.
    awakeFromNib();
}

void EventCell::awakeFromNib() {
    gcrev = std::make_shared<MyCLGeocoder>();
}

void EventCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // The old lookup still fills the cache, but no longer this row.
    if (gcrev) {
        gcrev->skipCompletionBlock = true;
    }
    // The geocoder is replaced rather than reset, so the abandoned one keeps its skip flag while
    // the new one is the only one configureLocality clears.
    gcrev = std::make_shared<MyCLGeocoder>();
}

void EventCell::configure(const INGVEvent& shown) {
    if (auto label = distretto.lock()) {
        label->setText(platform::core::upperCasedText(shown.distretto));
    }
    if (auto arrow = rightarrow.lock()) {
        // An event with launchMap set gets a different right-hand picture from the plain arrow.
        arrow->setImage(Image::named(shown.launchMap ? "noun_648379" : "766-arrow-right"));
        arrow->setTintColor(Color::label());
    }
    setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
    configureLocality(shown);
    if (auto label = magnitude.lock()) {
        label->setText(magnitudeText(shown.magnitude));
        label->setTextColor(magnitudeColor(shown.magnitude));
    }
    // The magnitude-range labels are emptied on every configure, so a reused cell never shows the
    // previous event's range.
    for (const auto& range : {ma_low, ma_high, ma_low_label, ma_high_label}) {
        if (auto label = range.lock()) {
            label->setText("");
        }
    }
    // A single reading of the clock feeds both the time labels and the spoken age, so the two
    // agree.
    const auto now = platform::core::now();
    auto time = timestamp.lock();
    auto age = timeago.lock();
    if (time && age) {
        fillEventTimeLabels(*time, *age, shown.timestamp, now);
        // Only events from today or yesterday get a spoken age in parentheses; older events set
        // the accessibility label to none, which also clears the one left by a reused cell.
        const bool recent = isToday(shown.timestamp) || isYesterday(shown.timestamp);
        age->setAccessibilityLabel(
            recent ? std::optional<std::string>(
                         "(" + timeIntervalWithStartDate_long_localized(shown.timestamp, now) + ")")
                   : std::nullopt);
    }
    // These two helpers set the offsets and the indicator height that layoutSubviews reads after
    // setNeedsLayout.
    configureFlag(shown);
    configureNearIndicator(shown);
    if (auto label = distretto.lock()) {
        label->setTextColor(catalogColor("darkLabel"));
    }
    if (auto background = cellBgView.lock()) {
        background->setBackgroundColor(catalogColor("eventCellBackground"));
        background->setSkipGradient(true);
    }
    if (time && age) {
        time->setTextColor(Color::secondaryLabel());
        age->setTextColor(Color::secondaryLabel());
    }
    configureSideBars(shown);
    setNeedsLayout();
    configureAccessibility(shown);
}

void EventCell::configureLocality(const INGVEvent& shown) {
    auto label = locality.lock();
    if (!label) {
        return;
    }
    label->setTextColor(catalogColor("darkLabelSecondary"));
    // A non-empty geocode stored on the event is used as it is; otherwise the label is blanked
    // first, so no old locality shows while the lookup runs.
    if (shown.geocode && !shown.geocode->empty()) {
        label->setText(std::string(*shown.geocode));
        return;
    }
    label->setText("");
    // Clearing the flag lets this lookup's answer through; prepareForReuse sets it again on a
    // geocoder it abandons.
    gcrev->skipCompletionBlock = false;
    // Only a weak reference goes into the completion, so an answer that arrives after the cell is
    // gone does nothing.
    std::weak_ptr<EventCell> weakCell =
        std::static_pointer_cast<EventCell>(ui::View::shared_from_this());
    MyCLGeocoder::lookUpPlacemark(gcrev, shown.coordinate, [weakCell](auto placemark, auto error) {
        if (auto cell = weakCell.lock()) {
            cell->applyPlacemark(placemark, error);
        }
    });
}

void EventCell::applyPlacemark(const std::optional<platform::location::Placemark>& placemark,
                               const std::optional<platform::core::Error>& error) {
    auto label = locality.lock();
    if (!label) {
        return;
    }
    // An error or a missing placemark blanks the label, and a placemark without a name also ends
    // up as empty text.
    if (error || !placemark) {
        label->setText("");
        return;
    }
    label->setText(MyCLGeocoder::placeName(*placemark).value_or(""));
}

void EventCell::configureFlag(const INGVEvent& shown) {
    auto flagView = flag.lock();
    if (!flagView) {
        return;
    }
    // A list filtered to one country needs no flags; continents, the world, "|current" and
    // state codes such as "US-CA" keep them.
    const auto filter = defaults->string("Settings.map.worldlistcountry");
    // Only a filter exactly two characters long counts as one country: "US-CA" has five and
    // "|current" eight, so both keep flags, and an unset filter keeps them too.
    const bool oneCountry = filter && filter->size() == 2;
    if (shown.geocode_cc && !oneCountry) {
        flagView->setImage(
            Image::named(platform::core::asciiLowercased(std::string(*shown.geocode_cc) + ".png")));
        flagView->layer().borderColor = Color::systemGray();
        flagView->layer().borderWidth = 0.5;
        // Worked through layoutSubviews: the place label moves 31 − 14 = 17 points right, to x =
        // 81, just past the 16-wide flag at x = 64.
        distrettoConstraint = 31;
    } else {
        flagView->setImage(std::nullopt);
        flagView->layer().borderWidth = 0;
        distrettoConstraint = 14;
    }
}

void EventCell::configureNearIndicator(const INGVEvent& shown) {
    auto indicator = localIndicator.lock();
    if (!indicator) {
        return;
    }
    auto show = [&](const char* image, double height) {
        indicator->setImage(Image::named(image));
        indicator->setHidden(false);
        // 28 moves the locality 14 points right, to x = 78, clear of the 10-wide indicator at x =
        // 64.
        localityConstraint = 28;
        localityHeightConstraint = height;
    };
    auto hide = [&] {
        indicator->setHidden(true);
        localityConstraint = 14;
    };
    // When notifications are allowed, alerts are not disabled in settings and a zone centre is
    // set, nearness is measured only from that centre; otherwise it is measured from the device's
    // position, with a different picture and a 10-point height.
    const double zoneLat = defaults->doubleValue("Settings.apns.zoneLat");
    const double zoneLon = defaults->doubleValue("Settings.apns.zoneLon");
    if (platform::notify::UserNotificationCenter::current().allowsAnyNotification() &&
        !defaults->boolean("Settings.apns.disabled") && zoneCentreSet(zoneLat, zoneLon)) {
        // Zone 1 decides alone, also when the event is far from it.
        if (platform::location::distanceMeters({zoneLat, zoneLon}, shown.coordinate) <=
            kNearDistanceMeters) {
            show("near-10x13green.png", 13);
        } else {
            hide();
        }
        return;
    }
    // Without a device position the indicator stays hidden.
    const auto device = position.location();
    if (device && platform::location::distanceMeters(device->coordinate, shown.coordinate) <=
                      kNearDistanceMeters) {
        show("74-location.png", 10);
    } else {
        hide();
    }
}

void EventCell::configureSideBars(const INGVEvent& shown) {
    auto bar = leftColoredBar.lock();
    auto bar2 = leftColoredBar2.lock();
    if (bar && bar2) {
        fillEventSideBars(*bar, *bar2, shown);
    }
}

void EventCell::configureAccessibility(const INGVEvent& shown) {
    auto place = distretto.lock();
    auto localityLabel = locality.lock();
    if (place && localityLabel) {
        speakEventPlaceLabels(*place, *localityLabel, shown);
    }
}

// Both statics forward to the namespace functions of the same name.
std::string EventCell::placeLanguageCode(std::string_view agency) {
    return riri::placeLanguageCode(agency);
}

std::optional<std::string> EventCell::formatPlaceName(std::string_view place) {
    return riri::formatPlaceName(place);
}

void EventCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    constexpr double kBarWidth = 4;
    constexpr double kTimeWidth = 76;
    const double width = bounds().width();
    const double height = bounds().height();
    const double textLeft = 64;
    // The text column starts at x = 64 and ends at the time column; in a 320-wide cell it is 320 −
    // 64 − 76 − 24 = 156 points wide, and it is clamped at zero for very narrow cells.
    const double textWidth = std::max(0.0, width - textLeft - kTimeWidth - 24);
    // A view whose weak reference has expired is skipped.
    auto place = []<class T>(const std::weak_ptr<T>& weak, Rect frame) {
        if (auto view = weak.lock()) {
            view->setFrame(frame);
        }
    };
    place(cellBgView, Rect(0, 0, width, height));
    place(leftColoredBar, Rect(0, 0, kBarWidth, height));
    place(leftColoredBar2, Rect(kBarWidth, 0, kBarWidth, height));
    place(magnitude, Rect(14, 5, 46, height - 10));
    place(flag, Rect(textLeft, 9, 16, 11));
    // Both text labels move right by their offset minus 14 and narrow by the same amount, so their
    // right edges stay put: with a flag in a 320-wide cell, x = 81 and width 156 − 17 = 139.
    place(distretto,
          Rect(textLeft + distrettoConstraint - 14, 6, textWidth - (distrettoConstraint - 14), 20));
    place(localIndicator, Rect(textLeft, 29, 10, localityHeightConstraint));
    place(locality,
          Rect(textLeft + localityConstraint - 14, 26, textWidth - (localityConstraint - 14), 18));
    // Time and age share a 76-wide column ending 24 points from the right edge, which leaves room
    // for the 8-wide arrow at width − 20.
    place(timestamp, Rect(width - kTimeWidth - 24, 7, kTimeWidth, 16));
    place(timeago, Rect(width - kTimeWidth - 24, 26, kTimeWidth, 16));
    place(rightarrow, Rect(width - 20, (height - 13) / 2, 8, 13));
}

}  // namespace riri
