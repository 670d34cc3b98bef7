// KML export of 10,000 real events, against two references measured in the same run: pugixml
// building and serialising the same placemarks, and the plain writing of the placemarks' fixed
// pieces and numbers (no date texts, localization or escaping).
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/kml_export.hpp"
#include "bench/shared_catalogue.hpp"
#include "model/backend_response.hpp"
#include "model/date_texts.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/platform_settings.hpp"

namespace {

// All three benchmarks report items as iterations times this count, so the catalogue must give at
// least this many events or each benchmark skips.
constexpr std::size_t kEvents = 10000;

// Holds either the events or, when the list is empty, the reason the benchmarks give for skipping;
// error stays empty when loading worked.
struct Events {
    std::vector<std::shared_ptr<const riri::INGVEvent>> list;
    std::string error;
};

const Events& events() {
    // The static lambda runs once, on the first call, so the settings and the parsing stay outside
    // every timed loop; later calls return the same Events.
    static const Events made = [] {
        Events result;
        // Locale and time zone are installed process-wide before any event is parsed or any
        // benchmark body runs.
        platform::core::PlatformSettings settings;
        settings.localeIdentifier = "en_GB";
        settings.timeZoneIdentifier = "Europe/Rome";
        platform::core::PlatformSettings::set(settings);

        // On failure sharedCatalogueText fills result.error, and the empty list returned here is
        // what each benchmark takes as the sign to skip. Six copies of 1,718 events give 10,308.
        const auto text = riri::bench::sharedCatalogueText(6, result.error);  // 6 x 1718 events
        if (!text) {
            return result;
        }
        auto response = riri::BackendResponse::fromData(*text);
        // A failed parse, a missing events array and too few events all end with this one message.
        if (!response || !response->events || response->events->size() < kEvents) {
            result.error = "the catalogue gives fewer than 10,000 events";
            return result;
        }
        result.list = std::move(*response->events);
        // Truncating keeps the first 10,000 events, so 308 of the 10,308 are dropped.
        result.list.resize(kEvents);
        return result;
    }();
    return made;
}

void BM_KmlForEvents(benchmark::State& state) {
    if (events().list.empty()) {
        state.SkipWithError(events().error.c_str());
        return;
    }
    // Only the last iteration's size survives the loop; a null document counts as 0 bytes.
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto document = riri::kmlForEvents(events().list);
        bytes = document ? document->size() : 0;
        // Keeps the built document from being discarded as unused.
        benchmark::DoNotOptimize(document);
    }
    // Items are events, so the reported rate is placemarks per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEvents));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KmlForEvents)->Unit(benchmark::kMillisecond);

// Collects pugixml's serialised output into one string, appending each chunk in the order save
// hands them over.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

/// The same placemarks built as a pugixml tree and serialised unindented into one string,
/// their texts made the plain way: the two date formatters made once, then called for each
/// placemark, the same time-ago and degrees texts, numbers with snprintf, English wording,
/// no escaping inside the description.
void BM_PugixmlPlacemarks(benchmark::State& state) {
    if (events().list.empty()) {
        state.SkipWithError(events().error.c_str());
        return;
    }
    namespace core = platform::core;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Made inside the loop, so each iteration's time includes building the clock value and
        // both formatters once per document, not once per placemark.
        const core::Date now = core::now();
        const core::DateFormatter eventTime{
            core::DateFormatStyle::mediumStyle, core::DateFormatStyle::shortStyle,
            core::DateFormatContext::forLocale(core::PlatformSettings::current().localeIdentifier)};
        const core::DateFormatter zoneName{"zzz", core::DateFormatContext::current()};

        pugi::xml_document xml;
        pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        pugi::xml_node kml = xml.append_child("kml");
        kml.append_attribute("xmlns") = "http://www.opengis.net/kml/2.2";
        pugi::xml_node document = kml.append_child("Document");
        document.append_child("open").text() = "1";
        // Reused by both snprintf calls; anything longer than 511 characters is truncated before
        // the terminator.
        char line[512];
        // Assigned afresh at the start of each placemark, so its capacity is reused.
        std::string html;
        for (const auto& event : events().list) {
            pugi::xml_node node = document.append_child("Placemark");
            // The style id comes from the event's age relative to now and its magnitude; the
            // temporary string lives until the assignment finishes.
            node.append_child("styleUrl").text() =
                ("#" + riri::kmlStyleId(event->timestamp.secondsSince(now), event->magnitude))
                    .c_str();
            node.append_child("name").text() = event->title().c_str();
            html = "\n<B>";
            html += event->geocode.value_or("");
            html += "</B><BR>";
            html += eventTime.format(event->timestamp);
            html += " ";
            html += zoneName.format(event->timestamp);
            html += " (";
            html += riri::timeIntervalWithStartDate_localized(event->timestamp, now);
            std::snprintf(line, sizeof line,
                          ")<BR>\n<BR>magnitude: %.1f %s\n<BR>depth: %.1f km\n"
                          "<BR>coordinates: %s  %s<BR><BR><I>source: %s</I>\n<BR>",
                          static_cast<double>(event->magnitude), event->mt.c_str(),
                          event->depth.value_or(0),
                          riri::formatDegreesMinutesSeconds(event->coordinate.latitude).c_str(),
                          riri::formatDegreesMinutesSeconds(event->coordinate.longitude).c_str(),
                          event->agency.c_str());
            html += line;
            // A CDATA node carries the HTML without escaping its tags.
            node.append_child("description").append_child(pugi::node_cdata).set_value(html.c_str());
            // KML writes longitude before latitude.
            std::snprintf(line, sizeof line, "%f,%f", event->coordinate.longitude,
                          event->coordinate.latitude);
            node.append_child("Point").append_child("coordinates").text() = line;
        }
        StringWriter writer;
        // Reserving 900 bytes per placemark, 9,000,000 in all, keeps most string growth out of the
        // measured save.
        writer.text.reserve(kEvents * 900);
        // format_raw writes no indentation or newlines between nodes, so the empty indent string
        // has no effect.
        xml.save(writer, "", pugi::format_raw);
        bytes = writer.text.size();
        benchmark::DoNotOptimize(writer.text);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEvents));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PugixmlPlacemarks)->Unit(benchmark::kMillisecond);

