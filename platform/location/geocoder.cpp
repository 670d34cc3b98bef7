#include "platform/location/geocoder.hpp"

#include <memory>
#include <mutex>

#include "platform/core/bundle.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/location/country_polygons.hpp"
#include "platform/location/populated_places.hpp"

namespace platform::location {

namespace {

struct GeocoderData {
    std::optional<CountryPolygons> countries;
    std::optional<PopulatedPlaces> places;
};

struct DataState {
    std::mutex mutex;
    std::optional<std::string> folder;
    std::shared_ptr<const GeocoderData> data;
};

DataState& state() {
    static DataState data;
    return data;
}

std::optional<std::string> dataPath(const std::optional<std::string>& folder, const char* name) {
    if (folder) {
        return *folder + "/" + name + ".geojson";
    }
    return core::Bundle::main().pathForResource(name, "geojson", "geodata");
}

std::shared_ptr<const GeocoderData> loadedData() {
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    if (!shared.data) {
        auto data = std::make_shared<GeocoderData>();
        if (auto path = dataPath(shared.folder, Geocoder::kCountriesFile)) {
            data->countries = CountryPolygons::load(*path);
        }
        if (auto path = dataPath(shared.folder, Geocoder::kPlacesFile)) {
            data->places = PopulatedPlaces::load(*path);
        }
        if (!data->countries) {
            core::logWarning("geocoder", "no country data (", Geocoder::kCountriesFile,
                             ".geojson): places get no placemark");
        }
        if (!data->places) {
            core::logWarning("geocoder", "no populated places (", Geocoder::kPlacesFile,
                             ".geojson): placemarks get no locality");
        }
        shared.data = std::move(data);
    }
    return shared.data;
}

}  // namespace

std::vector<Placemark> Geocoder::placemarksAt(const Location& location) {
    const auto data = loadedData();
    if (!data->countries) {
        return {};
    }
    const auto country = data->countries->countryAt(location.coordinate);
    if (!country) {
        return {};
    }
    Placemark placemark;
    placemark.location = location;
    placemark.isoCountryCode = country->isoCode;
    placemark.country = country->name;
    placemark.name = country->name;
    if (data->places) {
        if (auto place = data->places->nearest(location.coordinate, kMaximumLocalityDistance);
            place && (!place->isoCode || place->isoCode == country->isoCode)) {
            placemark.locality = place->name;
            placemark.name = place->name;
            placemark.administrativeArea = place->administrativeArea;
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

void Geocoder::setDataFolder(std::optional<std::string> folder) {
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.folder = std::move(folder);
    shared.data.reset();
}

}  // namespace platform::location
