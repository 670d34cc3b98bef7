/*
 * Maps a zone number to its region-memory defaults key, and any number other than 1 to 3 uses zone
 * 4's key.
 */
#include "alerts/zone_region_memory.hpp"

namespace riri {

std::string lastRegionKey(std::int64_t zone) {
    switch (zone) {
        case 1:
            return "State.apns.lastRegion";
        case 2:
            return "State.apns.lastRegion2";
        case 3:
            return "State.apns.lastRegion3";
        default:
            return "State.apns.lastRegion4";
    }
}

}  // namespace riri
