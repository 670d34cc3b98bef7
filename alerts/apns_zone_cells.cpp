#include "alerts/apns_zone_cells.hpp"

#include "app/app_singleton.hpp"
#include "app/setting_values.hpp"
#include "app/zone_keys.hpp"

namespace riri {

namespace {

template <class Cell>
std::shared_ptr<Cell> wake() {
    auto cell = std::make_shared<Cell>();
    cell->awakeFromNib();
    return cell;
}

}  // namespace

std::shared_ptr<APNSZoneCell1> APNSZoneCell1::make() {
    return wake<APNSZoneCell1>();
}
void APNSZoneCell1::awakeFromNib() {
    filterNo = 1;
    APNSZoneCell::awakeFromNib();
}

std::shared_ptr<APNSZoneCell2> APNSZoneCell2::make() {
    return wake<APNSZoneCell2>();
}
void APNSZoneCell2::awakeFromNib() {
    filterNo = 2;
    APNSZoneCell::awakeFromNib();
}

std::shared_ptr<APNSZoneCell3> APNSZoneCell3::make() {
    return wake<APNSZoneCell3>();
}
void APNSZoneCell3::awakeFromNib() {
    filterNo = 3;
    APNSZoneCell::awakeFromNib();
}

std::shared_ptr<APNSZoneCell4> APNSZoneCell4::make() {
    return wake<APNSZoneCell4>();
}
void APNSZoneCell4::awakeFromNib() {
    filterNo = 4;
    APNSZoneCell::awakeFromNib();
}

void APNSRemovableZoneCell::baseCitySearch(const std::string& name,
                                           std::function<void(bool)> completion, double latitude,
                                           double longitude) {
    if (!name.empty() || !filterNo) {
        APNSZoneCell::baseCitySearch(name, std::move(completion), latitude, longitude);
        return;
    }
    auto weak = std::weak_ptr<View>(weak_from_this());
    const std::int64_t zone = *filterNo;
    APNSZoneCell::baseCitySearch(
        name,
        [weak, zone, completion = std::move(completion)](bool accepted) {
            if (accepted) {
                // Runs before the state announces the removal, so the redraw sees it. A zone
                // that moved into the number keeps its own magnitude.
                auto& state = AppSingleton::shared();
                const bool emptied =
                    !textSetting(*state.defaults, zoneKey(zone, ZoneField::zoneName));
                if (emptied) {
                    state.setZoneMinMagnitude(zone, kOtherZoneDefaultMagnitude);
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
            if (completion) {
                completion(accepted);
            }
        },
        latitude, longitude);
}

std::shared_ptr<APNSZoneCell> makeZoneCell(std::int64_t zone) {
    switch (zone) {
        case 1:
            return APNSZoneCell1::make();
        case 2:
            return APNSZoneCell2::make();
        case 3:
            return APNSZoneCell3::make();
        case 4:
            return APNSZoneCell4::make();
        default:
            return nullptr;
    }
}

}  // namespace riri
