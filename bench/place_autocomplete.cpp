// Autocomplete over the offline gazetteer (Natural Earth's populated places): the answer to
// one keystroke, as the city and place pickers ask for it, for each prefix of a few names
// typed letter by letter. One 60 Hz frame is 16.7 ms; a keystroke must answer well inside it.
// The load of the gazetteer (once per process) is measured on its own.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/components/local_search.hpp"
#include "platform/components/places_client.hpp"
#include "platform/location/gazetteer.hpp"

namespace {

namespace components = platform::components;
namespace location = platform::location;

const std::string kDirectory = std::string(RIRI_SHARED_DATA) + "/basemap";

std::shared_ptr<const location::Gazetteer> gazetteer() {
    static const auto loaded = location::Gazetteer::load(kDirectory);
    return loaded;
}

/// Every prefix of the names a user might type, one per keystroke.
std::vector<std::string> keystrokes() {
    std::vector<std::string> texts;
    for (const std::string name :
         {"San Francisco", "Reggio Calabria", "Christchurch", "Tokyo", "Zürich", "Kathmandu"}) {
        for (std::size_t length = 1; length <= name.size(); ++length) {
            texts.push_back(name.substr(0, length));
        }
    }
    return texts;
}

void BM_GazetteerLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto loaded = location::Gazetteer::load(kDirectory);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_GazetteerLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The search a prediction request makes: the places a text names, best first.
void BM_KeystrokeSearch(benchmark::State& state) {
    const auto places = gazetteer();
    const auto texts = keystrokes();
    std::size_t next = 0;
    for (auto _ : state) {
        auto found = places->search(texts[next], 8);
        benchmark::DoNotOptimize(found);
        next = (next + 1) % texts.size();
    }
    state.counters["places"] = static_cast<double>(places->places().size());
}
BENCHMARK(BM_KeystrokeSearch)->Unit(benchmark::kMicrosecond);

/// The same search made into completions (title and subtitle) as the pickers list them.
void BM_KeystrokeCompletions(benchmark::State& state) {
    const auto places = gazetteer();
    const auto texts = keystrokes();
    std::size_t next = 0;
    for (auto _ : state) {
        std::vector<components::LocalSearchCompletion> completions;
        for (const auto* place : places->search(texts[next], 20)) {
            const auto item = components::LocalSearch::mapItem(*place);
            completions.push_back(
                {place->name, item.placemark.title.value_or(""), place->identifier});
        }
        benchmark::DoNotOptimize(completions);
        next = (next + 1) % texts.size();
    }
}
BENCHMARK(BM_KeystrokeCompletions)->Unit(benchmark::kMicrosecond);

}  // namespace
