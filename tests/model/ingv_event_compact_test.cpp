/*
 * Tests INGVEvent::fromDict on compact JSON objects, whose decoder picks a variant from the keys.
 * A string p_id selects the provisional variant; otherwise e_id selects the event variant. An
 * object with a payload array and no usable identifier is read as a list of directives, which may
 * call the track-user-location hook and yields no record. kEvent and event() build a valid
 * event-variant object for tests to extend. The cases pin down which keys each variant reads and
 * requires, and how mistyped, fractional or out-of-range values are treated.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

#include "model/ingv_event.hpp"
#include "platform/core/json_value.hpp"

using platform::core::JsonValue;
using riri::INGVEvent;

namespace {

// A fixture that fails to parse is reported as a test failure and replaced by a default JsonValue,
// so the test goes on instead of dereferencing an empty result.
JsonValue parsed(const std::string& text) {
    auto value = JsonValue::parse(text);
    if (!value) {
        ADD_FAILURE() << "fixture is not JSON: " << text;
        return JsonValue();
    }
    return *value;
}

std::shared_ptr<INGVEvent> compact(const std::string& text) {
    return INGVEvent::fromDict(parsed(text));
}

// A complete event of the event variant; tests add or replace keys after it.
const std::string kEvent =
    R"("e_id":"8863681","agency":"ingv","p":"Costa Marchigiana","lat":43.71,"lon":13.42,)"
    R"("ma":3.2,"ot_epoch":1709633030.5)";

// event("x") gives "{" + kEvent + ",x}", and event() gives "{" + kEvent + "}".
std::string event(const std::string& extra = "") {
    return "{" + kEvent + (extra.empty() ? "" : "," + extra) + "}";
}

}  // namespace

TEST(INGVEventCompact, ReadsEveryKeyOfTheEventVariant) {
    // Every optional key of the event variant is given here. tweetId, ma_low and ma_high belong to
    // the provisional variant and must be ignored.
    auto e = compact(event(
        R"("mt":"ML","geocode":"Ancona","cc":"IT","st":"AN","cnt":"|Europa",)"
        R"("link":"https://example.org/e","launchmap":"https://example.org/m.png",)"
        R"("related":"a,b","pop100":12000,"onwater":1,"depth":8.5,"rs":"0,2","fe":"ADRIATIC",)"
        R"("merr":0.2,"derr":2,"herr":1.9,"phc":40,"stc":21,"tweetId":"t","ma_low":1,"ma_high":2)"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->eventID, "8863681");
    EXPECT_EQ(e->agency, "ingv");
    EXPECT_EQ(e->distretto, "Costa Marchigiana");
    EXPECT_DOUBLE_EQ(e->coordinate.latitude, 43.71);
    EXPECT_DOUBLE_EQ(e->coordinate.longitude, 13.42);
    EXPECT_FLOAT_EQ(e->magnitude, 3.2f);
    EXPECT_DOUBLE_EQ(e->timestamp.secondsSince1970, 1709633030.5) << "fraction kept";
    EXPECT_EQ(e->mt, "ML");
    EXPECT_EQ(e->geocode, "Ancona");
    EXPECT_EQ(e->geocode_cc, "IT");
    EXPECT_EQ(e->state, "AN");
    EXPECT_EQ(e->cnt, "|Europa");
    EXPECT_EQ(e->link, "https://example.org/e");
    EXPECT_EQ(e->launchMap, "https://example.org/m.png");
    EXPECT_EQ(e->relatedEvents, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e->pop100, 12000);
    EXPECT_EQ(e->onWater, true);
    EXPECT_EQ(e->depth, 8.5);
    // rs "0,2" is expected to set mode, status and the reviewed flag together.
    EXPECT_EQ(e->evaluationMode(), "MANUAL");
    EXPECT_EQ(e->evaluationStatus(), "REVIEWED");
    EXPECT_EQ(e->rev, true);
    EXPECT_EQ(e->fe, "ADRIATIC");
    EXPECT_EQ(e->merr, 0.2f);
    EXPECT_EQ(e->derr, 2);
    EXPECT_EQ(e->herr, 1) << "decimal truncated toward zero";
    EXPECT_EQ(e->phc, 40);
    EXPECT_EQ(e->stc, 21);
    // Keys of the provisional variant are not read by the event variant.
    EXPECT_FALSE(e->tweetId);
    EXPECT_FALSE(e->ma_low);
    EXPECT_FALSE(e->ma_high);
}

TEST(INGVEventCompact, MinimalEventLeavesOptionalsAbsent) {
    auto e = compact(event());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->mt, "") << "mt defaults to an empty text";
    EXPECT_EQ(e->onWater, false) << "never absent after the compact initialiser";
    EXPECT_FALSE(e->geocode);
    EXPECT_FALSE(e->geocode_cc);
    EXPECT_FALSE(e->depth);
    EXPECT_FALSE(e->relatedEvents);
    EXPECT_FALSE(e->pop100);
    EXPECT_FALSE(e->evaluationMode());
    EXPECT_FALSE(e->evaluationStatus());
    EXPECT_FALSE(e->rev);
}

TEST(INGVEventCompact, ProvisionalVariantWinsOverEventIdentifier) {
    // Both identifiers are present, and p_id as a string decides the variant. lat, lon, ma and the
    // event-only keys are then ignored even though they are valid.
    auto e = compact(
        R"({"p_id":"prov1","e_id":"ev1","agency":"ingv","p":"Near Rome","lat":41.9,"lon":12.5,)"
        R"("ma":9.9,"ma_low":3.5,"ma_high":4.0,"ot_epoch":100,"tweetId":"123",)"
        R"("related":"x","fe":"F","merr":0.1,"derr":1,"herr":1,"phc":1,"stc":1,"rs":"1,0"})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->eventID, "prov1");
    EXPECT_EQ(e->coordinate.latitude, 0.0);
    EXPECT_EQ(e->coordinate.longitude, 0.0);
    EXPECT_FLOAT_EQ(e->magnitude, 4.0f) << "magnitude is ma_high";
    EXPECT_EQ(e->ma_low, 3.5f);
    EXPECT_EQ(e->ma_high, 4.0f);
    EXPECT_EQ(e->tweetId, "123");
    EXPECT_EQ(e->evaluationMode(), "AUTOMATIC");
    // Not read by the provisional variant.
    EXPECT_FALSE(e->relatedEvents);
    EXPECT_FALSE(e->fe);
    EXPECT_FALSE(e->merr);
    EXPECT_FALSE(e->derr);
    EXPECT_FALSE(e->herr);
    EXPECT_FALSE(e->phc);
    EXPECT_FALSE(e->stc);
}

TEST(INGVEventCompact, VariantChoiceAndRequiredKeys) {
    struct Case {
        const char* name;
        std::string json;
        bool yieldsRecord;
    };
    const Case cases[] = {
        {"numeric p_id falls through to the event variant", R"({"p_id":5,)" + kEvent + "}", true},
        {"empty object", "{}", false},
        {"count object", R"({"total":12})", false},
        {"empty directive list", R"({"payload":[]})", false},
        {"provisional without ma_high",
         R"({"p_id":"p","agency":"a","p":"x","ma_low":1,"ot_epoch":1})", false},
        {"provisional without lat/lon/ma",
         R"({"p_id":"p","agency":"a","p":"x","ma_low":1,"ma_high":2,"ot_epoch":1})", true},
        {"event without agency", R"({"e_id":"1","p":"x","lat":1,"lon":2,"ma":3,"ot_epoch":4})",
         false},
        {"event without place", R"({"e_id":"1","agency":"a","lat":1,"lon":2,"ma":3,"ot_epoch":4})",
         false},
        {"ot_epoch as a number text",
         R"({"e_id":"1","agency":"a","p":"x","lat":1,"lon":2,"ma":3,"ot_epoch":"4"})", false},
        {"lat as a number text",
         R"({"e_id":"1","agency":"a","p":"x","lat":"1","lon":2,"ma":3,"ot_epoch":4})", false},
        {"ma null", R"({"e_id":"1","agency":"a","p":"x","lat":1,"lon":2,"ma":null,"ot_epoch":4})",
         false},
        {"boolean counts as a number",
         R"({"e_id":"1","agency":"a","p":"x","lat":true,"lon":false,"ma":3,"ot_epoch":4})", true},
        {"not an object", R"([1,2])", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<bool>(compact(c.json)), c.yieldsRecord) << c.name;
    }
}

TEST(INGVEventCompact, OnWaterIsTrueExactlyForIntegerValueOne) {
    // The value is compared to 1 after truncation toward zero, so 1.7 gives true and -0.5 gives
    // false. true counts as 1 and a number text does not. 1e300, beyond any integer, gives false.
    const std::pair<const char*, bool> cases[] = {
        {R"("onwater":1)", true},     {R"("onwater":1.7)", true},    {R"("onwater":true)", true},
        {R"("onwater":0)", false},    {R"("onwater":2)", false},     {R"("onwater":"1")", false},
        {R"("onwater":-0.5)", false}, {R"("onwater":1e300)", false},
    };
    for (const auto& [extra, expected] : cases) {
        auto e = compact(event(extra));
        ASSERT_TRUE(e) << extra;
        EXPECT_EQ(e->onWater, expected) << extra;
    }
}

TEST(INGVEventCompact, RelatedIsSplitAtEveryComma) {
    // related is split at each comma and empty pieces are kept: "a,,b," gives four items, the last
    // one empty, and "" gives one empty item. A value that is not a text leaves the list absent.
    EXPECT_EQ(compact(event(R"("related":"a,b")"))->relatedEvents,
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(compact(event(R"("related":"")"))->relatedEvents, (std::vector<std::string>{""}));
    EXPECT_EQ(compact(event(R"("related":"a,,b,")"))->relatedEvents,
              (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_FALSE(compact(event(R"("related":["a"])"))->relatedEvents);
}

TEST(INGVEventCompact, IntegerFieldsOutsideTheRangeStayAbsent) {
    // Each value is outside the signed 64-bit range, or is null, a container or a text, and each
    // leaves its field absent. 1e19 and 2^63 are just past the top, and 2^64 - 1 is further past
    // it.
    const char* cases[] = {
        R"("pop100":1e19,"derr":-1e19,"herr":9223372036854775808,"phc":18446744073709551615,"stc":"3")",
        R"("pop100":null,"derr":{},"herr":[],"phc":"1","stc":1e308)",
    };
    for (const char* extra : cases) {
        auto e = compact(event(extra));
        ASSERT_TRUE(e) << extra;
        EXPECT_FALSE(e->pop100) << extra;
        EXPECT_FALSE(e->derr) << extra;
        EXPECT_FALSE(e->herr) << extra;
        EXPECT_FALSE(e->phc) << extra;
        EXPECT_FALSE(e->stc) << extra;
    }
    auto e = compact(event(
        R"("pop100":9223372036854775807,"derr":-9.99,"herr":true,"phc":-9223372036854775808)"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->pop100, INT64_MAX);
    EXPECT_EQ(e->derr, -9);
    EXPECT_EQ(e->herr, 1);
    EXPECT_EQ(e->phc, INT64_MIN);
}

TEST(INGVEventCompact, MistypedOptionalKeysStayAbsent) {
    // Texts given as numbers, null, arrays, objects or flags leave their fields absent. So do a
    // number given as text and rs given as a number. mt falls back to an empty text.
    auto e =
        compact(event(R"("mt":5,"geocode":1,"cc":null,"st":[],"cnt":{},"link":true,"launchmap":0,)"
                      R"("depth":"10","rs":2,"fe":1,"merr":"0.1")"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->mt, "");
    EXPECT_FALSE(e->geocode);
    EXPECT_FALSE(e->geocode_cc);
    EXPECT_FALSE(e->state);
    EXPECT_FALSE(e->cnt);
    EXPECT_FALSE(e->link);
    EXPECT_FALSE(e->launchMap);
    EXPECT_FALSE(e->depth);
    EXPECT_FALSE(e->evaluationMode());
    EXPECT_FALSE(e->fe);
    EXPECT_FALSE(e->merr);
}

TEST(INGVEventCompact, DirectivesSetTrackUserLocationAndYieldNoRecord) {
    std::atomic<int> calls{0};
    std::atomic<bool> lastValue{false};
    // The hook is static state shared by all tests, so it is cleared at the end to leave no
    // callback pointing at this test's locals.
    INGVEvent::setTrackUserLocationHook([&](bool value) {
        ++calls;
        lastValue = value;
    });
    struct Case {
        const char* json;
        int calls;
    };
    // A call happens only for opt "tul" with opn as the text "1" or "2". Other opn values, a
    // missing or numeric opn, a payload that is an object, or any element that is not an object
    // give no call, even for valid elements before it. Unrelated directives such as {"opt":"x"}
    // are skipped, and no case yields a record.
    const Case cases[] = {
        {R"({"payload":[{"opt":"tul","opn":"2"}]})", 1},
        {R"({"payload":[{"opt":"tul","opn":"1"},{"opt":"x"},{"opt":"tul","opn":"2"}]})", 2},
        {R"({"payload":[{"opt":"tul","opn":"3"}]})", 0},
        {R"({"payload":[{"opt":"tul"}]})", 0},
        {R"({"payload":[{"opt":"tul","opn":1}]})", 0},
        {R"({"payload":[{"opt":"tul","opn":"1"}, 5]})", 0},  // not an array of objects
        {R"({"payload":{"opt":"tul","opn":"1"}})", 0},
        {R"({"e_id":7,"payload":[{"opt":"tul","opn":"1"}]})", 1},  // numeric e_id counts as absent
    };
    for (const auto& c : cases) {
        calls = 0;
        EXPECT_FALSE(compact(c.json)) << c.json;
        EXPECT_EQ(calls.load(), c.calls) << c.json;
    }
    // The last call comes from the final case, which has opn "1", and it must have passed true.
    EXPECT_TRUE(lastValue.load());

    // An event object with a payload is an event; its payload is not read.
    calls = 0;
    EXPECT_TRUE(compact(event(R"("payload":[{"opt":"tul","opn":"1"}])")));
    EXPECT_EQ(calls.load(), 0);
    INGVEvent::setTrackUserLocationHook(nullptr);
    EXPECT_FALSE(compact(R"({"payload":[{"opt":"tul","opn":"2"}]})")) << "no hook: no crash";
}
