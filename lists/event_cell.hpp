#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "model/ingv_event.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// The row of one event: its title (magnitude and place) over its subtitle (time, age,
/// depth). The list configures it while holding the cell's own lock.
class EventCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "EventCell";
    explicit EventCell(platform::ui::TableViewCellStyle style = {},
                       std::optional<std::string> reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<const INGVEvent> event;
    /// Fills the texts from `event`.
    virtual void configure(const INGVEvent& event);
    std::mutex& lock() { return lock_; }

  private:
    std::mutex lock_;
};

}  // namespace riri
