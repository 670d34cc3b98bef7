/*
 * Tests INGVEvent::fromJson on the nested object form, where fields sit under intensity, location,
 * inferred and flinnengdahl. The fixture switches the platform time zone to UTC before each test
 * and restores the saved settings after, so the ot text converts to the same epoch everywhere.
 * nested() builds a valid object from fragments. The tests check required paths, defaults, the
 * continent and reviewed-flag tables, the inferred review code and small numeric and text
 * conversions.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/ingv_event.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/platform_settings.hpp"

using platform::core::JsonValue;
using platform::core::PlatformSettings;
using riri::INGVEvent;

namespace {

class INGVEventNested : public ::testing::Test {
  protected:
    // PlatformSettings is global, so SetUp saves a full copy for TearDown to restore even when a
    // test fails.
    void SetUp() override {
        saved_ = PlatformSettings::current();
        PlatformSettings settings = saved_;
        settings.timeZoneIdentifier = "UTC";
        PlatformSettings::set(settings);
    }
    void TearDown() override { PlatformSettings::set(saved_); }

    static std::shared_ptr<INGVEvent> nested(const std::string& location,
                                             const std::string& extra = "",
                                             const std::string& intensity = R"("ma":4.4)") {
        // location fragments go inside the location object after p and coordinates, and extra
        // fragments go at the top level after ot. intensity replaces the whole intensity body.
        // coordinates is [13.5, 42.3], read as longitude then latitude.
        const std::string text = R"({"_id":"abc","agency":"emsc","intensity":{)" + intensity +
                                 R"(},"location":{"p":"CENTRAL ITALY","coordinates":[13.5,42.3])" +
                                 (location.empty() ? "" : "," + location) + "}," +
                                 R"("ot":"2024-03-05T10:20:30.123+0000")" +
                                 (extra.empty() ? "" : "," + extra) + "}";
        auto json = JsonValue::parse(text);
        if (!json) {
            ADD_FAILURE() << "fixture is not JSON: " << text;
            return nullptr;
        }
        return INGVEvent::fromJson(*json);
    }

  private:
    PlatformSettings saved_;
};

}  // namespace

TEST_F(INGVEventNested, ReadsEveryPath) {
    auto e =
        nested(R"("depth":10.2,"geocode":"Norcia","geocode_cc":"IT","geocode_state":"PG",)"
               R"("geocode_cnt":"EU","evaluationMode":"manual","evaluationStatus":"reviewed",)"
               R"("pop100":321,"onWater":false,"flinnengdahl":{"name_l":"Central Italy"},)"
               R"("depthUncertainty":1.9,"horizontalUncertainty":-2.7,"usedPhaseCount":55.9,)"
               R"("usedStationCount":30)",
               R"("link":"https://example.org/abc","launchMapUrl":"https://example.org/map.png")",
               R"("ma":4.4,"mt":"Mw","maUncertainty":0.25)");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->eventID, "abc");
    EXPECT_EQ(e->agency, "emsc");
    EXPECT_FLOAT_EQ(e->magnitude, 4.4f);
    EXPECT_EQ(e->mt, "Mw");
    EXPECT_EQ(e->merr, 0.3f) << "rounded to one decimal, half away from zero";
    EXPECT_EQ(e->distretto, "CENTRAL ITALY");
    EXPECT_DOUBLE_EQ(e->coordinate.latitude, 42.3) << "element 1 is the latitude";
    EXPECT_DOUBLE_EQ(e->coordinate.longitude, 13.5);
    EXPECT_EQ(e->depth, 10.2);
    EXPECT_EQ(e->geocode, "Norcia");
    EXPECT_EQ(e->geocode_cc, "IT");
    EXPECT_EQ(e->state, "PG");
    // geocode_cnt "EU" maps to "|Europa", as the continent table below also checks.
    EXPECT_EQ(e->cnt, "|Europa");
    EXPECT_EQ(e->evaluationMode(), "MANUAL");
    EXPECT_EQ(e->evaluationStatus(), "REVIEWED");
    EXPECT_EQ(e->rev, true);
    EXPECT_EQ(e->pop100, 321);
    EXPECT_EQ(e->onWater, false);
    // fe comes from flinnengdahl.name_l, uppercased.
    EXPECT_EQ(e->fe, "CENTRAL ITALY");
    // Uncertainties and counts are truncated toward zero: 1.9 gives 1, -2.7 gives -2 and 55.9
    // gives 55.
    EXPECT_EQ(e->derr, 1);
    EXPECT_EQ(e->herr, -2);
    EXPECT_EQ(e->phc, 55);
    EXPECT_EQ(e->stc, 30);
    EXPECT_EQ(e->link, "https://example.org/abc");
    EXPECT_EQ(e->launchMap, "https://example.org/map.png");
    // 10:20:30.123 on 5 March 2024 UTC is midnight, 1709596800, plus 37230.123 s.
    EXPECT_DOUBLE_EQ(e->timestamp.secondsSince1970, 1709634030.123);
    EXPECT_FALSE(e->ma_low);
    EXPECT_FALSE(e->ma_high);
    EXPECT_FALSE(e->tweetId);
    EXPECT_FALSE(e->relatedEvents);
}

TEST_F(INGVEventNested, DefaultsOfAMinimalObject) {
    auto e = nested("");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->depth, 0.0) << "depth is 0, not absent";
    EXPECT_EQ(e->mt, "");
    EXPECT_FALSE(e->onWater);
    EXPECT_FALSE(e->merr);
    EXPECT_FALSE(e->cnt);
    EXPECT_FALSE(e->rev);
    EXPECT_FALSE(e->launchMap);
    // A depth given as text is treated like a missing one, so depth is 0 here too.
    EXPECT_EQ(nested(R"("depth":"12")")->depth, 0.0);
}

TEST_F(INGVEventNested, RequiredPaths) {
    // The cases show the required paths. _id is required, and intensity must be an object with a
    // numeric ma. location must be an object with p and a coordinates array of at least two
    // elements, every one a number. ot must be a date text: a date without a time is accepted, but
    // a word or an epoch number is not.
    const std::pair<const char*, bool> cases[] = {
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":[1,2]},"ot":"2024-03-05"})",
         true},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":[1,2,3]},"ot":"2024-03-05"})",
         true},
        {R"({"agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":[1,2]},"ot":"2024-03-05"})",
         false},
        {R"({"_id":"a","agency":"x","intensity":5,"location":{"p":"q","coordinates":[1,2]},"ot":"2024-03-05"})",
         false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":"1"},"location":{"p":"q","coordinates":[1,2]},"ot":"2024-03-05"})",
         false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":[],"ot":"2024-03-05"})", false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":[1]},"ot":"2024-03-05"})",
         false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":[1,"2"]},"ot":"2024-03-05"})",
         false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":[1,2,null]},"ot":"2024-03-05"})",
         false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":{"0":1,"1":2}},"ot":"2024-03-05"})",
         false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":[1,2]},"ot":"yesterday"})",
         false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"p":"q","coordinates":[1,2]},"ot":1709634030})",
         false},
        {R"({"_id":"a","agency":"x","intensity":{"ma":1},"location":{"coordinates":[1,2]},"ot":"2024-03-05"})",
         false},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(static_cast<bool>(INGVEvent::fromJson(*JsonValue::parse(json))), expected)
            << json;
    }
}

TEST_F(INGVEventNested, ContinentCodesAreExact) {
    // Only the seven upper-case two-letter codes map; a lower-case or longer code leaves cnt
    // absent.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"AF", "|Africa"},     {"AN", "|Antarctica"},  {"AS", "|Asia"},
        {"EU", "|Europa"},     {"NA", "|Nordamerica"}, {"OC", "|Oceania"},
        {"SA", "|Sudamerica"}, {"eu", std::nullopt},   {"EUR", std::nullopt},
    };
    for (const auto& [code, expected] : cases) {
        auto e = nested(std::string(R"("geocode_cnt":")") + code + "\"");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->cnt, expected) << code;
    }
}

TEST_F(INGVEventNested, ReviewedFlagFromModeAndStatus) {
    struct Case {
        const char* mode;  // nullptr: key absent
        const char* status;
        std::optional<bool> rev;
    };
    // In this table REJECTED leaves rev absent, and mode and status ignore case. With MANUAL, a
    // missing or unknown status gives true and preliminary gives absent. With AUTOMATIC, no status
    // or PRELIMINARY gives false and CONFIRMED gives true. Without a mode, only PRELIMINARY and
    // REVIEWED give a value, and an unknown mode gives absent.
    const Case cases[] = {
        {"MANUAL", nullptr, true},
        {"manual", "preliminary", std::nullopt},
        {"MANUAL", "REJECTED", std::nullopt},
        {"MANUAL", "final", true},
        {"MANUAL", "whatever", true},
        {"AUTOMATIC", nullptr, false},
        {"automatic", "PRELIMINARY", false},
        {"AUTOMATIC", "REJECTED", std::nullopt},
        {"AUTOMATIC", "CONFIRMED", true},
        {nullptr, "PRELIMINARY", false},
        {nullptr, "reviewed", true},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "CONFIRMED", std::nullopt},
        {nullptr, "FINAL", std::nullopt},
        {"SEMI", "REVIEWED", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string location;
        if (c.mode) {
            location += std::string(R"("evaluationMode":")") + c.mode + "\"";
        }
        if (c.status) {
            location += std::string(location.empty() ? "" : ",") + R"("evaluationStatus":")" +
                        c.status + "\"";
        }
        auto e = nested(location);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->rev, c.rev) << (c.mode ? c.mode : "-") << " / " << (c.status ? c.status : "-");
    }
}

TEST_F(INGVEventNested, InferredReviewCodeReplacesAllThreeFields) {
    const std::string location = R"("evaluationMode":"manual","evaluationStatus":"reviewed")";
    // inferred.rs "1,0" overrides the manual and reviewed values given under location.
    auto e = nested(location, R"("inferred":{"rs":"1,0"})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->evaluationMode(), "AUTOMATIC");
    EXPECT_EQ(e->evaluationStatus(), "PRELIMINARY");
    EXPECT_EQ(e->rev, false);

    e = nested(location, R"("inferred":{"rs":"9"})");
    EXPECT_FALSE(e->evaluationMode()) << "replaced also where the table gives absent";
    EXPECT_FALSE(e->evaluationStatus());
    EXPECT_FALSE(e->rev);

    // rs must be a text inside an inferred object. A numeric rs, a text inferred or an array
    // inferred is ignored, and the location values stand.
    for (const char* ignored :
         {R"("inferred":{"rs":10})", R"("inferred":"1,0")", R"("inferred":[])"}) {
        e = nested(location, ignored);
        ASSERT_TRUE(e) << ignored;
        EXPECT_EQ(e->evaluationMode(), "MANUAL") << ignored;
        EXPECT_EQ(e->rev, true) << ignored;
    }
}

TEST_F(INGVEventNested, SmallConversions) {
    // maUncertainty is rounded to one decimal, half away from zero: 0.35 gives 0.4, -0.25 gives
    // -0.3, and 0.04 gives 0.0, which is present and not absent.
    const std::pair<double, float> uncertainties[] = {
        {0.25, 0.3f}, {0.349, 0.3f}, {0.35, 0.4f}, {-0.25, -0.3f}, {0.04, 0.0f}};
    for (const auto& [value, expected] : uncertainties) {
        auto e = nested("", "", R"("ma":1,"maUncertainty":)" + std::to_string(value));
        EXPECT_EQ(e->merr, expected) << value;
    }
    // Only the exact lower-case "n/a" is dropped.
    EXPECT_FALSE(nested("", R"("launchMapUrl":"n/a")")->launchMap);
    EXPECT_EQ(nested("", R"("launchMapUrl":"N/A")")->launchMap, "N/A");
    // In this form onWater accepts true, 1 and 0, and other numbers or texts leave it absent. In
    // the compact form it is never absent.
    EXPECT_EQ(nested(R"("onWater":true)")->onWater, true);
    EXPECT_EQ(nested(R"("onWater":1)")->onWater, true);
    EXPECT_EQ(nested(R"("onWater":0)")->onWater, false);
    EXPECT_FALSE(nested(R"("onWater":2)")->onWater);
    EXPECT_FALSE(nested(R"("onWater":"true")")->onWater);
    EXPECT_FALSE(nested(R"("flinnengdahl":"x")")->fe);
    // Uppercasing turns ß into SS.
    EXPECT_EQ(nested(R"("flinnengdahl":{"name_l":"straße"})")->fe, "STRASSE");
    // Uncertainties that no integer can hold stay absent.
    auto e = nested(R"("depthUncertainty":1e300,"horizontalUncertainty":-1e39)");
    EXPECT_FALSE(e->derr);
    EXPECT_FALSE(e->herr);
    // Range limits apply to the value after it is read as a 32-bit float. -9.2233715e18 still
    // lands within the signed 64-bit range, so herr is present.
    e = nested(R"("depthUncertainty":9.99e18,"horizontalUncertainty":-9.2233715e18)");
    EXPECT_FALSE(e->derr) << "above 2^63 once read as a 32-bit float";
    EXPECT_TRUE(e->herr);
}
