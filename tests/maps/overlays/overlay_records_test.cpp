/*
 * Checks the decode functions of the overlay record types against hand-written JSON objects: which
 * keys are required, which may be null or absent, and which value types each field accepts. Each
 * case parses a literal and asserts whether decode yields a value, with a few field reads on top.
 */
#include "maps/overlays/overlay_records.hpp"

#include <gtest/gtest.h>

#include <string>

namespace riri {
namespace {

using platform::core::JsonValue;

JsonValue json(const std::string& text) {
    // Every literal here must parse; value() is taken without a check.
    return JsonValue::parse(text).value();
}

const std::string kVolcano = R"("Volcano_Number":211020,"Volcano_Name":"Vesuvius",)"
                             R"("Latitude":40.8,"Longitude":14.4,"Geologic_Epoch":"Holocene")";

const std::string kPlantProperties =
    R"("Id":1,"Name":"A","Latitude":1.5,"Longitude":2,"Country":"X","CountryCode":"XX",)"
    R"("Status":"Shutdown","Source":"WNA")";

TEST(OverlayRecordsTest, VolcanoFieldsFollowTheirTypesAndOptionality) {
    // From the table: Elevation may be absent, null or an integral number within 64 bits;
    // Volcano_Name must not be null; Latitude must be a number; Country must not be a number; and
    // keys match only in exact letter case.
    const struct {
        std::string extra;
        bool decodes;
    } cases[] = {
        {"", true},
        {R"(,"Elevation":null)", true},
        {R"(,"Elevation":-5)", true},
        {R"(,"Elevation":1281.0)", true},  // an integral float is an integer
        {R"(,"Elevation":"3350")", false},
        {R"(,"Elevation":12.5)", false},
        {R"(,"Elevation":1e300)", false},  // beyond 64 bits
        {R"(,"Volcano_Name":null)", false},
        {R"(,"elevation":"not the key")", true},  // other letter case: ignored
        {R"(,"Latitude":"40.8")", false},
        {R"(,"Country":7)", false},
    };
    for (const auto& c : cases) {
        // A repeated key reads its first occurrence, so extra keys come first.
        const auto text = "{" + (c.extra.empty() ? "" : c.extra.substr(1) + ",") + kVolcano + "}";
        const auto record = Volcanoes_Smithsonian::decode(json(text));
        EXPECT_EQ(record.has_value(), c.decodes) << text;
    }
    const auto record = Volcanoes_Smithsonian::decode(json("{" + kVolcano + R"(,"Elevation":-5})"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Volcano_Number, 211020);
    EXPECT_EQ(record->Elevation, -5);
    EXPECT_FALSE(record->Primary_Volcano_Type);
    // A name alone fails, because the other base keys are absent.
    EXPECT_FALSE(Volcanoes_Smithsonian::decode(json(R"({"Volcano_Name":"Vesuvius"})")));
}

TEST(OverlayRecordsTest, RequiredAndOptionalKeysOfTheOtherRecords) {
    // wiki_url may be empty but must be present, and a Capacity given as a string makes the whole
    // record fail.
    EXPECT_TRUE(GeoNuclearData::decode(json("{" + kPlantProperties + R"(,"wiki_url":""})")));
    // The page link is required whatever the plant's status.
    EXPECT_FALSE(GeoNuclearData::decode(json("{" + kPlantProperties + "}")));
    EXPECT_FALSE(
        GeoNuclearData::decode(json("{" + kPlantProperties + R"(,"wiki_url":"","Capacity":"9"})")));

    // Every boundary key is optional; a lower-case type that is null sits beside Type without
    // effect, but a PlateA given as a number fails.
    EXPECT_TRUE(Tesmor_Boundaries::decode(json("{}")));
    EXPECT_TRUE(Tesmor_Boundaries::decode(json(R"({"Type":"subduction","type":null})")));
    EXPECT_FALSE(Tesmor_Boundaries::decode(json(R"({"PlateA":1})")));
    EXPECT_TRUE(Tesmor_Orogens::decode(json(R"({"Name":"Alps"})")));
    EXPECT_FALSE(Tesmor_Orogens::decode(json("[]")));

    // A lower-case label is ignored, so LABEL stays empty instead of the decode failing; the dam
    // id must be a string.
    const auto fault = USGS_Plate_Boundaries_KMLConverted::decode(json(R"({"label":"Other"})"));
    ASSERT_TRUE(fault);
    EXPECT_FALSE(fault->LABEL);
    EXPECT_TRUE(Dams_Geodar::decode(json(R"({"id_v11":"G1"})")));
    EXPECT_FALSE(Dams_Geodar::decode(json(R"({"id_v11":11})")));
}

}  // namespace
}  // namespace riri
