/*
 * Decodes TsunamiStatement from JSON and checks every key, the strict rules for coordinate texts,
 * and rejection when any required key is missing or has the wrong type. The statement helper
 * builds a valid object with raw latitude and longitude inserted, and decoded parses and decodes
 * it. The last test pins the title and subtitle built from empty texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/tsunami_statement.hpp"
#include "platform/core/json_value.hpp"

using platform::core::JsonValue;
using riri::TsunamiStatement;

namespace {

// lat and lon are inserted unquoted, so callers pass quoted texts, bare numbers or null; extra
// members, if any, follow after a comma.
std::string statement(const std::string& lat, const std::string& lon,
                      const std::string& extra = "") {
    return R"({"eval":1,"e_id":"ts1","cat":"warning","des":"Tsunami warning","source":"PTWC",)"
           R"("agency":"noaa","title":"Bulletin 1","loc":"Off the coast","epoch":1700000000.25,)"
           R"("lat":)" +
           lat + R"(,"lon":)" + lon + (extra.empty() ? "" : "," + extra) + "}";
}

std::shared_ptr<TsunamiStatement> decoded(const std::string& text) {
    // Dereferences the parse result, so every text passed here must be valid JSON.
    return TsunamiStatement::fromDict(*JsonValue::parse(text));
}

}  // namespace

TEST(TsunamiStatement, ReadsEveryKey) {
    auto s = decoded(
        statement(R"("-12.5")", R"("170.25e0")", R"("cc":"FJ","link":"https://example.org/ts1")"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->eventID, "ts1");
    EXPECT_EQ(s->category, "warning");
    EXPECT_EQ(s->desc, "Tsunami warning");
    EXPECT_EQ(s->source, "PTWC");
    EXPECT_EQ(s->agency, "noaa");
    EXPECT_EQ(s->eventTitle, "Bulletin 1");
    EXPECT_EQ(s->location, "Off the coast");
    EXPECT_EQ(s->coordinate.latitude, -12.5);
    EXPECT_EQ(s->coordinate.longitude, 170.25);
    EXPECT_EQ(s->geocode_cc, "FJ");
    EXPECT_EQ(s->link, "https://example.org/ts1");
    // The fractional part of the epoch is kept: 1700000000.25 seconds.
    EXPECT_EQ(s->timestamp.secondsSince1970, 1700000000.25);
    // The title is loc alone; the subtitle is source, one blank, then category.
    EXPECT_EQ(s->title(), "Off the coast");
    EXPECT_EQ(s->subtitle(), "PTWC warning");

    auto bare = decoded(statement(R"("1")", R"("2")"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->geocode_cc);
    EXPECT_FALSE(bare->link);
}

TEST(TsunamiStatement, CoordinateTextsMustBeWholeDecimalNumbers) {
    // Accepted: a JSON string holding a whole decimal number with optional minus, fraction or
    // exponent. Rejected: bare JSON numbers, null, empty, blanks inside or around, a plus sign, a
    // comma, hex, nan, inf, overflow such as 1e999 and trailing letters.
    const std::pair<const char*, bool> latitudes[] = {
        {R"("42.5")", true},   {R"("-0")", true},         {R"("1e2")", true},
        {R"(".5")", true},     {R"("42")", true},         {"42.5", false},
        {R"(" 42.5")", false}, {R"("42.5 ")", false},     {R"("42,5")", false},
        {R"("+42.5")", false}, {R"("")", false},          {R"("nan")", false},
        {R"("inf")", false},   {R"("-infinity")", false}, {R"("1e999")", false},
        {R"("0x1p3")", false}, {R"("42.5N")", false},     {"null", false},
        {R"("4 2")", false},
    };
    for (const auto& [lat, expected] : latitudes) {
        // Each text is tried both as latitude and as longitude, with the other coordinate a valid
        // "10".
        EXPECT_EQ(static_cast<bool>(decoded(statement(lat, R"("10")"))), expected) << lat;
        EXPECT_EQ(static_cast<bool>(decoded(statement(R"("10")", lat))), expected) << lat;
    }
}

TEST(TsunamiStatement, RequiredKeysMissingOrMistyped) {
    const std::vector<std::pair<std::string, std::string>> members{
        {"e_id", R"("ts1")"}, {"cat", R"("watch")"},  {"des", R"("d")"}, {"source", R"("s")"},
        {"agency", R"("a")"}, {"title", R"("t")"},    {"loc", R"("l")"}, {"lat", R"("1")"},
        {"lon", R"("2")"},    {"epoch", "1700000000"}};
    // An empty changedValue drops that key; otherwise its value is replaced. A key matching no
    // member, as "", yields the full valid object.
    auto objectWith = [&](const std::string& changedKey, const std::string& changedValue) {
        std::string text = "{";
        for (const auto& [key, value] : members) {
            if (key == changedKey && changedValue.empty()) {
                continue;
            }
            // The comma goes only before members after the first, since text holds just "{" until
            // then.
            text += (text.size() > 1 ? "," : "") + ("\"" + key + "\":") +
                    (key == changedKey ? changedValue : value);
        }
        return text + "}";
    };
    EXPECT_TRUE(decoded(objectWith("", "")));
    for (const auto& [key, value] : members) {
        EXPECT_FALSE(decoded(objectWith(key, ""))) << "missing " << key;
        EXPECT_FALSE(decoded(objectWith(key, "[]"))) << "mistyped " << key;
    }
    // epoch must be a JSON number and e_id a JSON string; a quoted epoch or a numeric id is
    // rejected.
    EXPECT_FALSE(decoded(objectWith("epoch", R"("1700000000")"))) << "epoch as a text";
    EXPECT_FALSE(decoded(objectWith("e_id", "5")));
}

TEST(TsunamiStatement, SubtitleJoinsWithExactlyOneBlank) {
    auto s = decoded(R"({"e_id":"x","cat":"","des":"","source":"","agency":"","title":"","loc":"",)"
                     R"("lat":"0","lon":"0","epoch":0})");
    ASSERT_TRUE(s);
    // With empty source and category the subtitle is still exactly " ": the parts are joined with
    // one blank and not trimmed.
    EXPECT_EQ(s->subtitle(), " ");
    EXPECT_EQ(s->title(), "");
}
