#pragma once

#include <memory>

#include "alerts/apns_zone_cell.hpp"

namespace riri {

/// The settings rows of zones 1 to 4. Each is made whole by `make()` (the settings screens'
/// static rows), which sets the zone number and wakes the cell.
class APNSZoneCell1 : public APNSZoneCell {
  public:
    using APNSZoneCell::APNSZoneCell;
    static std::shared_ptr<APNSZoneCell1> make(ZoneOperations zones);
    void awakeFromNib() override;
};

/// Zones 2 to 4 can be removed: a removal also puts the slider back to the default.
class APNSRemovableZoneCell : public APNSZoneCell {
  public:
    using APNSZoneCell::APNSZoneCell;
    void baseCitySearch(const std::string& name, std::function<void(bool)> completion,
                        double latitude, double longitude) override;
};

class APNSZoneCell2 : public APNSRemovableZoneCell {
  public:
    using APNSRemovableZoneCell::APNSRemovableZoneCell;
    static std::shared_ptr<APNSZoneCell2> make(ZoneOperations zones);
    void awakeFromNib() override;
};

class APNSZoneCell3 : public APNSRemovableZoneCell {
  public:
    using APNSRemovableZoneCell::APNSRemovableZoneCell;
    static std::shared_ptr<APNSZoneCell3> make(ZoneOperations zones);
    void awakeFromNib() override;
};

class APNSZoneCell4 : public APNSRemovableZoneCell {
  public:
    using APNSRemovableZoneCell::APNSRemovableZoneCell;
    static std::shared_ptr<APNSZoneCell4> make(ZoneOperations zones);
    void awakeFromNib() override;
};

/// The row of zone 1 to 4; null for another number.
std::shared_ptr<APNSZoneCell> makeZoneCell(std::int64_t zone, ZoneOperations zones);

}  // namespace riri
