/*
 * Builds the defaults key of one field of an alert zone from the zone's number and the field's
 * name.
 */
#include "app/zone_keys.hpp"

namespace riri {

const char* zoneFieldName(ZoneField field) {
    switch (field) {
        case ZoneField::zoneName:
            return "zoneName";
        case ZoneField::zoneLat:
            return "zoneLat";
        case ZoneField::zoneLon:
            return "zoneLon";
        case ZoneField::zoneRadius:
            return "zoneRadius";
        case ZoneField::magnMin:
            return "magnMin";
        case ZoneField::isCritical:
            return "isCritical";
    }
    // Reached only by a value outside the enumeration, whose key then ends in a bare dot.
    return "";
}

std::string zoneKey(std::int64_t zone, ZoneField field) {
    std::string key = "Settings.apns";
    // Zone 1 carries no number, so zone 1's magnitude is "Settings.apns.magnMin" and zone 3's is
    // "Settings.apns3.magnMin".
    if (zone != 1) {
        key += std::to_string(zone);
    }
    key += '.';
    key += zoneFieldName(field);
    return key;
}

}  // namespace riri
