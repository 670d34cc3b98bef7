/*
 * Builds an event row in code: two side bars, labels for magnitude, place, locality, time and age,
 * and a flag image. All are added to the content view, which owns them, while the cell keeps weak
 * references. layoutSubviews places them in fixed columns measured from both edges. setEvent fills
 * them from an event through shared helpers for time, bars, magnitude colour and spoken labels.
 * Each step locks the weak references and skips a view that is gone.
 */
#include "extensions/quendor_ui/siri_event_cell.hpp"

#include "model/ui/event_row_badges.hpp"
#include "model/ui/event_row_labels.hpp"
#include "model/ui/magnitude_color.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/text_case.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace riri {

using platform::graphics::Color;
using platform::graphics::Font;
using platform::graphics::Rect;
using platform::ui::Label;
using platform::ui::View;

namespace {

constexpr double kBarWidth = 4;
constexpr double kTimeWidth = 76;

// The parent keeps the strong reference; the returned pointer serves setup before it is stored in
// a weak member.
template <class T>
std::shared_ptr<T> addTo(View& parent) {
    auto view = std::make_shared<T>();
    parent.addSubview(view);
    return view;
}

}  // namespace

SiriEventCell::SiriEventCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = *contentView();
    auto bar = addTo<View>(content);
    auto bar2 = addTo<View>(content);
    auto magnitudeLabel = addTo<Label>(content);
    magnitudeLabel->setFont(Font::boldSystemFont(22));
    // Place names can be longer than their column: they end in an ellipsis.
    auto place = addTo<Label>(content);
    place->setFont(Font::systemFont(14, platform::graphics::FontWeight::semibold));
    place->setTruncatesDeliberately(true);
    auto localityLabel = addTo<Label>(content);
    localityLabel->setFont(Font::systemFont(12));
    localityLabel->setTruncatesDeliberately(true);
    auto time = addTo<Label>(content);
    time->setTextAlignment(platform::graphics::TextAlignment::right);
    auto age = addTo<Label>(content);
    age->setTextAlignment(platform::graphics::TextAlignment::right);
    age->setFont(Font::named("HelveticaNeue", 11).value_or(Font::systemFont(11)));
    auto flagView = addTo<platform::ui::ImageView>(content);
    leftColoredBar = bar;
    leftColoredBar2 = bar2;
    magnitude = magnitudeLabel;
    distretto = place;
    locality = localityLabel;
    timestamp = time;
    timeago = age;
    flag = flagView;
    // No nib is loaded, so awakeFromNib is called here to give the labels their catalog colours.
    awakeFromNib();
}

void SiriEventCell::awakeFromNib() {
    if (auto label = timestamp.lock()) {
        label->setTextColor(catalogColor("darkLabel2"));
    }
    if (auto label = timeago.lock()) {
        label->setTextColor(catalogColor("darkLabelSecondary"));
    }
    if (auto label = locality.lock()) {
        label->setTextColor(catalogColor("darkLabelSecondary"));
    }
}

void SiriEventCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    // The text column fills what the fixed columns leave: at width 320 it is 320 - 64 - 76 - 8 =
    // 172 points. Below a width of 148 it clamps to 0.
    const double textWidth = std::max(0.0, width - 64 - kTimeWidth - 8);
    // Sets a frame through a weak reference only while the view still exists. It is a template
    // lambda, so one helper serves views, labels and the image view.
    auto place = []<class T>(const std::weak_ptr<T>& weak, Rect frame) {
        if (auto view = weak.lock()) {
            view->setFrame(frame);
        }
    };
    place(leftColoredBar, Rect(0, 0, kBarWidth, height));
    place(leftColoredBar2, Rect(kBarWidth, 0, kBarWidth, height));
    place(magnitude, Rect(14, 5, 46, height - 10));
    place(distretto, Rect(64, 6, textWidth, 20));
    place(locality, Rect(64, 26, textWidth, 18));
    // Time and age share the right column, at x = width - 84 (236 at width 320); the flag sits 22
    // points further left.
    place(timestamp, Rect(width - kTimeWidth - 8, 7, kTimeWidth, 16));
    place(timeago, Rect(width - kTimeWidth - 8, 26, kTimeWidth, 16));
    place(flag, Rect(width - kTimeWidth - 30, 8, 16, 11));
}

void SiriEventCell::setEvent(std::shared_ptr<const INGVEvent> event) {
    event_ = std::move(event);
    if (event_) {
        fill(*event_);
    }
}

void SiriEventCell::fill(const INGVEvent& event) {
    if (auto label = distretto.lock()) {
        label->setText(platform::core::upperCasedText(event.distretto));
    }
    if (auto label = locality.lock()) {
        // Replaces the secondary colour set in awakeFromNib, so a filled locality reads in
        // darkLabel2.
        label->setTextColor(catalogColor("darkLabel2"));
        label->setText(event.geocode.value_or(""));
    }
    if (auto label = magnitude.lock()) {
        label->setText(magnitudeText(event.magnitude));
        label->setTextColor(magnitudeColor(event.magnitude));
    }
    auto time = timestamp.lock();
    auto age = timeago.lock();
    if (time && age) {
        // Both labels are filled against the current time, so the age text is correct as of this
        // call.
        fillEventTimeLabels(*time, *age, event.timestamp, platform::core::now());
    }
    auto bar = leftColoredBar.lock();
    auto bar2 = leftColoredBar2.lock();
    if (bar && bar2) {
        fillEventSideBars(*bar, *bar2, event);
    }
    // Requests layout; accessibility is applied last, after the place and locality labels hold the
    // new texts.
    setNeedsLayout();
    applyAccessibility(event);
}

void SiriEventCell::applyAccessibility(const INGVEvent& event) {
    auto place = distretto.lock();
    auto localityLabel = locality.lock();
    if (place && localityLabel) {
        speakEventPlaceLabels(*place, *localityLabel, event);
    }
}

}  // namespace riri
