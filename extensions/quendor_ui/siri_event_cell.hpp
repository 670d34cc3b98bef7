#pragma once

#include <memory>

#include "model/ingv_event.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// An event row of the snippet: side bars for an unreviewed or offshore event, magnitude,
/// place, locality, time and age. Setting the event fills it.
class SiriEventCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "siriEventCell";

    SiriEventCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<platform::ui::Label> distretto;
    std::weak_ptr<platform::ui::Label> locality;
    std::weak_ptr<platform::ui::Label> magnitude;
    std::weak_ptr<platform::ui::Label> timestamp;
    std::weak_ptr<platform::ui::Label> timeago;
    std::weak_ptr<platform::ui::ImageView> flag;
    std::weak_ptr<platform::ui::View> leftColoredBar;
    std::weak_ptr<platform::ui::View> leftColoredBar2;

    const std::shared_ptr<const INGVEvent>& event() const { return event_; }
    void setEvent(std::shared_ptr<const INGVEvent> event);

    /// The label colours of the cell's design.
    void awakeFromNib();
    void layoutSubviews() override;

  private:
    void fill(const INGVEvent& event);
    void applyAccessibility(const INGVEvent& event);

    std::shared_ptr<const INGVEvent> event_;
};

}  // namespace riri
