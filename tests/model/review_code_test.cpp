/*
 * Decodes each compact review code from the "rs" key and checks the evaluation mode, evaluation
 * status and reviewed flag it yields. The same flag is also checked through
 * INGVEvent::reviewedFlag on the bare code. Rows cover the mode digits 0, 1 and "-", the status
 * digits 0 to 4 and "-", and malformed codes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/ingv_event.hpp"
#include "platform/core/json_value.hpp"

using riri::INGVEvent;

namespace {

struct ReviewCase {
    const char* code;
    std::optional<std::string> mode;
    std::optional<std::string> status;
    // nullopt means the reviewed flag is unknown, not false.
    std::optional<bool> rev;
};

const std::optional<std::string> none;
const std::optional<bool> unknown;

// Mode 0 is MANUAL and 1 AUTOMATIC; status 0–4 is PRELIMINARY, CONFIRMED, REVIEWED, FINAL,
// REJECTED; rev is true for statuses 1–3 and false for 0 and 4; with status "-" it follows the
// mode (MANUAL true, AUTOMATIC false); codes with a bad form leave rev unknown even where some
// names are still read.
const ReviewCase kReviewCases[] = {
    {"0,0", "MANUAL", "PRELIMINARY", false},
    {"1,0", "AUTOMATIC", "PRELIMINARY", false},
    {"-,0", none, "PRELIMINARY", false},
    {"0,1", "MANUAL", "CONFIRMED", true},
    {"0,2", "MANUAL", "REVIEWED", true},
    {"0,3", "MANUAL", "FINAL", true},
    {"1,1", "AUTOMATIC", "CONFIRMED", true},
    {"1,2", "AUTOMATIC", "REVIEWED", true},
    {"1,3", "AUTOMATIC", "FINAL", true},
    {"-,1", none, "CONFIRMED", true},
    {"-,2", none, "REVIEWED", true},
    {"-,3", none, "FINAL", true},
    {"0,4", "MANUAL", "REJECTED", false},
    {"1,4", "AUTOMATIC", "REJECTED", false},
    {"-,4", none, "REJECTED", false},
    {"0,-", "MANUAL", none, true},
    {"1,-", "AUTOMATIC", none, false},
    {"-,-", none, none, unknown},
    {"2,9", none, none, unknown},
    {"0", "MANUAL", none, unknown},  // no comma: no status, no rev
    {"", none, none, unknown},
    {",", none, none, unknown},
    {"0,2,1", "MANUAL", "REVIEWED", unknown},
    {"0,22", "MANUAL", none, unknown},
    {" 0,2", none, "REVIEWED", unknown},
    {"1,5", "AUTOMATIC", none, unknown},
};

}  // namespace

TEST(ReviewCode, TablesThroughCompactForm) {
    for (const auto& c : kReviewCases) {
        const std::string json =
            std::string(R"({"e_id":"1","agency":"a","p":"x","lat":1,"lon":2,)") +
            R"("ma":3,"ot_epoch":4,"rs":")" + c.code + R"("})";
        auto event = INGVEvent::fromDict(*platform::core::JsonValue::parse(json));
        ASSERT_TRUE(event) << c.code;
        EXPECT_EQ(event->evaluationMode(), c.mode) << c.code;
        EXPECT_EQ(event->evaluationStatus(), c.status) << c.code;
        EXPECT_EQ(event->rev, c.rev) << c.code;
        EXPECT_EQ(INGVEvent::reviewedFlag(c.code), c.rev) << c.code;
    }
}

// Names come from split parts: the mode from the first part, the status from the second, whatever
// the first holds; a missing part gives no name.
TEST(ReviewCode, NamesFromParts) {
    EXPECT_EQ(INGVEvent::evaluationModeName({}), none);
    EXPECT_EQ(INGVEvent::evaluationModeName({"1"}), "AUTOMATIC");
    EXPECT_EQ(INGVEvent::evaluationStatusName({"1"}), none);
    EXPECT_EQ(INGVEvent::evaluationStatusName({"x", "4"}), "REJECTED");
}
