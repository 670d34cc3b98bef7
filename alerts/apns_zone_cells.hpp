#pragma once

#include <memory>

#include "alerts/apns_zone_cell.hpp"

namespace riri {

/// The settings rows of zones 1 to 4. Each is made whole by `make()` (the settings screens'
/// static rows), which sets the zone number and wakes the cell.
class APNSZoneCell1 : public APNSZoneCell {
  public:
    static std::shared_ptr<APNSZoneCell1> make();
    void awakeFromNib() override;
};

/// Zones 2 to 4 can be removed: a removal also puts the slider back to the default.
class APNSRemovableZoneCell : public APNSZoneCell {
  public:
    void baseCitySearch(const std::string& name, std::function<void(bool)> completion,
                        double latitude, double longitude) override;
};

class APNSZoneCell2 : public APNSRemovableZoneCell {
  public:
    static std::shared_ptr<APNSZoneCell2> make();
    void awakeFromNib() override;
};

class APNSZoneCell3 : public APNSRemovableZoneCell {
  public:
    static std::shared_ptr<APNSZoneCell3> make();
    void awakeFromNib() override;
};

class APNSZoneCell4 : public APNSRemovableZoneCell {
  public:
    static std::shared_ptr<APNSZoneCell4> make();
    void awakeFromNib() override;
};

/// The row of zone 1 to 4; null for another number.
std::shared_ptr<APNSZoneCell> makeZoneCell(std::int64_t zone);

}  // namespace riri
