#include "app/kml_export.hpp"

#include <array>
#include <cstdint>

#include "model/date_texts.hpp"
#include "model/location_texts.hpp"
#include "model/units.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/repeated_date_formatter.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/utf8.hpp"

namespace riri {

namespace core = platform::core;

namespace {

constexpr double kMilesPerKilometre = 0.621371192;
constexpr double kSecondsPerDay = 86400.0;

/// The product's web site, named in the document's description.
constexpr const char* kProductWebAddress = "https://riridodori.orvandi.org";
/// Where the style icons are served.
constexpr const char* kIconHost = "https://riridodori.orvandi.org";

struct IconStyle {
    const char* id;
    const char* path;
    const char* scale;
};

constexpr std::array<IconStyle, 8> kStyles{{
    {"red", "/app/circle_red_med@2x.png", "0.25"},
    {"red3", "/app/circle_red_med@2x.png", "0.5"},
    {"red4", "/app/square_red@2x.png", "0.5"},
    {"red5", "/app/star_red@2x.png", "0.5"},
    {"orange", "/app/circle_orange_med@2x.png", "0.25"},
    {"orange3", "/app/circle_orange_med@2x.png", "0.5"},
    {"orange4", "/app/square_orange@2x.png", "0.5"},
    {"orange5", "/app/star_orange@2x.png", "0.5"},
}};

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

/// Length of the UTF-8 character at the start of `text` when XML allows it, else 0.
std::size_t validSequenceLength(std::string_view text) {
    const auto sequence = core::decodeUtf8Sequence(text);
    // U+FFFE and U+FFFF are valid UTF-8 but not XML characters.
    if (!sequence || sequence->codePoint == 0xFFFE || sequence->codePoint == 0xFFFF) {
        return 0;
    }
    return sequence->length;
}

/// The localized text of a fixed piece; the whole piece (markup included) is the key.
struct LocalizedPieces {
    std::string name = core::localized("<name>Seismic events from %@ to %@</name>\n");
    std::string appName = core::localized("Riridodori");
    std::string magnitude = core::localized("<BR>magnitude: %.1f %@\n");
    std::string depth = core::localized("<BR>depth: %.1f %@\n");
    std::string coordinates = core::localized("<BR>coordinates: %@  %@");
    /// Whether the coordinates' wording is some text followed by the two values with two
    /// spaces between them, as in English: then the values are written straight in.
    bool coordinatesArePlain =
        coordinates.ends_with("%@  %@") && coordinates.find('%') == coordinates.size() - 6;
    std::string coordinatesBefore = coordinates.substr(0, coordinates.size() - 6);
    std::string source = core::localized("<BR><BR><I>source: %@</I>\n");
    std::string kilometres = core::localized("km");
    std::string miles = core::localized("mi");
};

/// `text` as XML character data appended to `out` (see xmlEscaped).
void appendXmlEscaped(std::string& out, std::string_view text) {
    while (!text.empty()) {
        // Plain printable ASCII, most of any text, goes over in one piece.
        std::size_t plain = 0;
        while (plain < text.size()) {
            const auto byte = static_cast<unsigned char>(text[plain]);
            if (byte < 0x20 || byte >= 0x7F || byte == '&' || byte == '<' || byte == '>') {
                break;
            }
            ++plain;
        }
        out.append(text.substr(0, plain));
        text.remove_prefix(plain);
        if (text.empty()) {
            break;
        }
        const char c = text.front();
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = validSequenceLength(text);
            if (length == 0) {
                out += kReplacementCharacter;
                text.remove_prefix(1);
            } else {
                out.append(text.substr(0, length));
                text.remove_prefix(length);
            }
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\t':
            case '\n':
            case '\r':
                out += c;
                break;
            default:
                out += kReplacementCharacter;  // the other control characters
        }
        text.remove_prefix(1);
    }
}

/// `text` in CDATA sections appended to `out` (see cdataSection).
void appendCdataSection(std::string& out, std::string_view text) {
    static constexpr std::string_view kEnd = "]]>";
    out += "<![CDATA[";
    for (std::size_t end = text.find(kEnd); end != std::string_view::npos; end = text.find(kEnd)) {
        // "]]" closes this section; ">" starts the next one.
        out.append(text.substr(0, end + 2));
        out += "]]><![CDATA[";
        text.remove_prefix(end + 2);
    }
    out.append(text);
    out += "]]>";
}

/// What every placemark of one document shares: the translated wording, the date formatters
/// (which reuse the texts of months, hours and zone names from one placemark to the next) and
/// the time-ago texts, all made once per document.
struct DocumentContext {
    LocalizedPieces pieces;
    core::Date now = core::now();
    bool metric = usesMetric();
    /// The text of niceDateNoTZ24 with the current locale's identifier.
    core::RepeatedDateFormatter eventTime{
        core::DateFormatStyle::mediumStyle, core::DateFormatStyle::shortStyle,
        core::DateFormatContext::forLocale(core::PlatformSettings::current().localeIdentifier)};
    /// The name of the zone those times are written in.
    core::RepeatedDateFormatter zoneName{"zzz", core::DateFormatContext::current()};
    LocalizedTimeAgoTexts timeAgo{now};
    /// Scratch space for one date text and one description, kept from one placemark to the next.
    std::string dateText;
    std::string html;
};

void appendDate(std::string& out, core::RepeatedDateFormatter& formatter, core::Date date,
                std::string& scratch) {
    scratch.clear();
    formatter.appendFormatted(scratch, date);
    appendXmlEscaped(out, scratch);
}

void appendPlacemark(std::string& out, const INGVEvent& event, DocumentContext& context) {
    const LocalizedPieces& pieces = context.pieces;
    out += "<Placemark><styleUrl>#";
    out += kmlStyleId(event.timestamp.secondsSince(context.now), event.magnitude);
    out += "</styleUrl>\n<name>";
    appendXmlEscaped(out, event.title());
    out += "</name>\n<description>\n";

    // The description is HTML in a CDATA section: texts are escaped for HTML, and the section
    // is split wherever a translation brings in its end marker.
    std::string& html = context.html;
    html = "\n<B>";
    appendXmlEscaped(html, event.geocode.value_or(""));
    html += "</B><BR>";
    appendDate(html, context.eventTime, event.timestamp, context.dateText);
    html += " ";
    appendDate(html, context.zoneName, event.timestamp, context.dateText);
    html += " (";
    appendXmlEscaped(html, context.timeAgo.text(event.timestamp));
    html += ")<BR>\n";
    core::appendFormattedText(html, pieces.magnitude, {event.magnitude, xmlEscaped(event.mt)});
    if (event.depth && *event.depth > 0) {
        if (context.metric) {
            core::appendFormattedText(html, pieces.depth, {*event.depth, pieces.kilometres});
        } else {
            core::appendFormattedText(html, pieces.depth,
                                      {*event.depth * kMilesPerKilometre, pieces.miles});
        }
    }
    if (pieces.coordinatesArePlain) {
        html += pieces.coordinatesBefore;
        appendCoord2DMS(html, event.coordinate.latitude);
        html += "  ";
        appendCoord2DMS(html, event.coordinate.longitude);
    } else {
        core::appendFormattedText(
            html, pieces.coordinates,
            {coord2DMS(event.coordinate.latitude), coord2DMS(event.coordinate.longitude)});
    }
    core::appendFormattedText(html, pieces.source,
                              {xmlEscaped(core::asciiUppercased(event.agency))});
    html += "<BR>";
    appendCdataSection(out, html);
    out += "</description>\n<Point>\n<coordinates>";
    core::appendFormattedText(out, "%f,%f",
                              {event.coordinate.longitude, event.coordinate.latitude});
    out += "</coordinates>\n</Point>\n</Placemark>\n";
}

}  // namespace

