/*
 * Checks that RecordText behaves like an owned string and OptionalText like
 * std::optional<std::string>, then decodes INGVEvent lists through BackendResponse::fromList. The
 * list tests check that a record kept on its own still reads its texts after the reply is gone,
 * and that texts stored once per reply still read back as each record's own value. The last test
 * sets review names directly on one event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/backend_response.hpp"
#include "model/ingv_event.hpp"
#include "model/record_text.hpp"
#include "platform/core/json_value.hpp"

using platform::core::JsonValue;
using riri::BackendResponse;
using riri::INGVEvent;
using riri::OptionalText;
using riri::RecordText;

TEST(RecordText, OwnedTextsCopyAndMoveLikeStrings) {
    RecordText empty;
    EXPECT_EQ(empty, "");
    EXPECT_STREQ(empty.c_str(), "");

    // 300 characters, so the data() comparison below checks that the copy holds its own buffer.
    const std::string longText(300, 'p');
    RecordText original(longText);
    RecordText copy = original;
    EXPECT_EQ(copy, longText);
    EXPECT_NE(copy.data(), original.data()) << "an owned text is copied, not shared";
    RecordText moved = std::move(original);
    EXPECT_EQ(moved, longText);
    copy = "short";
    EXPECT_EQ(copy, "short");
    // After shrinking from 300 to 5 characters the buffer must still end in a nul right after the
    // last character.
    EXPECT_EQ(copy.c_str()[copy.size()], '\0');
    const RecordText& same = copy;
    copy = same;  // self-assignment keeps the text
    EXPECT_EQ(copy, "short");
    EXPECT_EQ(std::string(copy) + "!", "short!");
}

TEST(OptionalText, ReadsAsAnOptionalString) {
    struct Case {
        OptionalText text;
        bool present;
        std::string value;
    };
    const std::vector<Case> cases{
        {OptionalText(), false, "fallback"},
        {OptionalText(std::nullopt), false, "fallback"},
        {OptionalText(std::optional<std::string>()), false, "fallback"},
        {OptionalText(""), true, ""},
        {OptionalText(std::optional<std::string>("")), true, ""},
        {OptionalText(RecordText()), true, ""},
        {OptionalText("Ancona"), true, "Ancona"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.has_value(), c.present) << c.value;
        EXPECT_EQ(c.text.value_or("fallback"), c.value);
        EXPECT_EQ(c.text == std::nullopt, !c.present);
        EXPECT_EQ(c.text == c.value, c.present) << "absent never equals a text";
    }
    OptionalText text = "x";
    // reset makes the text absent, so its explicit bool conversion is false.
    text.reset();
    EXPECT_FALSE(text);
}

// The records of a list reply share one block; a record kept alone must keep its texts after
// the reply, the other records and the JSON document are gone.
TEST(INGVEventList, RecordsOutliveTheirReplyAndDocument) {
    // Declared outside the block so the record outlives the reply, its other 49 records and the
    // parsed document.
    std::shared_ptr<const INGVEvent> kept;
    {
        std::string text = "[";
        for (int i = 0; i < 50; ++i) {
            text += R"({"e_id":"id)" + std::to_string(i) +
                    R"(","agency":"ingv","p":"A place with a long name )" + std::to_string(i) +
                    R"(","lat":1,"lon":2,"ma":3,"ot_epoch":4,"rs":"0,2",)"
                    R"("link":"https://example.org/a/long/address/for/the/event/)" +
                    std::to_string(i) + R"(","related":"a,b"},)";
        }
        // Each object ends with a comma; the last one is turned into the closing bracket.
        text.back() = ']';
        auto response = BackendResponse::fromList(JsonValue::parse(text));
        ASSERT_TRUE(response && response->events);
        ASSERT_EQ(response->events->size(), 50u);
        kept = (*response->events)[37];
    }
    // "rs":"0,2" gives MANUAL and reviewed, as in the review code table, and the title joins the
    // magnitude 3 as "3.0" with the place.
    EXPECT_EQ(kept->eventID, "id37");
    EXPECT_EQ(kept->distretto, "A place with a long name 37");
    EXPECT_EQ(kept->link, "https://example.org/a/long/address/for/the/event/37");
    EXPECT_EQ(kept->agency, "ingv");
    EXPECT_EQ(kept->evaluationMode(), "MANUAL");
    EXPECT_EQ(kept->reviewStatus(), INGVEvent::ReviewStatus::reviewed);
    EXPECT_EQ(kept->relatedEvents, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(kept->title(), "3.0 - A place with a long name 37");
}

// Texts that recur across a list (agency, codes, regions) are stored once per reply; many
// distinct short values, some of which meet in the arena's table of recent texts, must each
// read back as their own record's value.
TEST(INGVEventList, RecurringTextsKeepEachRecordsValue) {
    // Two letters from i: 'A' + i % 26, then 'a' + i / 26 % 26; for example code(37) is "Lb" and
    // code(259) is "Zj".
    const auto code = [](int i) {
        return std::string{static_cast<char>('A' + i % 26), static_cast<char>('a' + i / 26 % 26)};
    };
    constexpr int kRecords = 400;
    std::string text = "[";
    for (int i = 0; i < kRecords; ++i) {
        // Agency takes 3 values, cc 150, st all 300 (7 and 300 share no factor), cnt 20
        // combinations; record 37 gets agency "Ba", cc "Lb", st "Zj", cnt "|Caxy".
        text += R"({"e_id":"id)" + std::to_string(i) + R"(","agency":")" + code(i % 3) +
                R"(","p":"place","lat":1,"lon":2,"ma":3,"ot_epoch":4,"cc":")" + code(i % 150) +
                R"(","st":")" + code(i * 7 % 300) + R"(","cnt":"|)" + code(i % 5) + "x" +
                std::string(static_cast<std::size_t>(i % 4), 'y') + R"(","mt":""},)";
    }
    text.back() = ']';
    const auto response = BackendResponse::fromList(JsonValue::parse(text));
    ASSERT_TRUE(response && response->events);
    ASSERT_EQ(response->events->size(), std::size_t{kRecords});
    for (int i = 0; i < kRecords; ++i) {
        const INGVEvent& event = *(*response->events)[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(event.agency, code(i % 3));
        EXPECT_EQ(event.geocode_cc, code(i % 150));
        EXPECT_EQ(event.state, code(i * 7 % 300));
        EXPECT_EQ(event.cnt,
                  "|" + code(i % 5) + "x" + std::string(static_cast<std::size_t>(i % 4), 'y'));
        EXPECT_EQ(event.mt, "");
    }

    // The same agency of records in a row is one stored text.
    const auto same = BackendResponse::fromList(JsonValue::parse(
        R"([{"e_id":"1","agency":"ingv","p":"x","lat":1,"lon":2,"ma":3,"ot_epoch":4},)"
        R"({"e_id":"2","agency":"ingv","p":"y","lat":1,"lon":2,"ma":3,"ot_epoch":4}])"));
    ASSERT_TRUE(same && same->events && same->events->size() == 2);
    // Comparing c_str() pointers, not contents, checks that both records read from one stored
    // text.
    EXPECT_EQ((*same->events)[0]->agency.c_str(), (*same->events)[1]->agency.c_str());
}

TEST(INGVEvent, ReviewNamesOfOtherSpellingsAreKept) {
    auto event = INGVEvent::fromDict(*JsonValue::parse(
        R"({"e_id":"1","agency":"ingv","p":"x","lat":1,"lon":2,"ma":3,"ot_epoch":4})"));
    ASSERT_TRUE(event);
    // An unknown mode spelling maps to ReviewMode::other but reads back as the exact text, and an
    // empty status stays present as "".
    event->setEvaluationMode("SEMI");
    event->setEvaluationStatus("");
    EXPECT_EQ(event->reviewMode(), INGVEvent::ReviewMode::other);
    EXPECT_EQ(event->evaluationMode(), "SEMI");
    EXPECT_EQ(event->evaluationStatus(), "");
    event->setEvaluationMode("AUTOMATIC");
    EXPECT_EQ(event->reviewMode(), INGVEvent::ReviewMode::automatic);
    // nullopt clears the status, so it reads back as absent.
    event->setEvaluationStatus(std::nullopt);
    EXPECT_FALSE(event->evaluationStatus());
}
