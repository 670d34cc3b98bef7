#include "app/kml_export.hpp"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "model/backend_response.hpp"
#include "model/date_texts.hpp"
#include "model/location_texts.hpp"
#include "model/units.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "tests/app/app_test_environment.hpp"
#include "tools/catalogue/catalogue_converter.hpp"

namespace riri {
namespace {

namespace core = platform::core;
using Events = std::vector<std::shared_ptr<const INGVEvent>>;

std::shared_ptr<INGVEvent> makeEvent(const std::string& place, float magnitude, core::Date time) {
    auto json = core::JsonValue::parse(
        R"({"e_id":"1","agency":"ingv","p":"x","lat":43.71,"lon":13.42,"ma":1,"ot_epoch":0})");
    auto event = INGVEvent::fromDict(*json);
    event->distretto = place;
    event->magnitude = magnitude;
    event->timestamp = time;
    return event;
}

class KMLExportTest : public testing::AppTest {
  protected:
    core::Date now() const { return core::now(); }
};

TEST_F(KMLExportTest, NoEventsNoDocument) {
    EXPECT_EQ(kmlForEvents({}), std::nullopt);
    EXPECT_EQ(kmlForEvents(Events{nullptr}), std::nullopt);
}

TEST_F(KMLExportTest, StyleByAgeAndMagnitude) {
    struct Case {
        double age;
        float magnitude;
        const char* style;
    };
    for (const Case& c :
         {Case{-60, 2.9f, "red"}, Case{-86400, 2.9f, "red"}, Case{-86401, 2.9f, "orange"},
          Case{-60, 3.0f, "red3"}, Case{-60, 4.0f, "red4"}, Case{-60, 3.99f, "red3"},
          Case{-60, 5.0f, "red5"}, Case{-90000, 7.1f, "orange5"}, Case{-90000, 4.5f, "orange4"},
          Case{3600, 3.1f, "red3"}}) {
        EXPECT_EQ(kmlStyleId(c.age, c.magnitude), c.style) << c.age << " " << c.magnitude;
    }
    // Through the document: an event exactly one day old is still red.
    auto event = makeEvent("Somewhere", 2.9f, now().addingSeconds(-86400));
    EXPECT_NE(kmlForEvents({event})->find("<styleUrl>#red</styleUrl>"), std::string::npos);
    event->timestamp = now().addingSeconds(-86401);
    EXPECT_NE(kmlForEvents({event})->find("<styleUrl>#orange</styleUrl>"), std::string::npos);
}

TEST_F(KMLExportTest, DegreesMinutesSecondsKeepTheSignAndCarry) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c :
         {Case{45.5, "45°30'00\""}, Case{-0.5, "-0°30'00\""}, Case{12.99999, "13°00'00\""},
          Case{-73.9857, "-73°59'09\""}, Case{0, "0°00'00\""}}) {
        EXPECT_EQ(formatDegreesMinutesSeconds(c.value), c.text) << c.value;
    }
}

