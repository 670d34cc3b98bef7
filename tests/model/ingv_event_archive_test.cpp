/*
 * Checks how INGVEvent is written to and read back from a keyed archive. Events are built in
 * memory by minimalEvent or fullEvent, optionally edited, encoded with archivedData and decoded
 * with fromArchivedData. expectSameFields then compares every field, optionals included, so a
 * present value that comes back absent fails. Other tests encode by hand with KeyedArchiver and
 * inspect the kind of each key through KeyedUnarchiver. Others start from decodeEdited's four
 * required keys and overwrite some, to see which archives decoding refuses and which mistyped
 * optional keys it drops.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ingv_event.hpp"
#include "platform/core/keyed_archive.hpp"
#include "tests/model/pinned_environment.hpp"

using platform::core::ArchiveKind;
using platform::core::Date;
using platform::core::KeyedArchiver;
using platform::core::KeyedUnarchiver;
using riri::INGVEvent;
using riri::testing::PinnedEnvironment;

namespace {

struct TestEvent : INGVEvent {};

// Sets only the fields that are not optionals, so every optional stays absent. fullEvent starts
// from this event and fills them all.
std::shared_ptr<INGVEvent> minimalEvent() {
    auto event = std::make_shared<TestEvent>();
    event->eventID = "38212881";
    event->agency = "ingv";
    event->distretto = "Costa Marchigiana";
    event->timestamp = Date{1709647629.25};
    event->magnitude = 2.3f;
    event->coordinate = {43.61, 13.52};
    return event;
}

std::shared_ptr<INGVEvent> fullEvent() {
    auto event = minimalEvent();
    event->mt = "ML";
    event->relatedEvents = std::vector<std::string>{"usp000abcd", "20240305_0000123"};
    event->geocode = "Ancona, Marche";
    event->geocode_cc = "IT";
    event->state = "Marche";
    event->cnt = "|Europa";
    event->link = "https://example.org/event/38212881";
    event->launchMap = "quake";
    event->depth = 8.7;
    event->pop100 = 512000;
    event->onWater = true;
    event->setEvaluationMode("MANUAL");
    event->setEvaluationStatus("REVIEWED");
    event->rev = true;
    event->derr = 2;
    event->herr = 1;
    event->phc = 57;
    event->stc = 41;
    event->merr = 0.1f;
    event->fe = "Central Italy";
    return event;
}

// Optionals are compared as a whole, so absent against a present zero or a present empty text is a
// mismatch. ma_low, ma_high and tweetId are left out here and checked separately by callers.
void expectSameFields(const INGVEvent& a, const INGVEvent& b) {
    EXPECT_EQ(a.eventID, b.eventID);
    EXPECT_EQ(a.agency, b.agency);
    EXPECT_EQ(a.distretto, b.distretto);
    EXPECT_EQ(a.timestamp, b.timestamp);
    EXPECT_EQ(a.magnitude, b.magnitude);
    EXPECT_EQ(a.coordinate, b.coordinate);
    EXPECT_EQ(a.mt, b.mt);
    EXPECT_EQ(a.relatedEvents, b.relatedEvents);
    EXPECT_EQ(a.geocode, b.geocode);
    EXPECT_EQ(a.geocode_cc, b.geocode_cc);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.cnt, b.cnt);
    EXPECT_EQ(a.link, b.link);
    EXPECT_EQ(a.launchMap, b.launchMap);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.pop100, b.pop100);
    EXPECT_EQ(a.onWater, b.onWater);
    EXPECT_EQ(a.evaluationMode(), b.evaluationMode());
    EXPECT_EQ(a.evaluationStatus(), b.evaluationStatus());
    EXPECT_EQ(a.rev, b.rev);
    EXPECT_EQ(a.derr, b.derr);
    EXPECT_EQ(a.herr, b.herr);
    EXPECT_EQ(a.phc, b.phc);
    EXPECT_EQ(a.stc, b.stc);
    EXPECT_EQ(a.merr, b.merr);
    EXPECT_EQ(a.fe, b.fe);
}

std::shared_ptr<INGVEvent> roundTrip(const INGVEvent& event) {
    return INGVEvent::fromArchivedData(event.archivedData());
}

/// An archive with the four required keys, changed by `edit`.
std::shared_ptr<INGVEvent> decodeEdited(const std::function<void(KeyedArchiver&)>& edit) {
    KeyedArchiver coder(INGVEvent::archiveClassName);
    coder.encodeString("eventID", "1");
    coder.encodeString("agency", "emsc");
    coder.encodeString("distretto", "Greece");
    coder.encodeDate("ot", Date{1'700'000'000});
    // edit runs after the required keys are written, so the refused cases below depend on a second
    // encode of the same key replacing the first.
    edit(coder);
    return INGVEvent::fromArchivedData(coder.finish());
}

}  // namespace

TEST(INGVEventArchive, EveryFieldRoundTripsPresentOrAbsent) {
    // Round trips run under it_IT and Europe/Rome, unlike the en_GB and UTC of the next test.
    // Every field must come back the same under these settings.
    PinnedEnvironment pinned("it_IT", "Europe/Rome", Date{1709650000});
    using Edit = std::function<void(INGVEvent&)>;
    struct Case {
        const char* name;
        std::shared_ptr<INGVEvent> (*make)();
        Edit edit;
    };
    const Case cases[] = {
        {"every optional absent", minimalEvent, [](INGVEvent&) {}},
        {"every optional present", fullEvent, [](INGVEvent&) {}},
        {"present zeros and false stay present", fullEvent,
         [](INGVEvent& e) {
             // Every optional is set present with zero or false, and the required numbers too, so
             // decoding must keep presence separate from value.
             e.depth = 0.0;
             e.pop100 = 0;
             e.onWater = false;
             e.rev = false;
             e.derr = 0;
             e.herr = 0;
             e.phc = 0;
             e.stc = 0;
             e.merr = 0.0f;
             e.magnitude = 0.0f;
             e.coordinate = {0, 0};
         }},
        {"empty texts stay empty texts", fullEvent,
         [](INGVEvent& e) {
             // Empty texts must come back as present empty texts, not as absent ones.
             e.geocode = "";
             e.link = "";
             e.fe = "";
             e.setEvaluationMode("");
             e.mt = "";
         }},
        {"one empty related identifier", minimalEvent,
         [](INGVEvent& e) { e.relatedEvents = std::vector<std::string>{""}; }},
        {"no related identifier", minimalEvent,
         [](INGVEvent& e) { e.relatedEvents = std::vector<std::string>{}; }},
        {"identifier holding a comma", minimalEvent,
         [](INGVEvent& e) {
             // The comma inside the first identifier must survive the round trip. The two cases
             // above, one empty identifier and an empty list, must also stay distinct from each
             // other and from absent.
             e.relatedEvents = std::vector<std::string>{"a,b", "c"};
         }},
        {"exact numbers and other scripts", fullEvent,
         [](INGVEvent& e) {
             // These values catch lossy storage: a float that is not exactly 0.7 in binary, a
             // third as a double, coordinates with many digits and a negative fractional timestamp
             // before 1970. They also include non-Latin text with quotes and angle brackets, and
             // both extremes of a 64-bit integer.
             e.magnitude = 0.7f;
             e.merr = 0.123456789f;
             e.depth = 1.0 / 3.0;
             e.coordinate = {-33.456789012345, 179.999999999};
             e.timestamp = Date{-86400.001};
             e.distretto = "Ṡicilia — 東京 \"q\" <x>";
             e.pop100 = INT64_MIN;
             e.stc = INT64_MAX;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto event = c.make();
        c.edit(*event);
        auto back = roundTrip(*event);
        ASSERT_TRUE(back);
        expectSameFields(*event, *back);
        // The next test shows these keys are not written even when set, so they come back absent
        // here.
        EXPECT_FALSE(back->ma_low);
        EXPECT_FALSE(back->ma_high);
        EXPECT_FALSE(back->tweetId);
    }
}

TEST(INGVEventArchive, WritesTheKeysByKind) {
    // With en_GB and UTC, the timestamp 1709647629.25 is 14:07:09 on 5 March 2024. The pinned now,
    // 1709650000, is 2370.75 s later, about 39.5 minutes, which is shown as "39 min.ago".
    PinnedEnvironment pinned("en_GB", "UTC", Date{1709650000});
    auto event = minimalEvent();
    event->tweetId = "123";
    event->ma_low = 2.0f;
    KeyedArchiver coder(INGVEvent::archiveClassName);
    event->encodeWithCoder(coder);
    const auto archive = KeyedUnarchiver::fromBytes(coder.finish());
    ASSERT_TRUE(archive);

    // Scalar kinds are fixed per key: magnitude as a 32-bit float, latitude as a double and the
    // origin time as a date.
    EXPECT_EQ(archive->kindOf("ma"), ArchiveKind::float32);
    EXPECT_EQ(archive->kindOf("lat"), ArchiveKind::float64);
    EXPECT_EQ(archive->kindOf("ot"), ArchiveKind::date);
    // An absent mt is written as an empty text. title and subtitle are derived texts written
    // alongside the fields.
    EXPECT_EQ(archive->decodeString("mt"), "");
    EXPECT_EQ(archive->decodeString("title"), "2.3 - Costa Marchigiana");
    EXPECT_EQ(archive->decodeString("subtitle"), "5 Mar 2024, 14:07 (39 min.ago)");
    // Absent optional texts and the related list are written as explicit nulls. The absent
    // numbers, flags and other optionals in the next loop are not written at all.
    for (const char* key : {"relatedEvents", "geocode", "cc", "st", "cnt", "link", "launchmap"}) {
        EXPECT_TRUE(archive->isNull(key)) << key;
    }
    for (const char* key :
         {"depth", "pop100", "onWater", "evaluationMode", "evaluationStatus", "rev", "derr", "herr",
          "phc", "stc", "merr", "fe", "tweetId", "ma_low", "ma_high"}) {
        EXPECT_FALSE(archive->containsValue(key)) << key;
    }

    auto full = fullEvent();
    KeyedArchiver fullCoder(INGVEvent::archiveClassName);
    full->encodeWithCoder(fullCoder);
    const auto fullArchive = KeyedUnarchiver::fromBytes(fullCoder.finish());
    ASSERT_TRUE(fullArchive);
    // Related identifiers are written as one comma-separated text.
    EXPECT_EQ(fullArchive->decodeString("relatedEvents"), "usp000abcd,20240305_0000123");
    EXPECT_EQ(fullArchive->kindOf("pop100"), ArchiveKind::integer);
    EXPECT_EQ(fullArchive->kindOf("merr"), ArchiveKind::float32);
    EXPECT_EQ(fullArchive->kindOf("rev"), ArchiveKind::flag);
    EXPECT_EQ(fullArchive->kindOf("depth"), ArchiveKind::float64);
}

TEST(INGVEventArchive, RequiredKeysMustHaveTheirKind) {
    using Edit = std::function<void(KeyedArchiver&)>;
    // Each edit gives one required key a value of the wrong kind. eventID, agency and distretto
    // must be texts and ot must be a date; any other kind makes the whole decode fail.
    const std::pair<const char*, Edit> refused[] = {
        {"eventID null", [](KeyedArchiver& c) { c.encodeNull("eventID"); }},
        {"eventID a number", [](KeyedArchiver& c) { c.encodeInteger("eventID", 1); }},
        {"agency a flag", [](KeyedArchiver& c) { c.encodeBool("agency", true); }},
        {"distretto null", [](KeyedArchiver& c) { c.encodeNull("distretto"); }},
        {"ot a double", [](KeyedArchiver& c) { c.encodeDouble("ot", 1.0); }},
        {"ot a text", [](KeyedArchiver& c) { c.encodeString("ot", "2024-03-05"); }},
    };
    for (const auto& [name, edit] : refused) {
        EXPECT_FALSE(decodeEdited(edit)) << name;
    }
    // The base archive without edits decodes, which shows that each refusal above comes from its
    // edit alone.
    EXPECT_TRUE(decodeEdited([](KeyedArchiver&) {}));

    // Not an archive of this class, or not an archive at all.
    KeyedArchiver other("TsunamiStatement");
    other.encodeString("eventID", "1");
    // The class name given to KeyedArchiver must match archiveClassName, even when the keys look
    // right.
    EXPECT_FALSE(INGVEvent::fromArchivedData(other.finish()));
    EXPECT_FALSE(INGVEvent::fromArchivedData({'n', 'o', 'p', 'e'}));
    // Both arbitrary bytes and an empty buffer yield no event.
    EXPECT_FALSE(INGVEvent::fromArchivedData({}));
}

TEST(INGVEventArchive, OptionalKeysOfAnotherKindCountAsMissing) {
    // An optional key of the wrong kind is treated as missing, unlike a required key, so the
    // decode still succeeds.
    auto event = decodeEdited([](KeyedArchiver& c) {
        c.encodeDouble("ma", 4.5);      // a double where a 32-bit float belongs
        c.encodeString("lat", "45.0");  // a text where a double belongs
        c.encodeInteger("mt", 3);
        c.encodeInteger("relatedEvents", 7);
        c.encodeInteger("depth", 10);  // an integer where a double belongs
        c.encodeDouble("pop100", 1.5);
        c.encodeInteger("rev", 1);  // an integer where a flag belongs
        c.encodeString("onWater", "true");
        c.encodeDouble("merr", 0.1);
        c.encodeBool("fe", true);
        c.encodeNull("evaluationMode");
    });
    ASSERT_TRUE(event);
    // Fields that are not optionals fall back to zero or an empty text, and optionals stay absent.
    EXPECT_EQ(event->magnitude, 0.0f);
    EXPECT_EQ(event->coordinate.latitude, 0.0);
    EXPECT_EQ(event->mt, "");
    EXPECT_FALSE(event->relatedEvents);
    EXPECT_FALSE(event->depth);
    EXPECT_FALSE(event->pop100);
    EXPECT_FALSE(event->rev) << "absent: a reviewed event is not turned into an unreviewed one";
    EXPECT_FALSE(event->onWater);
    EXPECT_FALSE(event->merr);
    EXPECT_FALSE(event->fe);
    EXPECT_FALSE(event->evaluationMode());

    // An empty text for relatedEvents is not missing: it splits into a list holding one empty
    // identifier.
    auto related = decodeEdited([](KeyedArchiver& c) { c.encodeString("relatedEvents", ""); });
    ASSERT_TRUE(related);
    EXPECT_EQ(related->relatedEvents, std::vector<std::string>{""});
}
