#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "maps/overlays/overlay_text_store.hpp"
#include "platform/core/json_value.hpp"

// The "properties" of the overlay files' features. Field names are the files' own keys; each
// record is made only by decode(), which gives none for an object that breaks the record's
// rules (see OverlayPropertyReader). The records kept as points' properties (volcanoes, power
// plants) hold their texts as views of a store that they share with the other points of their
// file (`texts`): a file of thousands of points then costs a few blocks for its texts rather
// than an allocation for each.
namespace riri {

/// An orogen ("orogens"); only decoded to validate the feature.
struct Tesmor_Orogens {
    std::optional<std::string> LAYER;
    std::optional<std::string> Name;
    std::optional<std::string> Source;

    static std::optional<Tesmor_Orogens> decode(const platform::core::JsonValue& properties);
    /// Whether `properties` decode, without making the record.
    static bool isValid(const platform::core::JsonValue& properties);
};

/// A plate-boundary segment ("boundaries"); only decoded to validate the feature.
struct Tesmor_Boundaries {
    std::optional<std::string> LAYER;
    std::optional<std::string> Name;
    std::optional<std::string> Source;
    std::optional<std::string> PlateA;
    std::optional<std::string> PlateB;
    std::optional<std::string> type;

    static std::optional<Tesmor_Boundaries> decode(const platform::core::JsonValue& properties);
    /// Whether `properties` decode, without making the record.
    static bool isValid(const platform::core::JsonValue& properties);
};

/// A volcano of the two volcano files; kept as the point's properties.
struct Volcanoes_Smithsonian {
    std::int64_t Volcano_Number = 0;
    std::string_view Volcano_Name;
    std::optional<std::string_view> Primary_Volcano_Type;
    std::optional<std::int64_t> Last_Eruption_Year;
    std::optional<std::string_view> Country;
    std::optional<std::string_view> Geological_Summary;
    std::optional<std::string_view> Region;
    std::optional<std::string_view> Subregion;
    double Latitude = 0;
    double Longitude = 0;
    /// Metres.
    std::optional<std::int64_t> Elevation;
    std::optional<std::string_view> Tectonic_Setting;
    std::string_view Geologic_Epoch;
    std::optional<std::string_view> Evidence_Category;
    std::optional<std::string_view> Primary_Photo_Link;
    std::optional<std::string_view> Primary_Photo_Caption;
    std::optional<std::string_view> Primary_Photo_Credit;
    std::optional<std::string_view> Major_Rock_Type;

    /// Keeps the texts of the record (the store, by default one of its own).
    std::shared_ptr<const OverlayTextStore> texts;

    static std::optional<Volcanoes_Smithsonian> decode(const platform::core::JsonValue& properties);
    /// The same with the texts kept in `texts`, shared by the records of one file.
    static std::optional<Volcanoes_Smithsonian> decode(
        const platform::core::JsonValue& properties,
        const std::shared_ptr<OverlayTextStore>& texts);
};

/// A power reactor ("nuclear"); kept as the point's properties.
struct GeoNuclearData {
    std::int64_t Id = 0;
    std::string_view Name;
    double Latitude = 0;
    double Longitude = 0;
    std::string_view Country;
    std::string_view CountryCode;
    std::string_view Status;
    std::optional<std::string_view> ReactorType;
    std::optional<std::string_view> ReactorModel;
    std::optional<std::string_view> ConstructionStartAt;
    std::optional<std::string_view> OperationalFrom;
    std::optional<std::string_view> OperationalTo;
    std::optional<std::int64_t> Capacity;
    std::optional<std::string_view> LastUpdatedAt;
    std::string_view Source;
    std::optional<std::int64_t> IAEAId;
    std::string_view wiki_url;

    /// Keeps the texts of the record (the store, by default one of its own).
    std::shared_ptr<const OverlayTextStore> texts;

    static std::optional<GeoNuclearData> decode(const platform::core::JsonValue& properties);
    /// The same with the texts kept in `texts`, shared by the records of one file.
    static std::optional<GeoNuclearData> decode(const platform::core::JsonValue& properties,
                                                const std::shared_ptr<OverlayTextStore>& texts);
};

/// A dam ("dams"); only decoded to validate the feature.
struct Dams_Geodar {
    std::string id_v11;

    static std::optional<Dams_Geodar> decode(const platform::core::JsonValue& properties);
    /// Whether `properties` decode, without making the record.
    static bool isValid(const platform::core::JsonValue& properties);
};

/// A plate-interface fault line ("Micro_Plates_and_Major_Fault_Zones", "Plate_Interface").
struct USGS_Plate_Boundaries_KMLConverted {
    std::optional<std::string> Name;
    std::optional<std::string> description;
    std::optional<std::string> altitudeMode;
    std::optional<std::string> Field_1;
    std::optional<std::string> LABEL;

    static std::optional<USGS_Plate_Boundaries_KMLConverted> decode(
        const platform::core::JsonValue& properties);
};

}  // namespace riri