TEST_F(KMLExportTest, DocumentOfOneEvent) {
    const core::Date time = now().addingSeconds(-7200);
    auto event = makeEvent("Costa Marchigiana", 3.2f, time);
    event->mt = "ML";
    event->geocode = "Ancona";
    event->depth = 8.5;
    appGroup()->set("State.units", "metric");

    const std::string when = numericDateZ(time);
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
        "<name>Seismic events from " +
        when + " to " + when +
        "</name>\n"
        "<open>1</open><description><![CDATA[This KML file was created using Riridodori for "
        "iPhone - https://riridodori.orvandi.org]]></description>\n"
        "<Style id=\"red\"><IconStyle><Icon><href>https://riridodori.orvandi.org/app/"
        "circle_red_med@2x.png</href></Icon><scale>0.25</scale></IconStyle><LabelStyle><scale>"
        "0.5</scale></LabelStyle></Style>"
        "<Style id=\"red3\"><IconStyle><Icon><href>https://riridodori.orvandi.org/app/"
        "circle_red_med@2x.png</href></Icon><scale>0.5</scale></IconStyle><LabelStyle><scale>"
        "0.5</scale></LabelStyle></Style>"
        "<Style id=\"red4\"><IconStyle><Icon><href>https://riridodori.orvandi.org/app/"
        "square_red@2x.png</href></Icon><scale>0.5</scale></IconStyle><LabelStyle><scale>0.5"
        "</scale></LabelStyle></Style>"
        "<Style id=\"red5\"><IconStyle><Icon><href>https://riridodori.orvandi.org/app/"
        "star_red@2x.png</href></Icon><scale>0.5</scale></IconStyle><LabelStyle><scale>0.5"
        "</scale></LabelStyle></Style>"
        "<Style id=\"orange\"><IconStyle><Icon><href>https://riridodori.orvandi.org/app/"
        "circle_orange_med@2x.png</href></Icon><scale>0.25</scale></IconStyle><LabelStyle>"
        "<scale>0.5</scale></LabelStyle></Style>"
        "<Style id=\"orange3\"><IconStyle><Icon><href>https://riridodori.orvandi.org/app/"
        "circle_orange_med@2x.png</href></Icon><scale>0.5</scale></IconStyle><LabelStyle>"
        "<scale>0.5</scale></LabelStyle></Style>"
        "<Style id=\"orange4\"><IconStyle><Icon><href>https://riridodori.orvandi.org/app/"
        "square_orange@2x.png</href></Icon><scale>0.5</scale></IconStyle><LabelStyle><scale>"
        "0.5</scale></LabelStyle></Style>"
        "<Style id=\"orange5\"><IconStyle><Icon><href>https://riridodori.orvandi.org/app/"
        "star_orange@2x.png</href></Icon><scale>0.5</scale></IconStyle><LabelStyle><scale>0.5"
        "</scale></LabelStyle></Style>"
        "<Placemark><styleUrl>#red3</styleUrl>\n"
        "<name>3.2 - Costa Marchigiana</name>\n"
        "<description>\n<![CDATA[\n<B>Ancona</B><BR>" +
        niceDateNoTZ24(time, "en_US") + " " +
        core::formatDate(time, "zzz", core::DateFormatContext::current()) + " (" +
        timeIntervalWithStartDate_localized(time, now()) +
        ")<BR>\n"
        "<BR>magnitude: 3.2 ML\n"
        "<BR>depth: 8.5 km\n"
        "<BR>coordinates: 43°42'36\"  13°25'12\""
        "<BR><BR><I>source: INGV</I>\n"
        "<BR>]]></description>\n"
        "<Point>\n<coordinates>13.420000,43.710000</coordinates>\n</Point>\n"
        "</Placemark>\n"
        "</Document></kml>\n";
    EXPECT_EQ(kmlForEvents({event}), expected);
    // The zone named is the one the times are written in (Rome in November), not "CET"
    // whatever the device's zone.
    EXPECT_EQ(core::formatDate(time, "zzz", core::DateFormatContext::current()), "GMT+1");
    changeSettings([](core::PlatformSettings& s) { s.timeZoneIdentifier = "America/New_York"; });
    EXPECT_NE(kmlForEvents({event})->find(" EST ("), std::string::npos);
}

TEST_F(KMLExportTest, TitleLineRunsFromTheLastEventToTheFirst) {
    const core::Date newest = now().addingSeconds(-60);
    const core::Date oldest = now().addingSeconds(-200000);
    auto document =
        kmlForEvents({makeEvent("a", 1, newest), makeEvent("b", 1, now().addingSeconds(-100)),
                      makeEvent("c", 1, oldest)});
    ASSERT_TRUE(document);
    EXPECT_NE(document->find("<name>Seismic events from " + numericDateZ(oldest) + " to " +
                             numericDateZ(newest) + "</name>\n"),
              std::string::npos);
}

TEST_F(KMLExportTest, DepthLineFollowsTheUnits) {
    struct Case {
        std::optional<double> depth;
        std::optional<std::string> units;
        const char* line;  // nullptr: no depth line
    };
    for (const Case& c : {Case{std::nullopt, "metric", nullptr}, Case{0.0, "metric", nullptr},
                          Case{-1.0, "metric", nullptr}, Case{10.0, "imperial", "6.2 mi"},
                          Case{10.0, "metric", "10.0 km"}, Case{10.0, std::nullopt, "6.2 mi"}}) {
        if (c.units) {
            appGroup()->set("State.units", *c.units);
        } else {
            appGroup()->remove("State.units");  // en_US: miles
        }
        auto event = makeEvent("x", 3, now());
        event->depth = c.depth;
        const std::string document = *kmlForEvents({event});
        const auto at = document.find("<BR>depth: ");
        if (c.line == nullptr) {
            EXPECT_EQ(at, std::string::npos);
        } else {
            EXPECT_NE(document.find(std::string("<BR>depth: ") + c.line + "\n"), std::string::npos)
                << c.line;
        }
    }
}

