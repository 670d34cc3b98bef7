#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/user_defaults.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

class DistanceCell;

class DistanceCellDelegate {
  public:
    virtual ~DistanceCellDelegate() = default;
    virtual void distanceCellDidChange(DistanceCell& cell) = 0;
};

/// The distance row of the lists' filter picker: a three-way radius control around the
/// device. The radius is stored in kilometres under "State.timelineFilterDistance"; on an
/// imperial device the segments and the description show the same distances in miles,
/// rounded, so the text always says what the list applies.
class DistanceCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "withinDistanceCell";
    static constexpr const char* kRadiusKey = "State.timelineFilterDistance";
    static constexpr double kHeight = 55;

    /// `defaults` keep the radius: the picker that shows the row hands over its own.
    explicit DistanceCell(std::shared_ptr<platform::core::UserDefaults> defaults,
                          platform::ui::TableViewCellStyle style = {},
                          std::optional<std::string> reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<platform::ui::Label> radiusLabel;
    std::shared_ptr<platform::ui::SegmentedControl> radiusControl;
    std::optional<platform::ui::SelectionFeedbackGenerator> feedbackGenerator;
    std::weak_ptr<DistanceCellDelegate> delegate;
    const std::array<int, 3> valuesKm{500, 1000, 2500};
    /// The kilometre values in miles, rounded.
    const std::array<int, 3> valuesMi{311, 621, 1553};
    const std::string localizedStringFormat;

    /// The format filled with the selected segment's distance in the units shown.
    virtual std::string radiusDescription() const;
    /// The control's value-changed action.
    virtual void distanceValueChanged();

    /// The stored radius in kilometres: 500 when absent or 0.
    std::int64_t storedRadiusKm() const;

    void awakeFromNib();
    /// The control keeps to the trailing edge of the row, however wide the picker shows.
    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::core::UserDefaults> defaults_;
    bool metric_;
};

}  // namespace riri
