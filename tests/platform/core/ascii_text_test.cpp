/*
 * Checks the ASCII text helpers against tables of cases. Case changes and case-blind comparison
 * touch only the letters A-Z and a-z. Trimming removes only the given blank characters from both
 * ends. Splitting keeps empty parts, so joining the parts with the same separator rebuilds the
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ascii_text.hpp"

namespace platform::core {
namespace {

TEST(AsciiText, CaseChangesOnlyAsciiLetters) {
    struct Case {
        std::string_view text;
        std::string_view lower;
        std::string_view upper;
    };
    // Each row gives a text with its expected lower and upper forms; the rows with bytes outside
    // ASCII show that such bytes are neither mapped nor dropped.
    const Case cases[] = {
        {"", "", ""},
        {"HTTPS", "https", "HTTPS"},
        {"Content-Type: 1", "content-type: 1", "CONTENT-TYPE: 1"},
        {"@[`{", "@[`{", "@[`{"},  // the neighbours of A-Z and a-z stay
        // UTF-8 bytes pass unchanged, whatever the locale would do with them.
        {"\xc3\x84gypten \xc3\xa4", "\xc3\x84gypten \xc3\xa4", "\xc3\x84GYPTEN \xc3\xa4"},
        {"ist\xc4\xb0", "ist\xc4\xb0", "IST\xc4\xb0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asciiLowercased(c.text), c.lower) << c.text;
        EXPECT_EQ(asciiUppercased(c.text), c.upper) << c.text;
    }
    EXPECT_TRUE(equalsIgnoringAsciiCase("Content-Length", "content-LENGTH"));
    EXPECT_TRUE(equalsIgnoringAsciiCase("", ""));
    EXPECT_FALSE(equalsIgnoringAsciiCase("Content-Length", "Content-Lengt"));
    // '@' is 0x40 and '`' is 0x60, so they differ only in the bit that separates 'A' from 'a'; a
    // comparison that merely ignored that bit would wrongly match them.
    EXPECT_FALSE(equalsIgnoringAsciiCase("@", "`"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xc3\x84", "\xc3\xa4"));
}

TEST(AsciiText, TrimmingTakesOnlyTheGivenBlanksAtEitherEnd) {
    struct Case {
        std::string_view text;
        std::string_view blanks;
        std::string_view trimmed;
    };
    // The default blanks are only space and tab, while kAsciiSpaces also takes CR, LF, vertical
    // tab and form feed, as the rows show.
    const Case cases[] = {
        {"", " \t", ""},
        {" \t ", " \t", ""},
        {"\t a b \t", " \t", "a b"},
        {"a\r\n", " \t", "a\r\n"},  // by default only spaces and tabs
        {"\r\n a \n", kAsciiSpaces, "a"},
        {"\v\fa\v", kAsciiSpaces, "a"},
        {"\xc2\xa0"
         "a",
         kAsciiSpaces,
         "\xc2\xa0"
         "a"},  // a no-break space is not ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
    }
    EXPECT_EQ(trimmed("  x "), "x");
}

TEST(AsciiText, SplitKeepsEmptyPartsAndJoinUndoesIt) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> parts;
    };
    const Case cases[] = {
        {"", {""}},        {"a", {"a"}},      {"a,b", {"a", "b"}},
        {"a,", {"a", ""}}, {",a", {"", "a"}}, {"a,,b", {"a", "", "b"}},
        {",", {"", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitText(c.text, ','), c.parts) << '"' << c.text << '"';
        // The expected parts are copied into owned strings for joinedText, and joining them with
        // the same comma must give back the original text.
        const std::vector<std::string> owned(c.parts.begin(), c.parts.end());
        EXPECT_EQ(joinedText(owned, ","), c.text);
    }
    EXPECT_EQ(joinedText({}, ","), "");
    EXPECT_EQ(joinedText({"a", "b"}, ", "), "a, b");
}

}  // namespace
}  // namespace platform::core
