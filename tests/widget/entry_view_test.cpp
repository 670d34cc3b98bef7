/*
 * Checks what QuakesWidgetEntryView derives from a QuakesSetEntry: the summary sentence in several
 * locales, the strongest event and its day word, badge colours, row time and place text, the
 * layout body() picks, the widget link and the messages. Each test builds its entry through
 * entryWith. That helper fixes the date to kNow, the country to IT, a total of 12 and a 329 by 345
 * display size, so only the events and the error vary. Layouts are compared by laying them out and
 * dumping the placed tree in dark style, so two views match when their dumps are equal JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/text_format.hpp"
#include "platform/widgetkit/view_layout.hpp"
#include "platform/widgetkit/view_rendering.hpp"
#include "tests/widget/widget_fixture.hpp"
#include "widget/quakes_widget_entry_view.hpp"

namespace riri {
namespace {

using platform::widgetkit::View;
using platform::widgetkit::WidgetFamily;

/// A language and the medium widget's sentence in it.
struct SentenceCase {
    // locale and region go to setLocale and language is passed as the only preferred language.
    // sentence is the exact expected text, including the narrow no-break space U+202F that the
    // English and Greek times carry before the day period.
    const char* locale;
    const char* region;
    const char* language;
    const char* sentence;
};

class EntryViewTest : public testing::WidgetTest {
  protected:
    // Events and error are moved in, and a missing error leaves the entry without one. The total
    // of 12 is the number the sentence counts unless a test clears it; the events shown are then
    // counted instead.
    QuakesSetEntry entryWith(std::optional<WidgetEvents> events,
                             std::optional<ServiceError> error = std::nullopt) {
        QuakesSetEntry entry;
        entry.date = platform::core::Date{kNow};
        entry.events = std::move(events);
        entry.error = std::move(error);
        entry.countryCode = "IT";
        entry.total = 12;
        entry.displaySize = {329, 345};
        return entry;
    }
    // Three events in feed order: weak (M2.1), rome (M4.2, geocode Roma) and tie (M4.2, with the
    // smallest age). rome and tie share the greatest magnitude, so the result shows whether the
    // strongest is picked by list order or by time.
    WidgetEvents italianDay() {
        auto strongest = feedEvent("rome", 3600, 4.2);
        strongest["geocode"] = "Roma";
        strongest["p"] = "Central Italy";
        return {event(feedEvent("weak", 600, 2.1)), event(strongest),
                event(feedEvent("tie", 60, 4.2))};
    }
    // Lays the view out at 329 by 345 and dumps it in dark style, so two views are compared as
    // data rather than as pictures.
    static nlohmann::json dump(const View& view) {
        return platform::widgetkit::dumpPlacedView(platform::widgetkit::layOut(view, {329, 345}),
                                                   platform::graphics::UserInterfaceStyle::dark);
    }
};

TEST_F(EntryViewTest, TheSentenceFollowsTheLanguagesWordOrder) {
    const SentenceCase cases[] = {
        {"en_US", "US", "en-US",
         "12 earthquakes in Italy in the last 24 hours. The strongest, M4.2 ML, hit Roma today "
         "at 2:06\u202fPM."},
        {"it_IT", "IT", "it-IT",
         "Italia: 12 terremoti nelle ultime 24 ore. Il più forte, M4.2 ML, oggi alle 14:06, ha "
         "colpito Roma."},
        {"el_GR", "GR", "el-GR",
         "12 σεισμοί σε Ιταλία τις τελευταίες 24 ώρες. Ο ισχυρότερος, M4.2 ML, έπληξε Roma "
         "σήμερα στις 2:06\u202fμ.μ.."},
        {"zh_CN", "CN", "zh-Hans-CN",
         "意大利过去24小时内发生12次地震。最强为M4.2 ML，发生于 Roma，今天14:06。"},
        {"zh_TW", "TW", "zh-Hant-TW",
         "義大利過去24小時內發生12次地震。最強的於今天下午2:06發生，規模M4.2 ML，位於Roma。"},
        {"ko_KR", "KR", "ko-KR",
         "지난 24시간 동안 이탈리아에서 지진 12회. 가장 강한 지진은 M4.2 ML, 발생 위치: Roma, 오늘 "
         "오후 2:06."},
        {"tr_TR", "TR", "tr-TR",
         "İtalya: son 24 saatte 12 deprem. En güçlüsü M4.2 ML, Roma'nın yakınında bugün saat "
         "14:06."},
        {"de_DE", "DE", "de-DE",
         "Italien: 12 Erdbeben in 24 Stunden. Das stärkste, M4.2 ML, traf Roma um 14:06 heute."},
        {"hu_HU", "HU", "hu",
         "12 földrengés (Olaszország) az elmúlt 24 órában. A legerősebb, M4.2 ML, Roma területén "
         "ma 14:06-kor."},
        // Five characters have no script: the default key, and no Chinese table.
        {"zh_HK", "HK", "zh-HK",
         "12 earthquakes in 意大利 in the last 24 hours. The strongest, M4.2 ML, hit Roma today at "
         "下午2:06."},
    };
    // The locale is set before each view is built, so every case reads its own language. The
    // language tag is streamed on failure to name the failing case.
    for (const auto& c : cases) {
        setLocale(c.locale, c.region, {c.language});
        const QuakesWidgetEntryView view(entryWith(italianDay()), WidgetFamily::systemMedium);
        EXPECT_EQ(view.summarySentence(), c.sentence) << c.language;
    }
}

TEST_F(EntryViewTest, TheStrongestIsTheFirstOfTheGreatestAndAnEmptyPlaceNameIsAbsent) {
    const QuakesWidgetEntryView view(entryWith(italianDay()), WidgetFamily::systemMedium);
    // rome comes before tie in the list and both are M4.2, so the first of the greatest wins even
    // though tie is newer.
    EXPECT_EQ(std::string(view.strongestEvent()->eventID), "rome");
    EXPECT_EQ(view.magnitudeText(), "4.2");
    EXPECT_EQ(view.dayLabel(), "TODAY");

    // 86000 seconds is 400 short of a day, so the event is still kept but falls on the day before.
    // rome, 3600 seconds old, reads 2:06 PM, which puts now near 3:06 PM; 86000 seconds earlier is
    // about 6 min 40 s past that hour on the previous day, hence 3:13 PM yesterday.
    auto unnamed = feedEvent("sea", 86000, 3.3);
    // An empty geocode counts as no place name, so the sentence takes the region from p and words
    // it "was near" rather than "hit".
    unnamed["geocode"] = "";
    unnamed["p"] = "Tyrrhenian Sea";
    auto entry = entryWith(WidgetEvents{event(unnamed)});
    entry.total = std::nullopt;
    const QuakesWidgetEntryView yesterday(entry, WidgetFamily::systemMedium);
    EXPECT_EQ(yesterday.dayWord(), "yesterday");
    // Without the feed's count the events shown are counted.
    EXPECT_EQ(yesterday.summarySentence(),
              "1 earthquakes in Italy in the last 24 hours. The strongest, M3.3 ML, was near "
              "Tyrrhenian Sea yesterday at 3:13\u202fPM.");
}

TEST_F(EntryViewTest, AnEventWithoutAMagnitudeTypeLeavesNoSpaceBeforeTheComma) {
    // English, a translation with numbered arguments, and one with the magnitude late.
    const SentenceCase cases[] = {
        {"en_US", "US", "en-US",
         "1 earthquakes in Italy in the last 24 hours. The strongest, M4.3, hit San Bernardino "
         "today at 2:06\u202fPM."},
        {"ko_KR", "KR", "ko-KR",
         "지난 24시간 동안 이탈리아에서 지진 1회. 가장 강한 지진은 M4.3, 발생 위치: San "
         "Bernardino, 오늘 오후 2:06."},
        {"zh_TW", "TW", "zh-Hant-TW",
         "義大利過去24小時內發生1次地震。最強的於今天下午2:06發生，規模M4.3，位於San Bernardino。"},
    };
    // Both an erased mt key and an empty one must give the same text, so each locale is checked
    // twice against one expected sentence.
    for (const bool typeAbsent : {true, false}) {
        auto untyped = feedEvent("sb", 3600, 4.3);
        untyped["geocode"] = "San Bernardino";
        if (typeAbsent) {
            untyped.erase("mt");
        } else {
            untyped["mt"] = "";
        }
        auto entry = entryWith(WidgetEvents{event(untyped)});
        // Clearing the total makes the sentence count the single event, hence 1.
        entry.total = std::nullopt;
        for (const auto& c : cases) {
            setLocale(c.locale, c.region, {c.language});
            const QuakesWidgetEntryView view(entry, WidgetFamily::systemMedium);
            EXPECT_EQ(view.summarySentence(), c.sentence) << c.language << typeAbsent;
        }
    }
}

TEST_F(EntryViewTest, AFormatThatDoesNotTakeTheArgumentsIsNeverFilledWrongly) {
    using platform::core::formatTextStrictly;
    // Plain specifiers take the arguments in order, and positional ones such as %2$@ take them by
    // index, so the second call prints the string first.
    EXPECT_EQ(formatTextStrictly("%@: %d", {"Italia", 3}), "Italia: 3");
    EXPECT_EQ(formatTextStrictly("%2$@ %1$d", {3, "Italia"}), "Italia 3");
    // formatTextStrictly yields no text when a specifier's kind differs from its argument, when
    // the arguments run short, or when the format has %n.
    EXPECT_FALSE(formatTextStrictly("%d: %@", {"Italia", 3}));  // kinds swapped
    EXPECT_FALSE(formatTextStrictly("%@ %@ %@", {"a", "b"}));   // one short
    EXPECT_FALSE(formatTextStrictly("%n%@", {"a"}));            // never passed on
}

TEST_F(EntryViewTest, BadgesAreColouredByBand) {
    // Bands: below 3 grey, from 3 up to 4 purple, from 4 up to 5 orange, from 5 up to 6.5 a fixed
    // red of 211/255, and 6.5 and above the system red. Each lower bound is inclusive, as the 3.0,
    // 4.0, 5.0 and 6.5 cases show.
    const auto grey = platform::graphics::Color(32.0 / 255, 32.0 / 255, 32.0 / 255, 1);
    const auto strongRed = platform::graphics::Color(211.0 / 255, 0, 0, 1);
    const std::pair<float, platform::graphics::Color> cases[] = {
        {2.9f, grey},
        {3.0f, platform::graphics::Color::systemPurple()},
        {3.9f, platform::graphics::Color::systemPurple()},
        {4.0f, platform::graphics::Color::systemOrange()},
        {4.9f, platform::graphics::Color::systemOrange()},
        {5.0f, strongRed},
        {6.4f, strongRed},
        {6.5f, platform::graphics::Color::systemRed()},
        {7.2f, platform::graphics::Color::systemRed()},
        {std::numeric_limits<float>::quiet_NaN(), platform::graphics::Color::systemRed()},
    };
    // Colours are compared resolved, so system colours become concrete values first. NaN fails
    // every ordered comparison, and the test expects it in the top band.
    for (const auto& [magnitude, colour] : cases) {
        EXPECT_EQ(QuakesWidgetEntryView::magnitudeColor(magnitude).resolved(), colour.resolved())
            << magnitude;
    }
    // With %.1f a whole magnitude keeps its decimal: 4 prints as 4.0.
    EXPECT_EQ(platform::core::formatText(" %.1f ", {4.0f}), " 4.0 ");
}

TEST_F(EntryViewTest, RowsShowAPaddedTimeAndThePlaceBeforeItsComma) {
    auto evening = feedEvent("e", 0, 3);
    evening["ot_epoch"] = 1749937260;  // 21:41 UTC
    const auto late = event(evening);
    // The hour is padded to two digits even in 12-hour form, with a narrow no-break space before
    // the lowercase pm. The Italian locale gives 24-hour form, 21:41.
    EXPECT_EQ(QuakesWidgetEntryView::rowTimeText(*late), "09:41\u202fpm");
    setLocale("it_IT", "IT", {"it-IT"});
    EXPECT_EQ(QuakesWidgetEntryView::rowTimeText(*late), "21:41");

    struct Case {
        std::optional<std::string> geocode;
        std::string region;
        std::string shown;
    };
    // The place is the geocode up to its first comma; with no geocode, the region p is cut the
    // same way. An empty geocode shows as empty, without the fallback the summary sentence uses.
    const Case cases[] = {{"Roma, Italy", "x", "Roma"},
                                  {"Roma", "x", "Roma"},
                                  {std::nullopt, "Ionian Sea, Greece", "Ionian Sea"},
                                  {"", "Ionian Sea", ""}};
    for (const auto& c : cases) {
        auto dict = feedEvent("p", 0, 3);
        // The geocode is erased first so that only the cases that set one carry one.
        dict.erase("geocode");
        if (c.geocode) {
            dict["geocode"] = *c.geocode;
        }
        dict["p"] = c.region;
        EXPECT_EQ(QuakesWidgetEntryView::rowPlaceText(*event(dict)), c.shown);
    }
}

TEST_F(EntryViewTest, TheErrorComesBeforeTheListInEveryFamily) {
    // Each case names the member layout that body() must equal. An error wins over events in both
    // families, and either an empty list or no list at all, without an error, gives the empty
    // view.
    const WidgetEvents none;
    struct Case {
        WidgetFamily family;
        std::optional<WidgetEvents> events;
        bool error;
        // A pointer to a const member function returning a View, later called as (view.*layout)().
        View (QuakesWidgetEntryView::*layout)() const;
    };
    const Case cases[] = {
        {WidgetFamily::systemMedium, italianDay(), true, &QuakesWidgetEntryView::mediumErrorView},
        {WidgetFamily::systemMedium, italianDay(), false, &QuakesWidgetEntryView::mediumView},
        {WidgetFamily::systemMedium, none, false, &QuakesWidgetEntryView::mediumEmptyView},
        {WidgetFamily::systemMedium, std::nullopt, false, &QuakesWidgetEntryView::mediumEmptyView},
        {WidgetFamily::systemLarge, italianDay(), true, &QuakesWidgetEntryView::largeErrorView},
        {WidgetFamily::systemLarge, italianDay(), false, &QuakesWidgetEntryView::largeView},
        {WidgetFamily::systemLarge, none, false, &QuakesWidgetEntryView::largeEmptyView},
        {WidgetFamily::systemLarge, std::nullopt, true, &QuakesWidgetEntryView::largeErrorView},
    };
    for (const auto& c : cases) {
        const QuakesWidgetEntryView view(
            entryWith(c.events, c.error ? std::optional<ServiceError>(WebServiceError::status(500))
                                        : std::nullopt),
            c.family);
        // 99 is streamed for a missing list so it can't be mistaken for an empty one.
        EXPECT_EQ(dump(view.body()), dump((view.*c.layout)()))
            << platform::widgetkit::widgetFamilyName(c.family) << " events "
            << (c.events ? c.events->size() : 99) << " error " << c.error;
    }
}

TEST_F(EntryViewTest, LinksOpenTheStrongestEventOrTheCountry) {
    // The medium body links to the strongest event, rome; the large body links to the entry's
    // country.
    const auto medium = platform::widgetkit::widgetURLOf(platform::widgetkit::layOut(
        QuakesWidgetEntryView(entryWith(italianDay()), WidgetFamily::systemMedium).body(),
        {329, 155}));
    EXPECT_EQ(medium, "org.orvandi.Riridodori://event/rome");
    const auto large = platform::widgetkit::widgetURLOf(platform::widgetkit::layOut(
        QuakesWidgetEntryView(entryWith(italianDay()), WidgetFamily::systemLarge).body(),
        {329, 345}));
    EXPECT_EQ(large, "org.orvandi.Riridodori://country/IT");
    // With no events, neither family's layout carries a link.
    for (const auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
        const auto empty = platform::widgetkit::widgetURLOf(platform::widgetkit::layOut(
            QuakesWidgetEntryView(entryWith(WidgetEvents{}), family).body(), {329, 345}));
        EXPECT_FALSE(empty);
    }
    // eventLink gives nothing for an identifier that contains spaces.
    EXPECT_FALSE(eventLink("an id with spaces"));
}

TEST_F(EntryViewTest, TheNoEventsMessageNamesTheCountry) {
    auto entry = entryWith(WidgetEvents{});
    // Known codes are named in the display language; an unknown code such as XY appears as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"US", "No major seismic event in the United States over the past 24 hours"},
        {"IT", "No major seismic event in Italy over the past 24 hours"},
        {"XY", "No major seismic event in XY over the past 24 hours"},
    };
    for (const auto& [code, message] : cases) {
        // One entry is reused, with only its country changed per case.
        entry.countryCode = code;
        EXPECT_EQ(QuakesWidgetEntryView(entry, WidgetFamily::systemLarge).noEventsMessage(),
                  message);
    }
    const QuakesWidgetEntryView failed(entryWith(std::nullopt, WebServiceError::status(404)),
                                       WidgetFamily::systemMedium);
    // rfind from position 0 tests only that the message starts with the prefix; what follows is
    // left free.
    EXPECT_EQ(failed.errorMessage().rfind("An error occurred (", 0), 0u) << failed.errorMessage();
}

}  // namespace
}  // namespace riri
