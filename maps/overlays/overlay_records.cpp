/*
 * Builds, once per record type, the OverlayPropertyReader that pairs its JSON keys with its
 * members, and puts decode and isValid on top of it. Each reader is a function-local static, built
 * on its first call and reused for every feature. The volcano and power-plant records read their
 * texts as views into a store, either passed in or made for that one call, and on success hold
 * that store so the views stay valid. The other records own their strings and need no store.
 */
#include "maps/overlays/overlay_records.hpp"

#include "maps/overlays/overlay_property_reader.hpp"

namespace riri {

namespace {

// Deduces Record and T from the member pointer, which lets each reader's template arguments be
// deduced from its field list.
template <class Record, class T>
constexpr OverlayField<Record, T> field(const char* key, T Record::*member) {
    return {key, member};
}

// The static is initialised once on first use; C++ makes that initialisation thread-safe. decode
// and isValid share the same reader.
const auto& orogensReader() {
    using R = Tesmor_Orogens;
    // All three fields are optional strings, so any object whose listed values are texts or null
    // decodes. A non-object always fails.
    static const OverlayPropertyReader reader{field("LAYER", &R::LAYER), field("Name", &R::Name),
                                              field("Source", &R::Source)};
    return reader;
}

const auto& boundariesReader() {
    using R = Tesmor_Boundaries;
    static const OverlayPropertyReader reader{
        field("LAYER", &R::LAYER),   field("Name", &R::Name),     field("Source", &R::Source),
        field("PlateA", &R::PlateA), field("PlateB", &R::PlateB), field("type", &R::type)};
    return reader;
}

// id_v11 is a required std::string, so a dam whose id is absent, null or not a text is rejected.
const auto& damsReader() {
    static const OverlayPropertyReader reader{field("id_v11", &Dams_Geodar::id_v11)};
    return reader;
}

}  // namespace

std::optional<Tesmor_Orogens> Tesmor_Orogens::decode(const platform::core::JsonValue& properties) {
    return orogensReader().decode(properties);
}
bool Tesmor_Orogens::isValid(const platform::core::JsonValue& properties) {
    return orogensReader().accepts(properties);
}

std::optional<Tesmor_Boundaries> Tesmor_Boundaries::decode(
    const platform::core::JsonValue& properties) {
    return boundariesReader().decode(properties);
}
bool Tesmor_Boundaries::isValid(const platform::core::JsonValue& properties) {
    return boundariesReader().accepts(properties);
}

std::optional<Volcanoes_Smithsonian> Volcanoes_Smithsonian::decode(
    const platform::core::JsonValue& properties, const std::shared_ptr<OverlayTextStore>& texts) {
    using R = Volcanoes_Smithsonian;
    static const OverlayPropertyReader reader{
        field("Volcano_Number", &R::Volcano_Number),
        field("Volcano_Name", &R::Volcano_Name),
        field("Primary_Volcano_Type", &R::Primary_Volcano_Type),
        field("Last_Eruption_Year", &R::Last_Eruption_Year),
        field("Country", &R::Country),
        field("Geological_Summary", &R::Geological_Summary),
        field("Region", &R::Region),
        field("Subregion", &R::Subregion),
        field("Latitude", &R::Latitude),
        field("Longitude", &R::Longitude),
        field("Elevation", &R::Elevation),
        field("Tectonic_Setting", &R::Tectonic_Setting),
        field("Geologic_Epoch", &R::Geologic_Epoch),
        field("Evidence_Category", &R::Evidence_Category),
        field("Primary_Photo_Link", &R::Primary_Photo_Link),
        field("Primary_Photo_Caption", &R::Primary_Photo_Caption),
        field("Primary_Photo_Credit", &R::Primary_Photo_Credit),
        field("Major_Rock_Type", &R::Major_Rock_Type)};
    // `texts` is dereferenced and must not be null. The record's views point into this store.
    auto record = reader.decode(properties, *texts);
    if (record) {
        // Only a decoded record holds the store. Texts copied before a failed field stay in the
        // store until the store itself is freed.
        record->texts = texts;
    }
    return record;
}

std::optional<Volcanoes_Smithsonian> Volcanoes_Smithsonian::decode(
    const platform::core::JsonValue& properties) {
    // A store per record: any non-empty text makes it allocate at least one 32768-byte block. A
    // text over 8192 bytes gets a block of its own. Sharing a store across a file avoids this
    // per-record cost.
    return decode(properties, std::make_shared<OverlayTextStore>());
}

std::optional<GeoNuclearData> GeoNuclearData::decode(
    const platform::core::JsonValue& properties, const std::shared_ptr<OverlayTextStore>& texts) {
    using R = GeoNuclearData;
    // Keys match exactly and are case-sensitive: "Id" and "IAEAId" differ from "id" and "iaeaId".
    static const OverlayPropertyReader reader{field("Id", &R::Id),
                                              field("Name", &R::Name),
                                              field("Latitude", &R::Latitude),
                                              field("Longitude", &R::Longitude),
                                              field("Country", &R::Country),
                                              field("CountryCode", &R::CountryCode),
                                              field("Status", &R::Status),
                                              field("ReactorType", &R::ReactorType),
                                              field("ReactorModel", &R::ReactorModel),
                                              field("ConstructionStartAt", &R::ConstructionStartAt),
                                              field("OperationalFrom", &R::OperationalFrom),
                                              field("OperationalTo", &R::OperationalTo),
                                              field("Capacity", &R::Capacity),
                                              field("LastUpdatedAt", &R::LastUpdatedAt),
                                              field("Source", &R::Source),
                                              field("IAEAId", &R::IAEAId),
                                              field("wiki_url", &R::wiki_url)};
    auto record = reader.decode(properties, *texts);
    if (record) {
        record->texts = texts;
    }
    return record;
}

std::optional<GeoNuclearData> GeoNuclearData::decode(const platform::core::JsonValue& properties) {
    // As above, each call without a shared store allocates its own.
    return decode(properties, std::make_shared<OverlayTextStore>());
}

std::optional<Dams_Geodar> Dams_Geodar::decode(const platform::core::JsonValue& properties) {
    return damsReader().decode(properties);
}
bool Dams_Geodar::isValid(const platform::core::JsonValue& properties) {
    return damsReader().accepts(properties);
}

std::optional<USGS_Plate_Boundaries_KMLConverted> USGS_Plate_Boundaries_KMLConverted::decode(
    const platform::core::JsonValue& properties) {
    using R = USGS_Plate_Boundaries_KMLConverted;
    // Every field is an optional string. This record has no isValid, so callers check it through
    // decode.
    static const OverlayPropertyReader reader{
        field("Name", &R::Name), field("description", &R::description),
        field("altitudeMode", &R::altitudeMode), field("Field_1", &R::Field_1),
        field("LABEL", &R::LABEL)};
    return reader.decode(properties);
}

}  // namespace riri
