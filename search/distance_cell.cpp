/*
 * A table cell offering three radius choices beside a "from you" label, in kilometres or miles as
 * usesMetric() decides. The constructor lays out the label and segmented control and calls
 * awakeFromNib, which titles the segments and selects the one matching the radius stored in the
 * defaults. Each change stores the kilometre value under kRadiusKey, plays selection feedback on
 * the main queue and tells the delegate, which can read radiusDescription for the text.
 */
#include "search/distance_cell.hpp"

#include <algorithm>

#include "model/units.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/graphics/color.hpp"
#include "search/picker_styling.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

// The unit and format key are fixed here; a later change of usesMetric() does not reach this cell.
DistanceCell::DistanceCell(std::shared_ptr<core::UserDefaults> defaults,
                           ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      radiusLabel(std::make_shared<ui::Label>(graphics::Rect(16, 17, 120, 21))),
      radiusControl(std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"", "", ""})),
      localizedStringFormat(
          core::localized(usesMetric() ? "within_distance_km" : "within_distance_mi")),
      defaults_(std::move(defaults)),
      metric_(usesMetric()) {
    contentView()->addSubview(radiusLabel);
    radiusControl->setFrame(graphics::Rect(140, 11, 230, 32));
    contentView()->addSubview(radiusControl);
    radiusControl->addAction([this](ui::Control&) { distanceValueChanged(); },
                             ui::controlEventValueChanged);
    awakeFromNib();
}

void DistanceCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    constexpr double kControlWidth = 230;
    constexpr double kTrailing = 8;
    const double width = contentView()->bounds().width();
    // Width 375 with the label ending at 136 gives 375 − 8 − 144 = 223, so the control is 223 wide
    // at x 144; width 500 gives 348, clamped to 230 at x 262; negative room clamps to 0.
    const double room = width - kTrailing - (radiusLabel->frame().maxX() + 8);
    const double controlWidth = std::clamp(room, 0.0, kControlWidth);
    radiusControl->setFrame(graphics::Rect(width - kTrailing - controlWidth, 11, controlWidth, 32));
}

std::int64_t DistanceCell::storedRadiusKm() const {
    const auto stored = defaults_->integer(kRadiusKey);
    // Zero, which includes an unset key, is read as 500 km.
    return stored == 0 ? 500 : stored;
}

void DistanceCell::awakeFromNib() {
    setBackgroundColor(graphics::Color::systemBackground());
    setTintColor(graphics::Color::named("controlsTint"));
    radiusControl->setTransform(graphics::AffineTransform::scale(0.9, 0.9));
    radiusControl->setSelectedSegmentTintColor(graphics::Color::named("controlsTint"));
    graphics::TextAttributes selected;
    selected.foregroundColor = graphics::Color::named("tableBackground");
    radiusControl->setTitleTextAttributes(selected, ui::controlStateSelected);
    const std::string unit = core::localized(metric_ ? "km" : "mi");
    for (std::size_t i = 0; i < valuesKm.size(); ++i) {
        radiusControl->setTitle(std::to_string(metric_ ? valuesKm[i] : valuesMi[i]) + unit, i);
    }
    radiusLabel->setText(core::localized("from you"));
    const auto stored = storedRadiusKm();
    int selectedSegment = 0;
    // Matching is always in kilometres; segment i shows valuesMi[i] in miles for the same choice.
    // A stored value matching no entry leaves segment 0.
    for (std::size_t i = 0; i < valuesKm.size(); ++i) {
        if (valuesKm[i] == stored) {
            selectedSegment = static_cast<int>(i);
        }
    }
    radiusControl->setSelectedSegmentIndex(selectedSegment);
    feedbackGenerator.emplace();
}

std::string DistanceCell::radiusDescription() const {
    // A negative index, meaning no selection, is read as segment 0.
    const int segment = std::max(radiusControl->selectedSegmentIndex(), 0);
    const auto index = static_cast<std::size_t>(segment);
    const int value = metric_ ? valuesKm[index] : valuesMi[index];
    return core::formatText(localizedStringFormat, {static_cast<std::int64_t>(value)});
}

void DistanceCell::distanceValueChanged() {
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Feedback runs later on the main queue; the weak pointer skips it if the cell is gone by
    // then.
    core::MainQueue::shared().async([weak] {
        if (auto view = weak.lock()) {
            auto cell = std::static_pointer_cast<DistanceCell>(view);
            if (cell->feedbackGenerator) {
                cell->feedbackGenerator->selectionChanged();
            }
        }
    });
    const int segment = std::max(radiusControl->selectedSegmentIndex(), 0);
    // The kilometre value is stored even when the segments show miles.
    defaults_->set(kRadiusKey,
                   static_cast<std::int64_t>(valuesKm[static_cast<std::size_t>(segment)]));
    if (auto target = delegate.lock()) {
        target->distanceCellDidChange(*this);
    }
}

}  // namespace riri
