/*
 * Builds the settings rows of alert zones 1 to 4 and adds removal handling to zones 2 to 4. Each
 * row is made by a shared helper that constructs it and then runs its wake-up. Each subclass's
 * wake-up stores its zone number before the base set-up runs, so that set-up already knows the
 * zone. When a removable row's place search is accepted with an empty name, the saved zone's name
 * is checked, and if it is gone the stored magnitude and the row's slider go back to the default.
 */
#include "alerts/apns_zone_cells.hpp"

#include "app/setting_values.hpp"
#include "app/zone_keys.hpp"

namespace riri {

namespace {

// Constructs a row and runs its wake-up at once, so every row that make() returns is already set
// up.
template <class Cell>
std::shared_ptr<Cell> wake(ZoneOperations zones) {
    auto cell = std::make_shared<Cell>(std::move(zones));
    cell->awakeFromNib();
    return cell;
}

}  // namespace

std::shared_ptr<APNSZoneCell1> APNSZoneCell1::make(ZoneOperations zones) {
    return wake<APNSZoneCell1>(std::move(zones));
}
void APNSZoneCell1::awakeFromNib() {
    // Set before the base wake-up, so the base set-up runs with the zone number.
    filterNo = 1;
    APNSZoneCell::awakeFromNib();
}

std::shared_ptr<APNSZoneCell2> APNSZoneCell2::make(ZoneOperations zones) {
    return wake<APNSZoneCell2>(std::move(zones));
}
void APNSZoneCell2::awakeFromNib() {
    filterNo = 2;
    APNSZoneCell::awakeFromNib();
}

std::shared_ptr<APNSZoneCell3> APNSZoneCell3::make(ZoneOperations zones) {
    return wake<APNSZoneCell3>(std::move(zones));
}
void APNSZoneCell3::awakeFromNib() {
    filterNo = 3;
    APNSZoneCell::awakeFromNib();
}

std::shared_ptr<APNSZoneCell4> APNSZoneCell4::make(ZoneOperations zones) {
    return wake<APNSZoneCell4>(std::move(zones));
}
void APNSZoneCell4::awakeFromNib() {
    filterNo = 4;
    APNSZoneCell::awakeFromNib();
}

void APNSRemovableZoneCell::baseCitySearch(const std::string& name,
                                           std::function<void(bool)> completion, double latitude,
                                           double longitude) {
    // A non-empty name is a new place, and a row with no zone number has nothing to reset, so both
    // go straight to the base search.
    if (!name.empty() || !filterNo) {
        APNSZoneCell::baseCitySearch(name, std::move(completion), latitude, longitude);
        return;
    }
    // The row is held weakly, so a row freed before the main-queue step runs is skipped.
    auto weak = std::weak_ptr<View>(weak_from_this());
    const std::int64_t zone = *filterNo;
    APNSZoneCell::baseCitySearch(
        name,
        [weak, zone, zones = zones, completion = std::move(completion)](bool accepted) {
            if (accepted) {
                // Runs before the state announces the removal, so the redraw sees it. A zone
                // that moved into the number keeps its own magnitude.
                const bool emptied =
                    !textSetting(*zones.defaults(), zoneKey(zone, ZoneField::zoneName));
                if (emptied) {
                    zones.setMinMagnitude(zone, kOtherZoneDefaultMagnitude);
                }
                platform::core::MainQueue::shared().async([weak, emptied] {
                    auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock());
                    if (!cell) {
                        return;
                    }
                    if (emptied) {
                        cell->minMagnSlider->setValue(kOtherZoneDefaultMagnitude, false);
                    }
                    // The zone is a new one now: its next magnitude is always sent.
                    *cell->lastUpdateOfZone() = -1.0f;
                });
            }
            // The caller's completion runs whether or not the search was accepted, with the same
            // flag, after any reset has been queued.
            if (completion) {
                completion(accepted);
            }
        },
        latitude, longitude);
}

// Zone 1 gets the row that cannot be removed and zones 2 to 4 the removable ones; any other
// number, such as 0 or 5, gives null.
std::shared_ptr<APNSZoneCell> makeZoneCell(std::int64_t zone, ZoneOperations zones) {
    switch (zone) {
        case 1:
            return APNSZoneCell1::make(std::move(zones));
        case 2:
            return APNSZoneCell2::make(std::move(zones));
        case 3:
            return APNSZoneCell3::make(std::move(zones));
        case 4:
            return APNSZoneCell4::make(std::move(zones));
        default:
            return nullptr;
    }
}

}  // namespace riri
