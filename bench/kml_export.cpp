// KML export of 10,000 real events, against the plain writing of the same placemarks (the
// fixed pieces and the numbers, with no date texts, localization or escaping).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/kml_export.hpp"
#include "bench/shared_catalogue.hpp"
#include "model/backend_response.hpp"
#include "platform/core/platform_settings.hpp"

namespace {

constexpr std::size_t kEvents = 10000;

struct Events {
    std::vector<std::shared_ptr<const riri::INGVEvent>> list;
    std::string error;
};

const Events& events() {
    static const Events made = [] {
        Events result;
        platform::core::PlatformSettings settings;
        settings.localeIdentifier = "en_GB";
        settings.timeZoneIdentifier = "Europe/Rome";
        platform::core::PlatformSettings::set(settings);

        const auto text = riri::bench::sharedCatalogueText(6, result.error);  // 6 x 1718 events
        if (!text) {
            return result;
        }
        auto response = riri::BackendResponse::fromData(*text);
        if (!response || !response->events || response->events->size() < kEvents) {
            result.error = "the catalogue gives fewer than 10,000 events";
            return result;
        }
        result.list = std::move(*response->events);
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
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto document = riri::kmlForEvents(events().list);
        bytes = document ? document->size() : 0;
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEvents));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KmlForEvents)->Unit(benchmark::kMillisecond);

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
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEvents));
}
BENCHMARK(BM_PlainPlacemarks)->Unit(benchmark::kMillisecond);

}  // namespace
