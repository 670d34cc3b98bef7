/*
 * Checks the agency browser's list of agency codes, the cell shown for one row, and what its row
 * taps report. Each tap reports to the delegate a lowercase code together with the display name,
 * and the browser stays on screen afterwards. The expected order is by code point, so uppercase
 * letters sort before lowercase ones.
 */
#include <gtest/gtest.h>

#include "platform/ui/table_view.hpp"
#include "search/picker_cells.hpp"
#include "search/timeline_agency_browser_vc.hpp"
#include "tests/search/search_fixture.hpp"

namespace riri {
namespace {

using testing::SearchTest;

class AgencyBrowserTest : public SearchTest {};

TEST_F(AgencyBrowserTest, ListsTheAgenciesInCodePointOrderAsStored) {
    auto browser = std::make_shared<TimelineAgencyBrowserVC>();
    browser->delegate = receiver;
    window_ = showWindow(browser);
    const auto& names = browser->agencies_names;
    // The list is expected to hold exactly 41 codes; the slices below read its first three and
    // last three entries.
    ASSERT_EQ(names.size(), 41u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"AFAD", "BGS", "BMKG"}));
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"USGS", "USP", "ZAMG"}));
    // "RSPR" directly before "ReNaSS" shows code-point order: 'S' (0x53) sorts before 'e' (0x65),
    // whereas a case-insensitive sort would reverse them.
    const auto rspr = std::find(names.begin(), names.end(), "RSPR");
    EXPECT_EQ(*(rspr + 1), "ReNaSS");

    auto& table = *browser->tableView;
    // Rows of section 0 follow agencies_names one to one, so a code's index in that vector is its
    // row.
    const auto imo =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), "IMO") - names.begin());
    auto cell = std::dynamic_pointer_cast<AgencyCell>(browser->cellForRow(table, {0, imo}));
    EXPECT_EQ(cell->agency_name->text(), "IMO");
    EXPECT_EQ(cell->agency_description->text(), "Icelandic Meteorological Office (IS))");

    // Taps report in tap order, so the receiver ends with ReNaSS first and NRCan second, each code
    // being the lowercase form of the name.
    table.tapRow({0, static_cast<std::size_t>(rspr + 1 - names.begin())});
    const auto nrcan =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), "NRCan") - names.begin());
    table.tapRow({0, nrcan});
    EXPECT_EQ(receiver->agencies, (std::vector<std::pair<std::string, std::string>>{
                                      {"renass", "ReNaSS"}, {"nrcan", "NRCan"}}));
    // The browser does not close itself.
    EXPECT_EQ(window_->rootViewController(), browser);
}

}  // namespace
}  // namespace riri