// The floor reference: a fixed style and the district as name, no date, time-ago or degrees texts,
// one snprintf per placemark for numbers and closing tags, and no bytes counter.
void BM_PlainPlacemarks(benchmark::State& state) {
    if (events().list.empty()) {
        state.SkipWithError(events().error.c_str());
        return;
    }
    for (auto _ : state) {
        std::string document;
        document.reserve(kEvents * 900);
        char line[512];
        for (const auto& event : events().list) {
            // The style is fixed here, unlike the computed id in the pugixml version.
            document += "<Placemark><styleUrl>#red</styleUrl>\n<name>";
            document += event->distretto;
            document += "</name>\n<description>\n<![CDATA[\n<B>";
            document += event->geocode.value_or("");
            std::snprintf(line, sizeof line,
                          "</B><BR>\n<BR>magnitude: %.1f %s\n<BR>depth: %.1f km\n"
                          "<BR><BR><I>source: %s</I>\n<BR>]]></description>\n<Point>\n"
                          "<coordinates>%f,%f</coordinates>\n</Point>\n</Placemark>\n",
                          static_cast<double>(event->magnitude), event->mt.c_str(),
                          event->depth.value_or(0), event->agency.c_str(),
                          event->coordinate.longitude, event->coordinate.latitude);
            document += line;
        }
        // Keeps the document from being discarded as unused.
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEvents));
}
BENCHMARK(BM_PlainPlacemarks)->Unit(benchmark::kMillisecond);

}  // namespace
