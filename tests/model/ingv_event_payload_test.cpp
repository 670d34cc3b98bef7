/*
 * Tests how INGVEvent::fromNotificationPayload turns a push notification's JSON into an event.
 * Each test starts from fullPayload, drops or changes keys, and passes the result through decode,
 * which dumps it to text and reparses it as a platform JsonValue. Required keys that are missing
 * or of the wrong type give no event at all. Optional keys fall back to empty or default values.
 * The "related" text is split on commas, and empty pieces are kept.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/ingv_event.hpp"

namespace riri {
namespace {

using nlohmann::json;

// Holds every key the decoder reads, each with a type it accepts. The other tests copy and alter
// it, so the values here feed their expectations, for example "ma" 4.25 read back as the float
// magnitude.
json fullPayload() {
    return {{"aps", {{"alert", "M 4.2 Norcia"}}},
            {"e_id", "38700101"},
            {"agency", "ingv"},
            {"related", "us7000a,emsc123"},
            {"mt", "ML"},
            {"p", "3 km SW Norcia (PG)"},
            {"geocode", "Norcia"},
            {"geocode_cc", "IT"},
            {"state", "PG"},
            {"cnt", "|Europa"},
            {"link", "https://example.org/38700101"},
            {"rev", false},
            {"lat", 42.771},
            {"lon", 13.072},
            {"depth", 9.8},
            {"ma", 4.25},
            {"ot_epoch", 1750000000.5}};
}

// Returns null both when the dumped text fails to parse and when the decoder refuses the value, so
// the tests cannot tell these two apart.
std::shared_ptr<INGVEvent> decode(const json& payload) {
    auto value = platform::core::JsonValue::parse(payload.dump());
    return value ? INGVEvent::fromNotificationPayload(*value) : nullptr;
}

TEST(PushPayloadEvent, FieldsFromAFullPayload) {
    auto event = decode(fullPayload());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->eventID, "38700101");
    EXPECT_EQ(event->agency, "ingv");
    // The comma-separated text "us7000a,emsc123" becomes two ids, in order.
    EXPECT_EQ(event->relatedEvents, (std::vector<std::string>{"us7000a", "emsc123"}));
    EXPECT_EQ(event->mt, "ML");
    EXPECT_EQ(event->distretto, "3 km SW Norcia (PG)");
    EXPECT_EQ(event->geocode, "Norcia");
    EXPECT_EQ(event->geocode_cc, "IT");
    EXPECT_EQ(event->state, "PG");
    EXPECT_EQ(event->cnt, "|Europa");
    EXPECT_EQ(event->link, "https://example.org/38700101");
    EXPECT_EQ(event->rev, false);
    EXPECT_EQ(event->coordinate.latitude, 42.771);
    EXPECT_EQ(event->coordinate.longitude, 13.072);
    EXPECT_EQ(event->depth, 9.8);
    // The magnitude field is compared as a float; 4.25 is exact in binary, so the equality holds.
    EXPECT_EQ(event->magnitude, 4.25f);
    EXPECT_EQ(event->timestamp.secondsSince1970, 1750000000.5);
    // The payload has no keys for these three fields, so each one stays empty.
    for (const auto& absent : {event->ma_low, event->ma_high, event->merr}) {
        EXPECT_FALSE(absent);
    }
    EXPECT_FALSE(event->onWater);
    EXPECT_FALSE(event->pop100);
    EXPECT_FALSE(event->launchMap);
}

TEST(PushPayloadEvent, OptionalKeysAbsentOrOfAnotherType) {
    json payload = fullPayload();
    // Dropping these keys still yields an event, which marks them as optional.
    for (const char* key : {"related", "mt", "depth", "geocode", "rev"}) {
        payload.erase(key);
    }
    auto bare = decode(payload);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->relatedEvents);
    // A missing "mt" gives empty text rather than an empty optional, and a missing depth reads as
    // 0.0.
    EXPECT_EQ(bare->mt, "");
    EXPECT_EQ(bare->depth, 0.0);
    EXPECT_FALSE(bare->geocode);
    EXPECT_FALSE(bare->rev);

    struct Case {
        const char* key;
        json value;
    };
    // Each value has a type the decoder does not take for that key: the text "false" or the number
    // 0 for rev, a number for geocode, and a quoted depth. The event is still made, and the field
    // falls back as if the key were absent.
    const std::vector<Case> wrongTypes{
        {"rev", "false"},           {"rev", 0},     {"geocode", 7}, {"depth", "10"},
        {"related", json::array()}, {"mt", nullptr}};
    for (const auto& c : wrongTypes) {
        // Names the key in failure output, since two cases share "rev".
        SCOPED_TRACE(c.key);
        json changed = fullPayload();
        changed[c.key] = c.value;
        auto event = decode(changed);
        ASSERT_TRUE(event);
        if (std::string(c.key) == "rev") {
            EXPECT_FALSE(event->rev);
        } else if (std::string(c.key) == "depth") {
            EXPECT_EQ(event->depth, 0.0);
        } else if (std::string(c.key) == "mt") {
            EXPECT_EQ(event->mt, "");
        } else if (std::string(c.key) == "related") {
            EXPECT_FALSE(event->relatedEvents);
        } else {
            EXPECT_FALSE(event->geocode);
        }
    }
}

// Each required key is checked twice, once dropped and once replaced with a wrong type, such as a
// numeric e_id or a quoted "42.7" latitude; both must give no event.
TEST(PushPayloadEvent, RequiredKeysMissingOrOfAnotherTypeGiveNoEvent) {
    const std::vector<std::pair<const char*, json>> cases{
        {"e_id", 38700101}, {"agency", nullptr}, {"p", json::array()},      {"lat", "42.7"},
        {"lon", true},      {"ma", "4.2"},       {"ot_epoch", "1750000000"}};
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        json missing = fullPayload();
        missing.erase(key);
        EXPECT_FALSE(decode(missing));
        json wrong = fullPayload();
        wrong[key] = value;
        EXPECT_FALSE(decode(wrong));
    }
    // A top-level array holding a full payload is valid JSON but not an object, so no event comes
    // back.
    EXPECT_FALSE(decode(json::array({fullPayload()})));
}

// Splitting keeps what lies between commas untouched: empty text gives one empty id, not zero ids,
// and blanks are not trimmed.
TEST(PushPayloadEvent, RelatedIdsKeepEmptyPieces) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"a,b", {"a", "b"}}, {"", {""}}, {"a,,b", {"a", "", "b"}}, {" a ,b", {" a ", "b"}}};
    for (const auto& [text, ids] : cases) {
        json payload = fullPayload();
        payload["related"] = text;
        // The result is dereferenced without a check; every case keeps the required keys, so
        // decode returns an event.
        EXPECT_EQ(decode(payload)->relatedEvents, ids) << text;
    }
    // A key the decoder does not know, even one holding a nested object, is ignored rather than
    // causing the payload to be refused.
    json extra = fullPayload();
    extra["unknown"] = {{"nested", 1}};
    EXPECT_EQ(decode(extra)->eventID, decode(fullPayload())->eventID);
}

}  // namespace
}  // namespace riri