std::string kmlStyleId(double secondsSinceNow, float magnitude) {
    std::string id = secondsSinceNow < -kSecondsPerDay ? "orange" : "red";
    if (magnitude >= 5.0f) {
        id += "5";
    } else if (magnitude >= 4.0f) {
        id += "4";
    } else if (magnitude >= 3.0f) {
        id += "3";
    }
    return id;
}

std::string formatDegreesMinutesSeconds(double degrees) {
    return coord2DMS(degrees);
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    appendXmlEscaped(out, text);
    return out;
}

std::string cdataSection(std::string_view text) {
    std::string out;
    appendCdataSection(out, text);
    return out;
}

std::optional<std::string> kmlForEvents(
    const std::vector<std::shared_ptr<const INGVEvent>>& events) {
    std::vector<const INGVEvent*> listed;
    listed.reserve(events.size());
    for (const auto& event : events) {
        if (event) {
            listed.push_back(event.get());
        }
    }
    if (listed.empty()) {
        return std::nullopt;
    }
    DocumentContext context;
    const LocalizedPieces& pieces = context.pieces;

    std::string out;
    out.reserve(256 + listed.size() * 900);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
    out += core::formatText(pieces.name, {xmlEscaped(numericDateZ(listed.back()->timestamp)),
                                          xmlEscaped(numericDateZ(listed.front()->timestamp))});
    out += "<open>1</open><description>";
    out += cdataSection(core::formatText("This KML file was created using %@ for iPhone - %@",
                                         {xmlEscaped(pieces.appName), kProductWebAddress}));
    out += "</description>\n";
    for (const IconStyle& style : kStyles) {
        out += "<Style id=\"";
        out += style.id;
        out += "\"><IconStyle><Icon><href>";
        out += kIconHost;
        out += style.path;
        out += "</href></Icon><scale>";
        out += style.scale;
        out += "</scale></IconStyle><LabelStyle><scale>0.5</scale></LabelStyle></Style>";
    }
    for (const INGVEvent* event : listed) {
        appendPlacemark(out, *event, context);
    }
    out += "</Document></kml>\n";
    return out;
}

}  // namespace riri
