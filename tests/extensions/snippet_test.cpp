/*
 * Tests the quendor_ui snippet. SnippetEvents selects recent events above a magnitude threshold,
 * counts table rows, computes heights and names data sources. IntentViewController shows the
 * stored CountryDataFile only after a success response for the same territory. SiriEventCell fills
 * its labels, colour bars and VoiceOver text from an event. The helpers build events in the
 * backend's nested JSON form relative to the manual clock, so every age is exact.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ctime>

#include "extensions/country_data/country_data_file.hpp"
#include "extensions/quendor_ui/intent_view_controller.hpp"
#include "extensions/quendor_ui/siri_event_cell.hpp"
#include "extensions/quendor_ui/snippet_events.hpp"
#include "model/backend_response.hpp"
#include "model/intents/recent_events_in_nation_query.hpp"
#include "model/intents/recent_events_in_nation_query_response.hpp"
#include "model/intents/recent_events_near_city_intent.hpp"
#include "platform/core/json_value.hpp"
#include "platform/graphics/color.hpp"
#include "tests/extensions/extension_fixture.hpp"

namespace riri {
namespace {

using Code = RecentEventsInNationQueryResponseCode;
using platform::core::Date;
using testing::ExtensionTest;

/// The origin time of the nested form, in UTC.
std::string originText(double seconds) {
    // Truncates to whole seconds and formats in UTC, with fixed .000 and +0000 suffixes.
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // gmtime_r fills the caller's parts in UTC, rather than the shared static buffer that gmtime
    // uses.
    gmtime_r(&whole, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000+0000", &parts);
    return text;
}

/// An event in the backend's nested form, as the territory reply carries it.
nlohmann::json nestedEvent(const std::string& id, double magnitude, double secondsAgo, double now,
                           const std::string& agency = "ingv") {
    // The place text is "Place " followed by the id, which a cell shows upper-cased, as in "PLACE
    // E0".
    return {{"_id", id},
            {"agency", agency},
            {"intensity", {{"ma", magnitude}, {"mt", "ML"}}},
            {"ot", originText(now - secondsAgo)},
            {"location", {{"p", "Place " + id}, {"coordinates", {13.0, 42.0}}, {"depth", 10.0}}}};
}

/// Events of these magnitudes from the agency "ingv", or from `agencies` where it names one.
std::vector<std::shared_ptr<const INGVEvent>> eventsFrom(
    const std::vector<float>& magnitudes, double now,
    const std::vector<std::string>& agencies = {}) {
    nlohmann::json list = nlohmann::json::array();
    // The first event is 60 seconds old and each later one 600 seconds older, so the list runs
    // newest first with ids e0, e1 and so on.
    double age = 60;
    for (float magnitude : magnitudes) {
        const std::size_t at = list.size();
        // agencies overrides the agency only for the first agencies.size() events; the rest use
        // ingv.
        list.push_back(nestedEvent("e" + std::to_string(at), static_cast<double>(magnitude), age,
                                   now, at < agencies.size() ? agencies[at] : "ingv"));
        age += 600;
    }
    // Parses through BackendResponse::fromJson like a real reply. If no events come out, the
    // result is an empty vector, which the callers' size checks catch.
    auto response = BackendResponse::fromJson(platform::core::JsonValue::parse(
        nlohmann::json{{"error", {{"code", 0}}}, {"result", list}}.dump()));
    return response && response->events ? *response->events
                                        : std::vector<std::shared_ptr<const INGVEvent>>{};
}

/// An event of this magnitude from the agency "ingv", a record of its own that a test may
/// change before anything shares it.
std::shared_ptr<INGVEvent> ownEvent(float magnitude, double now) {
    // Returns a mutable event, unlike eventsFrom's shared const ones, so a test can set rev,
    // onWater or geocode before giving it to a cell.
    return INGVEvent::fromJson(*platform::core::JsonValue::parse(
        nestedEvent("e0", static_cast<double>(magnitude), 60, now).dump()));
}

/// A subview that the cell owns (a test failure, not a crash, when it is gone).
template <class T>
T& live(const std::weak_ptr<T>& view) {
    auto strong = view.lock();
    if (!strong) {
        throw std::runtime_error("the cell lost a subview");
    }
    return *strong;  // the cell keeps it alive
}

std::string colorName(const std::weak_ptr<platform::ui::View>& view) {
    auto color = live(view).backgroundColor();
    // No background colour reads as "none", and a colour without a name reads as "?".
    return color ? color->name().value_or("?") : "none";
}

class SnippetTest : public ExtensionTest {
  protected:
    double now() const { return clock_->now().secondsSince1970; }
};

TEST_F(SnippetTest, EventsInTheWindowAboveTheThresholdNewestFirst) {
    // Twelve magnitudes from 6.1 down to 2.5, newest first, so the newest event is the largest.
    const std::vector<float> twelve{6.1f, 5.0f, 4.8f, 4.5f, 4.4f, 4.2f,
                                    4.0f, 3.9f, 3.5f, 3.1f, 2.9f, 2.5f};
    auto events = eventsFrom(twelve, now());
    ASSERT_EQ(events.size(), 12u);
    struct Case {
        const char* name;
        std::size_t maxRows;
        std::size_t selected;
        std::size_t rows;
        double height;
    };
    // With 10 rows, the 2.5 event is dropped, leaving 11 events, all at 2.9 or above, in 11 rows.
    // With 13 rows, all 12 events are kept in 13 rows. Each height equals 50 per row plus 40 for
    // one of them: 10×50+40=540 and 12×50+40=640.
    const std::vector<Case> cases{
        {"phone", 10, 11, 11, 540},
        {"tablet", 13, 12, 13, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = SnippetEvents::select(events, clock_->now(), c.maxRows);
        EXPECT_EQ(shown.size(), c.selected);
        for (const auto& event : shown) {
            // The 2.9 floor applies only to the 10-row case; the 13-row case keeps everything down
            // to 2.5.
            EXPECT_GE(event->magnitude, c.maxRows == 10 ? 2.9f : 0.0f);
        }
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_GE(shown[i - 1]->timestamp.secondsSince1970,
                      shown[i]->timestamp.secondsSince1970);
        }
        const auto rows = SnippetEvents::rowCount(shown, c.maxRows);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(SnippetEvents::height(rows), c.height);
    }
}

TEST_F(SnippetTest, WindowRowsAndHeights) {
    auto mixed = eventsFrom({3.0f}, now());
    auto old = eventsFrom({5.0f}, now() - 129600);  // 36 hours and a minute old: left out
    auto future = eventsFrom({4.0f}, now() + 3600);
    EXPECT_EQ(SnippetEvents::select(old, clock_->now(), 10).size(), 0u);
    // An event an hour in the future is still selected, while below a negative magnitude is not.
    EXPECT_EQ(SnippetEvents::select(future, clock_->now(), 10).size(), 1u);
    auto negative = eventsFrom({-0.5f}, now());
    EXPECT_EQ(SnippetEvents::select(negative, clock_->now(), 10).size(), 0u);

    const std::vector<std::tuple<std::optional<std::size_t>, std::size_t, double>> rows{
        {std::nullopt, 0, 0}, {0, 0, 0}, {1, 2, 90}, {10, 11, 540}, {12, 11, 540}};
    for (const auto& [count, expectedRows, height] : rows) {
        std::optional<std::vector<std::shared_ptr<const INGVEvent>>> list;
        if (count) {
            list = std::vector<std::shared_ptr<const INGVEvent>>(*count, mixed.front());
        }
        EXPECT_EQ(SnippetEvents::rowCount(list, 10), expectedRows);
        // Height is checked only for nonzero row counts here; height(0) is checked on its own
        // below.
        EXPECT_EQ(expectedRows == 0 ? 0.0 : SnippetEvents::height(expectedRows), height);
    }
    EXPECT_EQ(SnippetEvents::height(0), 0.0);
}

TEST_F(SnippetTest, DatasourcesNameEachAgencyOnce) {
    const auto events = eventsFrom({3.0f, 3.1f, 3.0f}, now(), {"emsc", "ingv", "ingv"});
    const auto text = SnippetEvents::datasources(events);
    // Each agency appears once, in upper case, in an order the test leaves open.
    EXPECT_TRUE(text == "EMSC, INGV" || text == "INGV, EMSC") << text;
}

class SnippetViewTest : public SnippetTest {
  protected:
    void SetUp() override {
        SnippetTest::SetUp();
        // Every snippet test reads and writes the same countrydata.json in its fresh container.
        file_ = containerFile(CountryDataFile::kFileName);
    }
    void store(const std::string& territory, const std::vector<nlohmann::json>& events) {
        // The envelope has the shape of a territory reply, with resultsCount matching the list
        // length.
        nlohmann::json envelope{{"error", {{"code", 0}, {"message", ""}}},
                                {"result", events},
                                {"resultsCount", events.size()}};
        ASSERT_TRUE(CountryDataFile::write(file_, envelope.dump(), territory));
    }
    struct Answer {
        bool success = false;
        std::size_t parameters = 0;
        platform::intents::HostedViewSize size;
    };
    Answer configure(IntentViewController& controller, const std::string& territory,
                     std::optional<Code> code) {
        auto intent = std::make_shared<RecentEventsInNationQuery>();
        intent->setTerritoryCode(territory);
        intent->setCountryLocalizedName("Italy");
        // The interaction starts without a response; only a given code attaches one, with no
        // localized name.
        platform::intents::Interaction interaction{intent, nullptr};
        if (code) {
            interaction.intentResponse =
                std::make_shared<RecentEventsInNationQueryResponse>(*code, std::nullopt);
        }
        Answer answer;
        int calls = 0;
        // The completion reports success, the number of parameters shown and a size; configure
        // requires exactly one call before it returns.
        controller.configureViewForParameters({"RecentEventsInNationQuery.territoryCode"},
                                              interaction,
                                              platform::intents::InteractiveBehavior::none, {},
                                              [&](bool success, auto parameters, auto size) {
                                                  ++calls;
                                                  answer = {success, parameters.size(), size};
                                              });
        EXPECT_EQ(calls, 1);
        return answer;
    }
    std::string file_;
};

TEST_F(SnippetViewTest, ShowsTheFileOnlyAfterSuccessForTheSameTerritory) {
    store("IT", {nestedEvent("a", 3.5, 60, now())});
    auto controller = std::make_shared<IntentViewController>();
    EXPECT_EQ(controller->maxEventRows, 10u);

    // successNoEvents and failure both decline with a zero size, even though a file tagged IT
    // exists.
    for (auto code : {Code::successNoEvents, Code::failure}) {
        auto answer = configure(*controller, "IT", code);
        EXPECT_FALSE(answer.success);
        EXPECT_EQ(answer.size, (platform::intents::HostedViewSize{0, 0}));
    }
    EXPECT_FALSE(configure(*controller, "IT", std::nullopt).success);
    // A success for FR still declines, because the stored file is tagged IT.
    EXPECT_FALSE(configure(*controller, "FR", Code::success).success);
    // Another intent's answer is not this snippet's to show.
    platform::intents::Interaction city{std::make_shared<RecentEventsNearCityIntent>(), nullptr};
    bool cityShown = true;
    controller->configureViewForParameters({}, city, platform::intents::InteractiveBehavior::none,
                                           {},
                                           [&](bool success, auto, auto) { cityShown = success; });
    EXPECT_FALSE(cityShown);

    auto shown = configure(*controller, "IT", Code::success);
    EXPECT_TRUE(shown.success);
    EXPECT_EQ(shown.parameters, 1u);
    // One event gives two rows, the event and a credits row, which is why the credits are read at
    // row 1. The height 90 matches SnippetEvents::height(2).
    EXPECT_EQ(shown.size, (platform::intents::HostedViewSize{320, 90}));
    auto table = controller->eventListTable.lock();
    ASSERT_TRUE(table);
    auto credits = table->cellForRow({0, 1});
    ASSERT_TRUE(credits);
    EXPECT_EQ(credits->textLabel()->text(), "Source: INGV");
}

TEST_F(SnippetViewTest, FilesItCannotUseShowNothing) {
    auto controller = std::make_shared<IntentViewController>();
    EXPECT_FALSE(configure(*controller, "IT", Code::success).success);  // no file yet
    ASSERT_TRUE(CountryDataFile::write(file_, "not json at all", "IT"));
    // Text that is not JSON, and then a top-level array, both decline, and events stays unset.
    EXPECT_FALSE(configure(*controller, "IT", Code::success).success);
    ASSERT_TRUE(CountryDataFile::write(file_, "[1,2,3]", "IT"));
    EXPECT_FALSE(configure(*controller, "IT", Code::success).success);
    EXPECT_FALSE(controller->events);

    // The envelope is readable, but its only event is 200000 seconds old, past the 129600-second
    // cutoff. It still succeeds, with an empty list and zero height.
    store("IT", {nestedEvent("old", 4.0, 200000, now())});
    auto answer = configure(*controller, "IT", Code::success);
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(answer.size.height, 0.0);
    ASSERT_TRUE(controller->events);
    EXPECT_TRUE(controller->events->empty());
}

TEST_F(SnippetViewTest, TabletsListThirteenRows) {
    auto settings = platform::core::PlatformSettings::current();
    settings.idiom = platform::core::DeviceIdiom::tablet;
    platform::core::PlatformSettings::set(settings);
    // The tablet idiom raises maxEventRows from 10 to 13.
    EXPECT_EQ(IntentViewController().maxEventRows, 13u);
}

TEST_F(SnippetViewTest, CellsShowTheEvent) {
    SiriEventCell cell(platform::ui::TableViewCellStyle::defaultStyle,
                       SiriEventCell::kReuseIdentifier);
    auto event = ownEvent(4.25f, now());
    // With rev false and onWater true, the two side bars take the unreviewed and sea colours; the
    // geocode fills the locality label.
    event->rev = false;
    event->onWater = true;
    event->geocode = "Norcia";
    cell.setEvent(event);
    EXPECT_EQ(live(cell.distretto).text(), "PLACE E0");
    EXPECT_EQ(live(cell.locality).text(), "Norcia");
    EXPECT_EQ(live(cell.magnitude).text(), "4.2");
    EXPECT_EQ(colorName(cell.leftColoredBar), "unrevLateralBadge");
    EXPECT_EQ(colorName(cell.leftColoredBar2), "seaLateralBadge");
    EXPECT_EQ(live(cell.timeago).text().value_or("").substr(0, 1), "(");

    // An event 400 days old shows its year in bold in place of a relative time. Here the sea
    // colour moves to the first bar, the second bar is clear, and with no geocode the locality is
    // empty.
    auto old = ownEvent(3.0f, now() - 400 * 86400.0);
    old->onWater = true;
    cell.setEvent(old);
    EXPECT_EQ(live(cell.timestamp).text(), "2024");
    EXPECT_EQ(live(cell.timestamp).font().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(colorName(cell.leftColoredBar), "seaLateralBadge");
    EXPECT_EQ(colorName(cell.leftColoredBar2), "clear");
    EXPECT_EQ(live(cell.locality).text(), "");
}

TEST_F(SnippetViewTest, VoiceOverSpeaksPlacesInTheAgencysLanguage) {
    platform::ui::Accessibility::setVoiceOverRunning(true);
    SiriEventCell cell(platform::ui::TableViewCellStyle::defaultStyle,
                       SiriEventCell::kReuseIdentifier);
    auto event = ownEvent(3.0f, now());
    event->distretto = "Norcia (PG), 5 km NW";
    event->geocode = "N Roma (RM)";
    cell.setEvent(event);
    // For an event from the default agency, the place texts get an Italian accessibility language.
    // Their spoken forms expand the compass abbreviation and drop the bracketed province.
    EXPECT_EQ(live(cell.distretto).accessibilityLanguage(), "it");
    EXPECT_EQ(live(cell.distretto).accessibilityLabel(), "5 km ad nordovest di Norcia");
    EXPECT_EQ(live(cell.locality).accessibilityLabel(), "a nord di Roma");

    auto other = ownEvent(3.0f, now());
    other->agency = "inpres";
    // The agency inpres switches the language to Spanish and leaves no rewritten label, and the
    // locality gets no language.
    cell.setEvent(other);
    EXPECT_EQ(live(cell.distretto).accessibilityLanguage(), "es");
    EXPECT_FALSE(live(cell.distretto).accessibilityLabel());
    EXPECT_FALSE(live(cell.locality).accessibilityLanguage());
}

}  // namespace
}  // namespace riri