TEST_F(KMLExportTest, BackendTextsCannotBreakTheDocument) {
    auto event = makeEvent("A & B <C> ]]> \x01 bad\xff end", 4.1f, now());
    event->geocode = "x]]>y</B><script>";
    event->mt = "M&L";
    event->agency = "ab<c";
    const std::string document = *kmlForEvents({event});

    pugi::xml_document xml;
    const auto parsed = xml.load_string(document.c_str());
    ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
    const auto placemark = xml.child("kml").child("Document").child("Placemark");
    EXPECT_STREQ(placemark.child("name").child_value(),
                 "4.1 - A & B <C> ]]> \xEF\xBF\xBD bad\xEF\xBF\xBD end");
    // The description is one HTML text whose markup comes only from the export itself.
    std::string html;
    for (auto node : placemark.child("description").children()) {
        html += node.value();
    }
    EXPECT_NE(html.find("<B>x]]&gt;y&lt;/B&gt;&lt;script&gt;</B>"), std::string::npos) << html;
    EXPECT_NE(html.find("magnitude: 4.1 M&amp;L"), std::string::npos);
    EXPECT_NE(html.find("source: AB&lt;C"), std::string::npos);
}

TEST_F(KMLExportTest, CdataSectionsAreSplitAtTheirEndMarker) {
    EXPECT_EQ(cdataSection("plain"), "<![CDATA[plain]]>");
    EXPECT_EQ(cdataSection("a]]>b]]>"), "<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>");
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(("<t>" + cdataSection("a]]>b]]>") + "</t>").c_str()));
    std::string text;
    for (auto node : xml.child("t").children()) {
        text += node.value();
    }
    EXPECT_EQ(text, "a]]>b]]>");
}

TEST_F(KMLExportTest, RealCatalogueExportsAsWellFormedKML) {
    auto feed = catalogue::readFile(std::string(RIRI_SHARED_DATA) +
                                    "/catalogue/usgs_all_week_2013-08.geojson");
    ASSERT_TRUE(feed);
    auto list = catalogue::convertFeedToText(*feed, {});
    ASSERT_TRUE(list);
    auto response = BackendResponse::fromData(*list);
    ASSERT_TRUE(response && response->events);
    const auto& events = *response->events;
    ASSERT_GT(events.size(), 1000u);

    const auto document = kmlForEvents(events);
    ASSERT_TRUE(document);
    pugi::xml_document xml;
    const auto parsed = xml.load_string(document->c_str());
    ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
    ASSERT_STREQ(xml.document_element().attribute("xmlns").value(),
                 "http://www.opengis.net/kml/2.2");

    std::size_t index = 0;
    for (auto placemark : xml.child("kml").child("Document").children("Placemark")) {
        ASSERT_LT(index, events.size());
        const INGVEvent& event = *events[index++];
        EXPECT_EQ(placemark.child("name").child_value(), event.title());
        double longitude = 0;
        double latitude = 0;
        ASSERT_EQ(std::sscanf(placemark.child("Point").child("coordinates").child_value(),
                              "%lf,%lf", &longitude, &latitude),
                  2);
        EXPECT_NEAR(longitude, event.coordinate.longitude, 1e-6);
        EXPECT_NEAR(latitude, event.coordinate.latitude, 1e-6);
        const std::string style = placemark.child("styleUrl").child_value();
        EXPECT_EQ(style,
                  "#" + kmlStyleId(event.timestamp.secondsSince(core::now()), event.magnitude));
    }
    EXPECT_EQ(index, events.size());
}

