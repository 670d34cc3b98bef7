/*
 * Checks how BackendResponse turns backend JSON into its fields. fromJson reads an object envelope
 * with error, result and resultsCount parts. fromList reads a bare array whose first element
 * decides the kind of list. fromData parses text and hands an array or an object to one of those
 * two, and fromListText reads list text directly. Small helpers build the inputs: a nested-form
 * event, a compact-form event and a tsunami record. Each case asserts which optional fields end up
 * set and which stay empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/backend_response.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/platform_settings.hpp"

using platform::core::JsonValue;
using riri::BackendResponse;

namespace {

// Parses the text and passes the optional parse result straight on, so malformed text reaches
// fromJson as nullopt.
std::optional<BackendResponse> envelope(const std::string& text) {
    return BackendResponse::fromJson(JsonValue::parse(text));
}

// Same as envelope, but for the bare-array reading.
std::optional<BackendResponse> list(const std::string& text) {
    return BackendResponse::fromList(JsonValue::parse(text));
}

// A nested-form event with a % where nested() puts the _id. Every other field is fixed, so two
// events built from it differ only by id.
const char* kNested =
    R"({"_id":"%","agency":"emsc","intensity":{"ma":4},"location":{"p":"x","coordinates":[1,2]},)"
    R"("ot":"2024-03-05"})";

// Replaces only the first %, which is the one inside the _id value. The id is inserted as is, so
// it must not contain a quote.
std::string nested(const std::string& id) {
    std::string text = kNested;
    text.replace(text.find('%'), 1, id);
    return text;
}

// A compact-form event keyed by e_id, with flat lat, lon, ma and ot_epoch fields. This is the
// record shape the list tests use.
std::string compactEvent(const std::string& id) {
    return R"({"e_id":")" + id +
           R"(","agency":"ingv","p":"x","lat":1,"lon":2,"ma":3,"ot_epoch":4})";
}

// A tsunami record. It carries eval, which the first-element cases below pair with ma as the keys
// that pick the list kind; its lat and lon are strings.
const char* kTsunami =
    R"({"eval":1,"e_id":"t1","cat":"watch","des":"d","source":"s","agency":"a","title":"t",)"
    R"("loc":"l","lat":"1","lon":"2","epoch":3})";

}  // namespace

// An error object sets error and, for a non-zero code, error_msg; with no result, the whole
// envelope is kept in genericJsonData. Only an integer code is read: a string, fractional, null or
// wrongly shaped error leaves error at 0 and no message.
TEST(BackendResponseEnvelope, ErrorPart) {
    auto r = envelope(R"({"error":{"code":-5,"message":"no data"}})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, -5);
    EXPECT_EQ(r->error_msg, "no data");
    ASSERT_TRUE(r->genericJsonData);
    EXPECT_EQ(r->genericJsonData->toJsonString(), R"({"error":{"code":-5,"message":"no data"}})");
    EXPECT_FALSE(r->events);
    EXPECT_FALSE(r->event);

    // With code 0 the result is still decoded. An empty array yields a present but empty events
    // list, so genericJsonData stays unset.
    r = envelope(R"({"error":{"code":0,"message":"x"},"result":[]})");
    EXPECT_EQ(r->error, 0);
    EXPECT_FALSE(r->error_msg) << "a message beside code 0 is not read";
    ASSERT_TRUE(r->events);
    EXPECT_TRUE(r->events->empty());
    EXPECT_FALSE(r->genericJsonData);

    for (const char* odd : {R"({"error":{"code":"3","message":"m"}})", R"({"error":{"code":3.5}})",
                            R"({"error":[3]})", R"({"error":3})", R"({"error":{"code":null}})"}) {
        r = envelope(odd);
        ASSERT_TRUE(r) << odd;
        EXPECT_EQ(r->error, 0) << odd;
        EXPECT_FALSE(r->error_msg) << odd;
    }
    // A valid code keeps its value while a numeric message is dropped, since only a string message
    // is read.
    r = envelope(R"({"error":{"code":7,"message":5}})");
    EXPECT_EQ(r->error, 7);
    EXPECT_FALSE(r->error_msg);
}

// The middle element has no _id and is dropped, and the other two keep their order. resultsCount
// is copied as given (3), not counted from the 2 decoded events.
TEST(BackendResponseEnvelope, ResultShapes) {
    auto r = envelope(
        R"({"result":[)" + nested("a") + "," +
        R"({"agency":"emsc","intensity":{"ma":4},"location":{"p":"x","coordinates":[1,2]},"ot":"2024-03-05"})" +
        "," + nested("c") + R"(],"resultsCount":3})");
    ASSERT_TRUE(r && r->events);
    ASSERT_EQ(r->events->size(), 2u);
    EXPECT_EQ((*r->events)[0]->eventID, "a");
    EXPECT_EQ((*r->events)[1]->eventID, "c");
    EXPECT_EQ(r->resultsCount, 3);
    EXPECT_FALSE(r->genericJsonData);

    // An object result becomes the single event and leaves the events list unset.
    r = envelope(R"({"result":)" + nested("single") + "}");
    ASSERT_TRUE(r && r->event);
    EXPECT_EQ(r->event->eventID, "single");
    EXPECT_FALSE(r->events);

    // An object that fails to decode yields no event. Unlike the fallbacks below, it is not kept
    // as generic data either.
    r = envelope(R"({"result":{"_id":"broken"}})");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->event);
    EXPECT_FALSE(r->events);
    EXPECT_FALSE(r->genericJsonData) << "an object result is never kept whole";

    // Each of these falls back to keeping the whole envelope: an array holding a non-object, a
    // non-container result, a missing result, or an empty object. Each is reserialized exactly as
    // the input text.
    for (const char* kept :
         {R"({"result":[{"_id":"x"},5]})", R"({"result":"text"})", R"({"data":{"a":1}})", "{}"}) {
        r = envelope(kept);
        ASSERT_TRUE(r) << kept;
        EXPECT_FALSE(r->events) << kept;
        EXPECT_FALSE(r->event) << kept;
        ASSERT_TRUE(r->genericJsonData) << kept;
        EXPECT_EQ(r->genericJsonData->toJsonString(), kept);
    }
}

// resultsCount is read only from an integer: "12" and 12.0 leave it unset, while -1 is kept. A
// null parse, or a top level that is not an object, gives no response at all.
TEST(BackendResponseEnvelope, CountAndNonObjects) {
    EXPECT_FALSE(envelope(R"({"resultsCount":"12"})")->resultsCount);
    EXPECT_FALSE(envelope(R"({"resultsCount":12.0})")->resultsCount);
    EXPECT_EQ(envelope(R"({"resultsCount":-1})")->resultsCount, -1);
    EXPECT_FALSE(BackendResponse::fromJson(std::nullopt));
    EXPECT_FALSE(envelope("[]"));
    EXPECT_FALSE(envelope("5"));
    auto r = envelope("{}");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->tsunamis);
    EXPECT_FALSE(r->genericRawResponse);
}

// Each case gives the expected event count, tsunami count and resultsCount for a bare array. The
// first element decides the kind: a total-only element gives neither list but still a count, and a
// provisional p_id record counts as an event. An element with only unknown keys yields no list.
TEST(BackendResponseList, KindFromTheFirstElement) {
    struct Case {
        const char* name;
        std::string json;
        std::optional<std::size_t> events;
        std::optional<std::size_t> tsunamis;
        std::optional<std::int64_t> count;
    };
    const std::string provisional =
        R"({"p_id":"p","agency":"a","p":"x","ma_low":1,"ma_high":2,"ot_epoch":3})";
    // Worked counts: a total of 2.9 reads as 2 and true reads as 1, while 1e30 and "7" leave the
    // count unset. A string total read first also hides the later total of 8. A text element among
    // objects discards the list and its total alike.
    const Case cases[] = {
        {"count first", R"([{"total":7},)" + compactEvent("a") + "]", std::nullopt, std::nullopt,
         7},
        {"event then count", "[" + compactEvent("a") + R"(,{"total":7}])", 1u, std::nullopt, 7},
        {"provisional first", "[" + provisional + "," + compactEvent("b") + "]", 2u, std::nullopt,
         std::nullopt},
        {"malformed and directive elements dropped",
         "[" + compactEvent("a") + R"(,{"e_id":"z"},{"payload":[]},)" + compactEvent("b") + "]", 2u,
         std::nullopt, std::nullopt},
        {"tsunami list", std::string("[") + kTsunami + "," + kTsunami + R"(,{"total":2.9}])",
         std::nullopt, 2u, 2},
        {"first has both ma and eval",
         std::string(R"([{"ma":1,"eval":1},)") + kTsunami + "," + compactEvent("a") + "]", 1u, 1u,
         std::nullopt},
        {"neither kind", R"([{"x":1},)" + compactEvent("a") + "]", std::nullopt, std::nullopt,
         std::nullopt},
        {"text among objects", "[" + compactEvent("a") + R"(,"x",{"total":3}])", std::nullopt,
         std::nullopt, std::nullopt},
        {"empty", "[]", std::nullopt, std::nullopt, std::nullopt},
        {"first total is not a number", "[" + compactEvent("a") + R"(,{"total":"7"},{"total":8}])",
         1u, std::nullopt, std::nullopt},
        {"total beyond 64 bits", "[" + compactEvent("a") + R"(,{"total":1e30}])", 1u, std::nullopt,
         std::nullopt},
        {"total as a boolean", "[" + compactEvent("a") + R"(,{"total":true}])", 1u, std::nullopt,
         1},
    };
    // A bare array carries no error or envelope. So every case also expects error 0 and no single
    // event, message or generic data.
    for (const auto& c : cases) {
        auto r = list(c.json);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->events ? std::optional(r->events->size()) : std::nullopt, c.events) << c.name;
        EXPECT_EQ(r->tsunamis ? std::optional(r->tsunamis->size()) : std::nullopt, c.tsunamis)
            << c.name;
        EXPECT_EQ(r->resultsCount, c.count) << c.name;
        EXPECT_EQ(r->error, 0) << c.name;
        EXPECT_FALSE(r->event) << c.name;
        EXPECT_FALSE(r->error_msg) << c.name;
        EXPECT_FALSE(r->genericJsonData) << c.name;
    }
    // A failed parse, or an object at the top level, gives no list response.
    EXPECT_FALSE(BackendResponse::fromList(std::nullopt));
    EXPECT_FALSE(list("{}"));
}

// Elements keep their array positions, so the first and last ids come back as 1 and 3.
TEST(BackendResponseList, KeepsArrayOrder) {
    auto r =
        list("[" + compactEvent("1") + "," + compactEvent("2") + "," + compactEvent("3") + "]");
    ASSERT_TRUE(r && r->events);
    ASSERT_EQ(r->events->size(), 3u);
    EXPECT_EQ((*r->events)[0]->eventID, "1");
    EXPECT_EQ((*r->events)[2]->eventID, "3");
}

TEST(BackendResponseList, DirectivesApplyOnlyToAWellFormedList) {
    // The payload element is a directive, not a record. Each of its two tul options calls the
    // static track-user-location hook with true, and the element is not counted among the events.
    // The hook is cleared at the end so later tests start without it.
    int calls = 0;
    riri::INGVEvent::setTrackUserLocationHook([&](bool value) {
        EXPECT_TRUE(value);
        ++calls;
    });
    const std::string directive =
        R"({"payload":[{"opt":"tul","opn":"1"},{"opt":"tul","opn":"2"}]})";
    auto r = list("[" + compactEvent("a") + "," + directive + "," + compactEvent("b") + "]");
    ASSERT_TRUE(r && r->events);
    EXPECT_EQ(r->events->size(), 2u);
    EXPECT_EQ(calls, 2);

    // The list is decoded as it is walked; a malformed element further on drops the records
    // and the directives met before it alike.
    calls = 0;
    r = list("[" + compactEvent("a") + "," + directive + R"(,7])");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->events);
    EXPECT_EQ(calls, 0);
    riri::INGVEvent::setTrackUserLocationHook(nullptr);
}

// fromData picks the list reading for an array and the envelope reading for an object. Empty,
// truncated, scalar and trailing-content text all give nothing.
TEST(BackendResponseData, ChoosesTheFormFromTheTopLevel) {
    auto r = BackendResponse::fromData("[" + compactEvent("a") + R"(,{"total":1}])");
    ASSERT_TRUE(r && r->events);
    EXPECT_EQ(r->events->size(), 1u);
    EXPECT_EQ(r->resultsCount, 1);

    r = BackendResponse::fromData(R"({"error":{"code":2,"message":"m"}})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, 2);

    EXPECT_FALSE(BackendResponse::fromData(""));
    EXPECT_FALSE(BackendResponse::fromData("[1,"));
    EXPECT_FALSE(BackendResponse::fromData("\"text\""));
    EXPECT_FALSE(BackendResponse::fromData("{} {}"));
}

// A long list's text is read in parts; the reply is the one of the whole list.
TEST(BackendResponseList, LongTextReadsAsTheWholeList) {
    // 6000 compact events plus a total make the text larger than 256 << 10 bytes (262144). The
    // assertion below checks that size before the part-wise reading is compared with the whole
    // parse.
    std::string text = "[";
    for (int i = 0; i < 6000; ++i) {
        text += compactEvent("e" + std::to_string(i)) + ",";
    }
    text += R"({"total":6000}])";
    ASSERT_GT(text.size(), std::size_t{256} << 10) << "long enough to be read in parts";
    const auto whole = list(text);
    // A copy taken before fromListText lets the test show the input is unchanged afterwards.
    const std::string read = text;
    const auto parts = BackendResponse::fromListText(text);
    EXPECT_EQ(text, read) << "the text is read in place and left as it was";
    ASSERT_TRUE(whole && parts && parts->events);
    ASSERT_EQ(parts->events->size(), 6000u);
    EXPECT_EQ(parts->events->size(), whole->events->size());
    EXPECT_EQ(parts->events->front()->eventID, "e0");
    EXPECT_EQ(parts->events->back()->eventID, "e5999");
    EXPECT_EQ(parts->resultsCount, 6000);

    // Malformed at the end, after parts that read well: nothing, as for the whole text.
    text.back() = ',';
    // The closing ] has become a comma, so adding ] leaves a trailing comma and adding { leaves an
    // unclosed object. Both must fail even though every earlier part reads well.
    for (const char* ending : {"]", "{"}) {
        std::string malformed = text + ending;
        EXPECT_FALSE(BackendResponse::fromListText(malformed));
    }
}
