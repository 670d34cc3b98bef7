/*
 * Shows one pushed earthquake event as a map with labels beneath. loadView builds the layout and
 * keeps only weak pointers to the map and labels, so each later use locks them and skips any that
 * are gone. viewDidLoad makes the controller the map's delegate. didReceiveNotification checks and
 * parses the payload, then stores the event, fills the labels, adds a marker and recentres the
 * map. viewForAnnotation supplies the marker view from the stored event.
 */
#include "extensions/morrowtide/notification_view_controller.hpp"

#include "extensions/morrowtide/event_map_square.hpp"
#include "maps/annotations/epicentre_annotation_view.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "model/ui/event_row_labels.hpp"
#include "model/ui/magnitude_color.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_case.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace riri {

using platform::graphics::Color;
using platform::graphics::Font;
using platform::graphics::Rect;
using platform::ui::Label;

namespace {

// The map fills the top 240 points and the labels share the 50 below, so the root view is 290
// tall.
constexpr double kWidth = 320;
constexpr double kMapHeight = 240;

using platform::core::localized;

// The caller stores the returned pointer as weak.
std::shared_ptr<Label> addLabel(platform::ui::View& parent, Rect frame, Font font) {
    auto label = std::make_shared<Label>();
    label->setFrame(frame);
    label->setFont(font);
    parent.addSubview(label);
    return label;
}

}  // namespace

void NotificationViewController::loadView() {
    // The layout of the extension's own view: the map on top, the labels below it.
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, kWidth, kMapHeight + 50));
    root->setBackgroundColor(Color::systemBackground());
    auto map = std::make_shared<platform::map::MapView>(Rect(0, 0, kWidth, kMapHeight));
    map->setShowsCompass(false);
    map->setRotateEnabled(false);
    root->addSubview(map);
    mapView = map;
    // Labels start 6 points under the map, at y 246; second rows sit 20 lower, at 266.
    const double top = kMapHeight + 6;
    magnitude = addLabel(*root, Rect(10, top, 56, 36), Font::boldSystemFont(28));
    // The middle column runs from x 72 to 232, clear of the magnitude on the left (10 to 66) and
    // the time column (236 to 312).
    distretto = addLabel(*root, Rect(72, top, kWidth - 160, 18),
                         Font::systemFont(14, platform::graphics::FontWeight::semibold));
    locality = addLabel(*root, Rect(72, top + 20, kWidth - 160, 16), Font::systemFont(12));
    // The source sits on the map, in its light text.
    source = addLabel(*root, Rect(8, kMapHeight - 22, kWidth - 16, 16),
                      Font::systemFont(11, platform::graphics::FontWeight::semibold));
    timestamp = addLabel(*root, Rect(kWidth - 84, top, 76, 16), Font::systemFont(11));
    timeago = addLabel(*root, Rect(kWidth - 84, top + 20, 76, 16), Font::systemFont(11));
    // The right alignment makes both time labels end 8 points from the view's right edge.
    for (const auto& weak : {timestamp, timeago}) {
        if (auto label = weak.lock()) {
            label->setTextAlignment(platform::graphics::TextAlignment::right);
        }
    }
    setView(root);
}

void NotificationViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // If loadView has not set mapView, no delegate is registered and viewForAnnotation is never
    // asked.
    if (auto map = mapView.lock()) {
        map->setDelegate(
            std::dynamic_pointer_cast<platform::map::MapViewDelegate>(shared_from_this()));
    }
}

void NotificationViewController::didReceiveNotification(
    const platform::notify::Notification& notification) {
    const auto& userInfo = notification.request.content.userInfo;
    // A payload without a numeric "ma" value is dropped before parsing, so any earlier event,
    // labels and markers stay as they were.
    auto magnitudeValue = userInfo.isObject() ? userInfo["ma"] : std::nullopt;
    if (!magnitudeValue || !magnitudeValue->isNumber()) {
        platform::core::logWarning("notification", "notification ", notification.request.identifier,
                                   " carries no magnitude number; nothing shown");
        return;
    }
    auto received = INGVEvent::fromNotificationPayload(userInfo);
    if (!received) {
        platform::core::logWarning("notification", "notification ", notification.request.identifier,
                                   " carries no event record; nothing shown");
        return;
    }
    // The stored event is replaced only after parsing succeeds, so a bad later payload leaves the
    // earlier event on screen.
    event = std::move(received);
    fillLabels();
    if (auto map = mapView.lock()) {
        // Markers accumulate: each accepted event adds one, and none are removed.
        map->addAnnotation(std::make_shared<EventAnnotation>(event));
    }
    showEventRegion(*event);
}

void NotificationViewController::fillLabels() {
    // Called before any event has arrived, it leaves the labels untouched.
    if (!event) {
        return;
    }
    if (auto label = source.lock()) {
        label->setText(localized("source") + ": " + platform::core::upperCasedText(event->agency));
        label->setTextColor(catalogColor("lightLabel"));
    }
    if (auto label = distretto.lock()) {
        label->setText(platform::core::upperCasedText(event->distretto));
        label->setTextColor(Color::label());
    }
    if (auto label = locality.lock()) {
        // An unset rev counts as reviewed and shows the geocode, or empty text if there is none.
        // Only rev false shows the highlighted banner, padded with spaces so its background
        // extends past the text.
        if (event->rev.value_or(true)) {
            label->setBackgroundColor(Color::clear());
            label->setTextColor(catalogColor("darkLabel"));
            label->setText(event->geocode.value_or(""));
        } else {
            label->setBackgroundColor(catalogColor("highlight"));
            label->setText(" " + localized("AUTOMATIC / NOT REVIEWED") + " ");
            label->setTextColor(catalogColor("highlightText"));
        }
    }
    if (auto label = magnitude.lock()) {
        label->setText(magnitudeText(event->magnitude));
        label->setTextColor(magnitudeColor(event->magnitude));
    }
    // The two time labels are filled together by fillEventTimeLabels, so if either is gone,
    // neither is touched.
    auto time = timestamp.lock();
    auto age = timeago.lock();
    if (time && age) {
        fillEventTimeLabels(*time, *age, event->timestamp, platform::core::now());
        time->setTextColor(catalogColor("darkLabelSecondary"));
        age->setTextColor(catalogColor("darkLabelSecondary"));
    }
}

// The map jumps without animation, for example to a square 650000 map points wide for an epicentre
// in the Italy box.
void NotificationViewController::showEventRegion(const INGVEvent& shown) {
    if (auto map = mapView.lock()) {
        map->setVisibleMapRect(EventMapSquare::rect(shown.coordinate), false);
    }
}

std::shared_ptr<platform::map::AnnotationView> NotificationViewController::viewForAnnotation(
    platform::map::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) {
    // The choice of view is left to epicentreAnnotationView, which is given the current event and
    // the kept pulsing view.
    return epicentreAnnotationView(map, annotation, event, pulsingAnnotation);
}

}  // namespace riri
