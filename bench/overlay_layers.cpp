// Overlay files against the physical limit: each real file decoded and built the way the map's
// overlay loader does it, beside a bare simdjson DOM parse of the same bytes; and one frame of
// a phone map with plate boundaries, orogens, volcanoes and power plants on.
//
// Set RIRI_OVERLAY_PNG to a path to also write that frame as a PNG.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdlib>
#include <map>
#include <string>

#include "maps/overlays/overlay_file_build.hpp"
#include "maps/overlays/overlay_layers.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/map/base_map.hpp"
#include "platform/ui/renderer.hpp"

namespace {

namespace map = platform::map;

// Each key names an overlay and is both the suffix of its two benchmarks and the name handed to
// the overlay build and loader; std::map keeps the keys in alphabetical order, so registration and
// loading follow that order.
const std::map<std::string, std::string> kSources{
    {"boundaries", "PB2002_boundaries.json"},
    {"orogens", "PB2002_orogens.json"},
    {"nuclear", "nuclear.geojson"},
    {"HoloceneVolcanoes_Smithsonian", "volcanoes_holocene.geojson"},
    {"PleistoceneVolcanoes_Smithsonian", "volcanoes_pleistocene.geojson"},
};

const std::string& bytesOf(const std::string& name) {
    // Keeps each file's bytes for the whole process, so every benchmark over the same overlay
    // reads the file at most once when it succeeds.
    static std::map<std::string, std::string> cache;
    auto& text = cache[name];
    // An empty entry means either not read yet or unreadable (value_or gives ""), so a missing
    // file is tried again on each call and callers treat empty as "no overlay data".
    if (text.empty()) {
        text = platform::core::readFileContents(std::string(RIRI_SHARED_DATA) + "/overlays/" +
                                                kSources.at(name))
                   .value_or("");
    }
    // The reference stays valid across later inserts, because std::map never moves its nodes.
    return text;
}

void BM_BareSimdjsonParse(benchmark::State& state, const std::string& name) {
    const auto& bytes = bytesOf(name);
    if (bytes.empty()) {
        state.SkipWithError("no overlay data");
        return;
    }
    // One parser for all iterations, so its internal buffers are allocated once and only the parse
    // itself is timed.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        // get() returns a non-zero error code when the bytes are not valid JSON; the run is then
        // skipped rather than timed.
        if (parser.parse(bytes).get(root)) {
            state.SkipWithError("simdjson refused the file");
            return;
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_DecodeAndBuild(benchmark::State& state, const std::string& name) {
    const auto& bytes = bytesOf(name);
    if (bytes.empty()) {
        state.SkipWithError("no overlay data");
        return;
    }
    for (auto _ : state) {
        // The build yields either contents or a failure message; a missing message is reported as
        // "no contents".
        auto build = riri::buildOverlayFile(name, bytes);
        if (!build.contents) {
            state.SkipWithError(build.failure.value_or("no contents").c_str());
            return;
        }
        benchmark::DoNotOptimize(build);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

/// Gives the map the layers' renderers, as the map screens do.
class Delegate : public map::MapViewDelegate {
  public:
    explicit Delegate(std::shared_ptr<riri::OverlayLayers> layers) : layers_(std::move(layers)) {}
    std::shared_ptr<map::OverlayRenderer> rendererForOverlay(
        map::MapView& /*map*/, const std::shared_ptr<map::Overlay>& overlay) override {
        return layers_->renderer(overlay);
    }

  private:
    std::shared_ptr<riri::OverlayLayers> layers_;
};

void BM_RenderMapWithEveryLayer(benchmark::State& state) {
    if (bytesOf("nuclear").empty()) {
        state.SkipWithError("no overlay data");
        return;
    }
    // The loader's results are delivered through the main queue, so the calling thread must own it
    // before the layers are made.
    platform::core::MainQueue::shared().adoptCurrentThread();
    map::BaseMap::setDataDirectory(std::string(RIRI_RESOURCES) + "/basemap");
    auto mapView = std::make_shared<map::MapView>(platform::graphics::Rect(0, 0, 390, 844));
    auto layers =
        riri::OverlayLayers::make(mapView, nullptr, platform::core::UserDefaults::standard());
    auto delegate = std::make_shared<Delegate>(layers);
    mapView->setDelegate(delegate);
    for (const auto& [name, source] : kSources) {
        layers->loadOverlayFile(name);
    }
    // Drain the background decoding first, then run the main queue, so every overlay is on the map
    // before the first timed frame.
    platform::core::ConcurrentQueue::global().drain();
    platform::core::MainQueue::shared().runUntilIdle();
    mapView->setCenterCoordinate({20, 140});

    // Kept outside the loop, so the last frame drawn can be written as a PNG afterwards.
    std::optional<platform::graphics::Image> image;
    for (auto _ : state) {
        image = platform::ui::Renderer::render(*mapView, 2);
        benchmark::DoNotOptimize(image);
    }
    state.counters["annotations"] = static_cast<double>(mapView->annotationCount());
    state.counters["overlays"] = static_cast<double>(mapView->overlays().size());
    if (const char* path = std::getenv("RIRI_OVERLAY_PNG"); path != nullptr && image) {
        image->writePNG(path);
    }
}

// Runs during static initialisation, before the benchmark main, registering a parse and a build
// benchmark for each source plus the one frame benchmark.
const bool registered = [] {
    for (const auto& [name, source] : kSources) {
        benchmark::RegisterBenchmark(("BM_BareSimdjsonParse/" + name).c_str(), BM_BareSimdjsonParse,
                                     name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DecodeAndBuild/" + name).c_str(), BM_DecodeAndBuild, name)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_RenderMapWithEveryLayer", BM_RenderMapWithEveryLayer)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
