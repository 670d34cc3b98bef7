// Journeys of the desktop entry's quick actions: the application launched for one, or given
// one while it runs, comes up on the map or on the events of the device's country.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "lists/event_cell.hpp"
#include "maps/screens/events_map_controller.hpp"
#include "platform/core/platform_settings.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

using testing::JourneyTest;

class QuickActionJourney : public JourneyTest {
  protected:
    bool mapOnShow() const {
        return std::dynamic_pointer_cast<EventsMapController>(visibleController()) != nullptr;
    }

    /// The list's section header on show names the country (`name`), and every row on show,
    /// if any (a quiet day may have none), is of the country `code`.
    bool listFilteredTo(const std::string& code, const std::string& name) const {
        auto upper = [](std::string text) {
            for (char& c : text) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            return text;
        };
        const auto labels = onShow<platform::ui::Label>();
        const bool named = std::any_of(labels.begin(), labels.end(), [&](const auto& label) {
            return label->text() && upper(*label->text()).ends_with(" - " + upper(name));
        });
        const auto rows = onShow<EventCell>();
        return named && std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
                   return row->event && row->event->geocode_cc == code;
               });
    }

    /// An event list is on show with rows, every one of the country `code`.
    bool timelineOnShow(const std::string& code) const {
        const auto rows = onShow<EventCell>();
        return !mapOnShow() && !rows.empty() &&
               std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
                   return row->event && row->event->geocode_cc == code;
               });
    }
};

/// The journeys stand in Rome: once the application has its position, Italy.
constexpr const char* kFixedCountry = "IT";

/// Launched for a quick action, as the desktop entry's action (`--quick-action`) launches it.
template <const char* Type>
class LaunchedFor : public QuickActionJourney {
  protected:
    void SetUp() override {
        quickAction = Type;
        QuickActionJourney::SetUp();
    }
};

constexpr char kOpenMap[] = "org.orvandi.Riridodori.OpenMap";
constexpr char kOpenCountry[] = "org.orvandi.Riridodori.OpenCountryTimeline";

using LaunchedForTheMap = LaunchedFor<kOpenMap>;
using LaunchedForTheCountry = LaunchedFor<kOpenCountry>;

TEST_F(LaunchedForTheMap, ComesUpOnTheMapTab) {
    EXPECT_TRUE(mapOnShow());
    shot("launched-for-map");
    step("tab Events");
    EXPECT_FALSE(mapOnShow()) << "the tabs stay the person's";
}

TEST_F(LaunchedForTheCountry, ComesUpOnTheEventsOfTheDevicesCountry) {
    // A fresh launch has no position fix yet: the device's country is its region's.
    const auto region =
        platform::core::PlatformSettings::current().effectiveRegionCode().value_or("US");
    EXPECT_TRUE(timelineOnShow(region)) << region;
    shot("launched-for-country");
}

TEST_F(QuickActionJourney, ChosenWhileRunningTheyShowTheCountryAndTheMap) {
    ASSERT_FALSE(timelineOnShow(kFixedCountry)) << "the list starts with every country";
    step("tab Settings");
    step("quickaction OpenCountryTimeline");
    EXPECT_TRUE(timelineOnShow(kFixedCountry));
    shot("country-timeline");
    step("quickaction org.orvandi.Riridodori.OpenMap");
    EXPECT_TRUE(mapOnShow());
    step("tab Events");
    EXPECT_TRUE(timelineOnShow(kFixedCountry)) << "the list keeps the country";
}

class TabletQuickActionJourney : public QuickActionJourney {
  protected:
    void SetUp() override {
        tablet = true;
        QuickActionJourney::SetUp();
    }
};

TEST_F(TabletQuickActionJourney, TheCountryTimelineFillsTheListOverTheMap) {
    // A first run starts on the device's country; a widget's link chose another one since.
    step("link org.orvandi.Riridodori://country/JP");
    // Upright, the list floats over the map when the toolbar's toggle brings it out.
    tap("Toggle Sidebar");
    ASSERT_TRUE(listFilteredTo("JP", "Japan"));

    step("quickaction OpenCountryTimeline");
    EXPECT_TRUE(listFilteredTo(kFixedCountry, "Italy"));
    shot("tablet-country-timeline");
}

}  // namespace
}  // namespace riri
