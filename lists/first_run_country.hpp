#pragma once

namespace riri {

/// On a device of Greece or Mexico the lists start filtered to that country: with no stored
/// country filter, stores "GR" and the localized "Greece" (or "MX" and "Mexico") under
/// "Settings.map.worldlistcountry" and its "_long" key. Other regions store nothing.
void storeFirstRunCountryFilter();

}  // namespace riri
