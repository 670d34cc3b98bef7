#pragma once

#include <cstdint>
#include <string>

namespace riri {

/// The standard-defaults key of a zone's region memory, the region last chosen in its place
/// picker: "State.apns.lastRegion" for zone 1, "State.apns.lastRegion2" to
/// "State.apns.lastRegion4" for the others (any other number counts as 4).
std::string lastRegionKey(std::int64_t zone);

}  // namespace riri
