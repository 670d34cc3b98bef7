#include "platform/location/geocoder.hpp"

#include "platform/core/main_queue.hpp"
#include "platform/location/gazetteer.hpp"

namespace platform::location {

std::vector<Placemark> Geocoder::placemarksAt(const Location& location) {
    const auto gazetteer = Gazetteer::shared();
    const auto country = gazetteer->countryAt(location.coordinate);
    if (!country) {
        return {};
    }
    Placemark placemark;
    placemark.location = location;
    placemark.isoCountryCode = country->isoCode;
    placemark.country = country->name;
    placemark.name = country->name;
    // A place across a border is nearer than any of the country's own only by chance: such a
    // point gets no locality rather than a foreign one.
    if (const auto* place = gazetteer->nearest(location.coordinate, kMaximumLocalityDistance);
        place != nullptr &&
        (place->countryCode.empty() || place->countryCode == country->isoCode)) {
        placemark.locality = place->name;
        placemark.name = place->name;
        if (!place->adminName.empty()) {
            placemark.administrativeArea = place->adminName;
        }
    }
    return {placemark};
}

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion) {
    if (!completion) {
        return;
    }
    auto placemarks = placemarksAt(location);
    core::MainQueue::shared().async(
        [completion = std::move(completion), placemarks = std::move(placemarks)] {
            completion(placemarks, std::nullopt);
        });
}

}  // namespace platform::location
