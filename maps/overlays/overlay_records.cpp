#include "maps/overlays/overlay_records.hpp"

#include "maps/overlays/overlay_property_reader.hpp"

namespace riri {

namespace {

using KeySet = OverlayPropertyReader::KeySet;

/// The record when `read` accepted every field of an object, else none.
template <class Record, class Read>
std::optional<Record> decodeWith(const platform::core::JsonValue& properties, const KeySet& keys,
                                 Read read) {
    const OverlayPropertyReader in(properties, keys);
    Record record;
    if (!in.isObject() || !read(in, record)) {
        return std::nullopt;
    }
    return record;
}

}  // namespace

std::optional<Tesmor_Orogens> Tesmor_Orogens::decode(const platform::core::JsonValue& properties) {
    static const KeySet keys{"LAYER", "Name", "Source"};
    return decodeWith<Tesmor_Orogens>(properties, keys, [](const auto& in, auto& r) {
        return in.read("LAYER", r.LAYER) && in.read("Name", r.Name) && in.read("Source", r.Source);
    });
}

std::optional<Tesmor_Boundaries> Tesmor_Boundaries::decode(
    const platform::core::JsonValue& properties) {
    static const KeySet keys{"LAYER", "Name", "Source", "PlateA", "PlateB", "type"};
    return decodeWith<Tesmor_Boundaries>(properties, keys, [](const auto& in, auto& r) {
        return in.read("LAYER", r.LAYER) && in.read("Name", r.Name) &&
               in.read("Source", r.Source) && in.read("PlateA", r.PlateA) &&
               in.read("PlateB", r.PlateB) && in.read("type", r.type);
    });
}

std::optional<Volcanoes_Smithsonian> Volcanoes_Smithsonian::decode(
    const platform::core::JsonValue& properties) {
    static const KeySet keys{"Volcano_Number",
                             "Volcano_Name",
                             "Primary_Volcano_Type",
                             "Last_Eruption_Year",
                             "Country",
                             "Geological_Summary",
                             "Region",
                             "Subregion",
                             "Latitude",
                             "Longitude",
                             "Elevation",
                             "Tectonic_Setting",
                             "Geologic_Epoch",
                             "Evidence_Category",
                             "Primary_Photo_Link",
                             "Primary_Photo_Caption",
                             "Primary_Photo_Credit",
                             "Major_Rock_Type"};
    return decodeWith<Volcanoes_Smithsonian>(properties, keys, [](const auto& in, auto& r) {
        return in.read("Volcano_Number", r.Volcano_Number) &&
               in.read("Volcano_Name", r.Volcano_Name) &&
               in.read("Primary_Volcano_Type", r.Primary_Volcano_Type) &&
               in.read("Last_Eruption_Year", r.Last_Eruption_Year) &&
               in.read("Country", r.Country) &&
               in.read("Geological_Summary", r.Geological_Summary) && in.read("Region", r.Region) &&
               in.read("Subregion", r.Subregion) && in.read("Latitude", r.Latitude) &&
               in.read("Longitude", r.Longitude) && in.read("Elevation", r.Elevation) &&
               in.read("Tectonic_Setting", r.Tectonic_Setting) &&
               in.read("Geologic_Epoch", r.Geologic_Epoch) &&
               in.read("Evidence_Category", r.Evidence_Category) &&
               in.read("Primary_Photo_Link", r.Primary_Photo_Link) &&
               in.read("Primary_Photo_Caption", r.Primary_Photo_Caption) &&
               in.read("Primary_Photo_Credit", r.Primary_Photo_Credit) &&
               in.read("Major_Rock_Type", r.Major_Rock_Type);
    });
}

std::optional<GeoNuclearData> GeoNuclearData::decode(const platform::core::JsonValue& properties) {
    static const KeySet keys{"Id",
                             "Name",
                             "Latitude",
                             "Longitude",
                             "Country",
                             "CountryCode",
                             "Status",
                             "ReactorType",
                             "ReactorModel",
                             "ConstructionStartAt",
                             "OperationalFrom",
                             "OperationalTo",
                             "Capacity",
                             "LastUpdatedAt",
                             "Source",
                             "IAEAId",
                             "wiki_url"};
    return decodeWith<GeoNuclearData>(properties, keys, [](const auto& in, auto& r) {
        return in.read("Id", r.Id) && in.read("Name", r.Name) && in.read("Latitude", r.Latitude) &&
               in.read("Longitude", r.Longitude) && in.read("Country", r.Country) &&
               in.read("CountryCode", r.CountryCode) && in.read("Status", r.Status) &&
               in.read("ReactorType", r.ReactorType) && in.read("ReactorModel", r.ReactorModel) &&
               in.read("ConstructionStartAt", r.ConstructionStartAt) &&
               in.read("OperationalFrom", r.OperationalFrom) &&
               in.read("OperationalTo", r.OperationalTo) && in.read("Capacity", r.Capacity) &&
               in.read("LastUpdatedAt", r.LastUpdatedAt) && in.read("Source", r.Source) &&
               in.read("IAEAId", r.IAEAId) && in.read("wiki_url", r.wiki_url);
    });
}

std::optional<Dams_Geodar> Dams_Geodar::decode(const platform::core::JsonValue& properties) {
    static const KeySet keys{"id_v11"};
    return decodeWith<Dams_Geodar>(
        properties, keys, [](const auto& in, auto& r) { return in.read("id_v11", r.id_v11); });
}

std::optional<USGS_Plate_Boundaries_KMLConverted> USGS_Plate_Boundaries_KMLConverted::decode(
    const platform::core::JsonValue& properties) {
    static const KeySet keys{"Name", "description", "altitudeMode", "Field_1", "LABEL"};
    return decodeWith<USGS_Plate_Boundaries_KMLConverted>(
        properties, keys, [](const auto& in, auto& r) {
            return in.read("Name", r.Name) && in.read("description", r.description) &&
                   in.read("altitudeMode", r.altitudeMode) && in.read("Field_1", r.Field_1) &&
                   in.read("LABEL", r.LABEL);
        });
}

}  // namespace riri
