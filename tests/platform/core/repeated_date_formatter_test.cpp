// The repeated formatter writes what a plain formatter writes, byte for byte, whatever it
// reuses: many dates across time changes, zones with odd offsets, other digits and calendars,
// and patterns whose fields it cannot reuse.
#include "platform/core/repeated_date_formatter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::core::Date;
using platform::core::DateFormatContext;
using platform::core::DateFormatStyle;
using platform::core::DateFormatter;
using platform::core::RepeatedDateFormatter;

/// Dates a little over two hours apart through two years (both time changes of each year,
/// every hour and most minutes), then instants either side of a change, fractions of a second,
/// and years far out.
std::vector<Date> sampleDates() {
    std::vector<Date> dates;
    for (double t = 1'700'000'000; t < 1'763'000'000; t += 7919.3) {
        dates.push_back(Date{t});
    }
    for (double t : {1'711'846'799.0, 1'711'846'800.0, 1'711'846'800.999, 1'729'990'799.5,
                     1'729'990'800.0, 1'729'994'400.0, -1.5, 0.0, -86'400.0 * 365 * 400,
                     -86'400.0 * 365 * 500, 253'402'300'799.0, 253'402'300'800.0}) {
        dates.push_back(Date{t});
    }
    return dates;
}

TEST(RepeatedDateFormatter, WritesWhatAPlainFormatterWrites) {
    struct Case {
        DateFormatContext context;
        const char* pattern;  // empty: medium date and short time styles
    };
    const Case cases[] = {
        {{"en_GB", "", "Europe/Rome"}, ""},
        {{"en_US", "", "America/New_York"}, ""},
        {{"en_GB", "", "Europe/Rome"}, "zzz"},
        {{"en_US", "", "America/New_York"}, "zzz"},
        {{"it_IT", "", "Australia/Lord_Howe"}, "EEEE d MMMM y h:mm:ss a zzzz"},
        {{"ja_JP", "", "Asia/Kolkata"}, ""},
        {{"ar_EG", "", "Africa/Cairo"}, ""},                  // Arabic digits
        {{"th_TH", "", "Asia/Bangkok"}, ""},                  // the Buddhist calendar
        {{"en_US", "japanese", "Asia/Tokyo"}, ""},            // eras
        {{"en_US", "", "UTC"}, "yyyy-MM-dd'T'HH:mm:ss.SSS"},  // fractions are not reused
        {{"en_US", "", "Europe/Dublin"}, "'week' w, B, v"},
        {{"en_US", "", "No/Such_Zone"}, "MMM d HH:mm zzzz"},
    };
    const std::vector<Date> dates = sampleDates();
    for (const Case& c : cases) {
        const bool styled = std::string(c.pattern).empty();
        const DateFormatter plain = styled ? DateFormatter(DateFormatStyle::mediumStyle,
                                                           DateFormatStyle::shortStyle, c.context)
                                           : DateFormatter(c.pattern, c.context);
        RepeatedDateFormatter repeated =
            styled ? RepeatedDateFormatter(DateFormatStyle::mediumStyle,
                                           DateFormatStyle::shortStyle, c.context)
                   : RepeatedDateFormatter(c.pattern, c.context);
        int mismatches = 0;
        for (Date date : dates) {
            const std::string expected = plain.format(date);
            const std::string written = repeated.format(date);
            if (written != expected && ++mismatches <= 3) {
                ADD_FAILURE() << c.context.localeIdentifier << " " << c.context.timeZoneIdentifier
                              << " '" << c.pattern << "' at " << date.secondsSince1970 << ": "
                              << written << " instead of " << expected;
            }
        }
        if (styled && c.context.localeIdentifier == "en_GB") {
            EXPECT_LT(repeated.formattedByIcu(), dates.size() / 10) << "fields are reused";
        }
        // Backwards as well: dates in no particular order.
        for (auto date = dates.rbegin(); date != dates.rend(); date += 7) {
            EXPECT_EQ(repeated.format(*date), plain.format(*date)) << c.context.localeIdentifier;
            if (dates.rend() - date <= 7) {
                break;
            }
        }
    }
}

TEST(RepeatedDateFormatter, AppendsToWhatIsThere) {
    RepeatedDateFormatter repeated("HH:mm", {"en_GB", "", "Europe/Rome"});
    std::string out = "at ";
    repeated.appendFormatted(out, Date{1'709'647'629});
    repeated.appendFormatted(out, Date{1'709'647'629});
    EXPECT_EQ(out, "at 15:0715:07");
}

}  // namespace