/// The document as the export first wrote it, two formatter calls per placemark (the same as
/// niceDateNoTZ24 in the user's locale, and the zone's name) and one look-up per wording: what
/// the export must still write, byte for byte.
std::string plainlyWrittenDocument(const Events& events) {
    const core::Date now = core::now();
    const bool metric = usesMetric();
    const core::DateFormatter eventTime(
        core::DateFormatStyle::mediumStyle, core::DateFormatStyle::shortStyle,
        core::DateFormatContext::forLocale(core::PlatformSettings::current().localeIdentifier));
    const core::DateFormatter zoneName("zzz", core::DateFormatContext::current());
    const auto text = [](const char* key) { return core::localized(key); };
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
    out += core::formatText(text("<name>Seismic events from %@ to %@</name>\n"),
                            {xmlEscaped(numericDateZ(events.back()->timestamp)),
                             xmlEscaped(numericDateZ(events.front()->timestamp))});
    const std::string head = kmlForEvents({events.front()}).value();
    const auto stylesEnd = head.find("<Placemark>");
    out += head.substr(head.find("<open>"), stylesEnd - head.find("<open>"));
    for (const auto& event : events) {
        std::string html = "\n<B>" + xmlEscaped(event->geocode.value_or("")) + "</B><BR>" +
                           xmlEscaped(eventTime.format(event->timestamp)) + " " +
                           xmlEscaped(zoneName.format(event->timestamp)) + " (" +
                           xmlEscaped(timeIntervalWithStartDate_localized(event->timestamp, now)) +
                           ")<BR>\n";
        html += core::formatText(text("<BR>magnitude: %.1f %@\n"),
                                 {event->magnitude, xmlEscaped(event->mt)});
        if (event->depth && *event->depth > 0) {
            html +=
                metric ? core::formatText(text("<BR>depth: %.1f %@\n"), {*event->depth, text("km")})
                       : core::formatText(text("<BR>depth: %.1f %@\n"),
                                          {*event->depth * 0.621371192, text("mi")});
        }
        html += core::formatText(
            text("<BR>coordinates: %@  %@"),
            {coord2DMS(event->coordinate.latitude), coord2DMS(event->coordinate.longitude)});
        std::string agency = event->agency;
        for (char& c : agency) {
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        html += core::formatText(text("<BR><BR><I>source: %@</I>\n"), {xmlEscaped(agency)});
        html += "<BR>";
        out +=
            "<Placemark><styleUrl>#" +
            kmlStyleId(event->timestamp.secondsSince(now), event->magnitude) +
            "</styleUrl>\n<name>" + xmlEscaped(event->title()) + "</name>\n<description>\n" +
            cdataSection(html) + "</description>\n<Point>\n<coordinates>" +
            core::formatText("%f,%f", {event->coordinate.longitude, event->coordinate.latitude}) +
            "</coordinates>\n</Point>\n</Placemark>\n";
    }
    return out + "</Document></kml>\n";
}

TEST_F(KMLExportTest, RealCatalogueDocumentIsWhatThePlainWritingGives) {
    auto feed = catalogue::readFile(std::string(RIRI_SHARED_DATA) +
                                    "/catalogue/usgs_all_week_2013-08.geojson");
    ASSERT_TRUE(feed);
    catalogue::ConvertOptions options;
    // Three weeks up to 2024-11-10, across the autumn time changes of Europe and America.
    options.copies = 3;
    options.newestAt = 1'731'234'000;
    auto list = catalogue::convertFeedToText(*feed, options);
    ASSERT_TRUE(list);
    auto response = BackendResponse::fromData(*list);
    ASSERT_TRUE(response && response->events && !response->events->empty());
    const Events events(response->events->begin(), response->events->end());

    struct Setting {
        const char* locale;
        const char* zone;
        const char* units;
    };
    for (const Setting& setting : {Setting{"en_US", "Europe/Rome", "metric"},
                                   Setting{"en_GB", "America/New_York", "imperial"},
                                   Setting{"it_IT", "Asia/Kolkata", "metric"},
                                   Setting{"ar_EG", "Australia/Lord_Howe", "metric"}}) {
        changeSettings([&](core::PlatformSettings& s) {
            s.localeIdentifier = setting.locale;
            s.timeZoneIdentifier = setting.zone;
        });
        appGroup()->set("State.units", setting.units);
        EXPECT_EQ(kmlForEvents(events), plainlyWrittenDocument(events))
            << setting.locale << " " << setting.zone;
    }
}

}  // namespace
}  // namespace riri
