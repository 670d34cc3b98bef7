/*
 * Builds and fills the table row of one tsunami statement. The constructor creates the labels and
 * images inside the content view, keeps only weak pointers to them and applies the fixed colours
 * through awakeFromNib. configure then writes the statement's texts and flag, and layoutSubviews
 * places everything from the cell's current bounds. Whether a flag image is set decides where the
 * place text starts, so layout has to follow configure.
 */
#include "lists/tsunami_cell.hpp"

#include <algorithm>

#include "lists/list_cells.hpp"
#include "model/date_texts.hpp"
#include "model/ui/event_row_labels.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/case_mapping.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/text_format.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

namespace ui = platform::ui;
using platform::graphics::Color;
using platform::graphics::Font;
using platform::graphics::Image;
using platform::graphics::Rect;

// The style argument is ignored and every cell uses the default style; the 320 by 50 frame is only
// a starting size until layoutSubviews runs with the real bounds.
TsunamiCell::TsunamiCell(ui::TableViewCellStyle, std::optional<std::string> reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {
    setFrame(Rect(0, 0, 320, 50));
    auto& content = *contentView();
    cellBgView = addSubviewTo<UIViewWithGradient>(content);
    // A long region name ends in an ellipsis in its column.
    auto place = addSubviewTo<ui::Label>(content);
    place->setFont(Font::systemFont(14, platform::graphics::FontWeight::semibold));
    place->setTruncatesDeliberately(true);
    location = place;
    auto agency = addSubviewTo<ui::Label>(content);
    agency->setFont(Font::systemFont(11, platform::graphics::FontWeight::medium));
    agency->setTextAlignment(platform::graphics::TextAlignment::center);
    agency->layer().cornerRadius = 3;
    agency->setClipsToBounds(true);
    source = agency;
    auto time = addSubviewTo<ui::Label>(content);
    time->setFont(Font::systemFont(12));
    time->setTextAlignment(platform::graphics::TextAlignment::right);
    timestamp = time;
    flag = addSubviewTo<ui::ImageView>(content);
    auto arrow = addSubviewTo<ui::ImageView>(content);
    arrow->setImage(Image::named("766-arrow-right"));
    rightarrow = arrow;
    // Called here so the fixed colours reach the views just made; it only touches views that are
    // still alive.
    awakeFromNib();
}

void TsunamiCell::awakeFromNib() {
    if (auto background = cellBgView.lock()) {
        background->setSkipGradient(true);
        background->setBackgroundColor(catalogColor("eventCellBackground"));
    }
    if (auto label = source.lock()) {
        label->setTextColor(Color::secondarySystemBackground());
        label->setBackgroundColor(catalogColor("lightLabel"));
    }
    if (auto label = location.lock()) {
        label->setTextColor(catalogColor("darkLabel"));
    }
    if (auto label = timestamp.lock()) {
        label->setTextColor(Color::secondaryLabel());
    }
    if (auto arrow = rightarrow.lock()) {
        arrow->setTintColor(Color::label());
    }
}

std::string TsunamiCell::sourceText(const TsunamiStatement& statement) {
    std::string words = statement.source;
    // For example agency "AGENCY" and source "bulletin_text" give "AGENCY・bulletin text".
    std::replace(words.begin(), words.end(), '_', ' ');
    return statement.agency + "\u30FB" + words;
}

std::string TsunamiCell::timeText(platform::core::Date issued, platform::core::Date now,
                                  const std::optional<std::string>& localeIdentifier) {
    const auto time = niceTimeNoTZ24(issued, localeIdentifier);
    // Both branches end with the same 24-hour time; today and yesterday get the relative age in
    // front, older statements the day and month.
    if (isToday(issued) || isYesterday(issued)) {
        return platform::core::formatText("%@, %@",
                                          {timeIntervalWithStartDate_localized(issued, now), time});
    }
    const auto day = platform::core::formatText("%@,", {dayAndMonth(issued, localeIdentifier)});
    return platform::core::formatText("%@ %@", {day, time});
}

void TsunamiCell::configure(const std::shared_ptr<const TsunamiStatement>& statement) {
    if (statement) {
        configure(*statement);
    }
}

void TsunamiCell::configure(const TsunamiStatement& statement) {
    if (auto label = source.lock()) {
        label->setText(sourceText(statement));
        // The statement's texts are marked as English for accessibility whatever the device
        // language is.
        label->setAccessibilityLanguage("en");
    }
    if (auto label = location.lock()) {
        label->setText(platform::core::uppercased(statement.location));
        label->setAccessibilityLanguage("en");
    }
    if (auto label = timestamp.lock()) {
        label->setText(timeText(statement.timestamp, platform::core::now(),
                                platform::core::PlatformSettings::current().localeIdentifier));
    }
    if (auto flagView = flag.lock()) {
        if (statement.geocode_cc) {
            // The image is named by the lowercased country code, so "IT" loads "it.png"; without a
            // code the image and its border are cleared, so a reused cell shows no old flag.
            flagView->setImage(
                Image::named(platform::core::asciiLowercased(*statement.geocode_cc) + ".png"));
            flagView->layer().borderColor = Color::systemGray();
            flagView->layer().borderWidth = 0.5;
        } else {
            flagView->setImage(std::nullopt);
            flagView->layer().borderWidth = 0;
        }
    }
    // The flag's presence moves the place text, so the frames must be computed again.
    setNeedsLayout();
}

void TsunamiCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Room for "an hour ago, 10:22 AM" at 12 points.
    constexpr double kTimeWidth = 140;
    const double width = bounds().width();
    const double height = bounds().height();
    const bool hasFlag = [&] {
        auto view = flag.lock();
        return view && view->image().has_value();
    }();
    // With a flag the text starts 36 points in, without one 14; on a 320-point row with a flag the
    // place is 320 − 36 − 24 = 260 wide.
    const double textLeft = 14 + (hasFlag ? 22 : 0);
    const double textWidth = std::max(0.0, width - textLeft - 24);
    auto place = []<class T>(const std::weak_ptr<T>& weak, Rect frame) {
        if (auto view = weak.lock()) {
            view->setFrame(frame);
        }
    };
    place(cellBgView, Rect(0, 0, width, height));
    place(flag, Rect(14, 9, 16, 11));
    place(location, Rect(textLeft, 6, textWidth, 20));
    // The source is a small badge as wide as its text.
    if (auto badge = source.lock()) {
        // On a 320-point row the badge may grow to 320 − 140 − 48 = 132 points; below that it is
        // its text width plus 8.
        const double widest = std::max(0.0, width - kTimeWidth - 48);
        const double badgeWidth = badge->intrinsicContentSize().width + 8;
        badge->setFrame(Rect(14, 29, std::min(widest, badgeWidth), 15));
    }
    // Ends 24 points from the right edge, leaving room for the arrow; at width 320 it spans 156 to
    // 296.
    place(timestamp, Rect(width - kTimeWidth - 24, 28, kTimeWidth, 16));
    // Centred vertically: at height 50 the arrow's top is (50 − 13) / 2 = 18.5.
    place(rightarrow, Rect(width - 20, (height - 13) / 2, 8, 13));
}

}  // namespace riri
