// The world list bound to a store of 4,000 events of the real catalogue: the day split with
// the filter, a full reload of the table (split, filter and the layout of every row), and the
// layout of one screenful of cells. The store's own refresh is bench_store_refresh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <future>
#include <string>

#include "app/riridodori_singleton.hpp"
#include "bench/catalogue_backend.hpp"
#include "lists/day_split.hpp"
#include "lists/generic_event_list_controller.hpp"
#include "lists/territory_filter.hpp"
#include "model/constants.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/window.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace {

namespace core = platform::core;
namespace ui = platform::ui;

constexpr std::size_t kEvents = 4000;

/// The phone world list's filter: magnitude segment and territory from the defaults.
class WorldList : public riri::GenericEventListController {
  public:
    void filterEvents() override {
        const auto filter = riri::TerritoryFilter::parse(std::nullopt);
        EventList kept;
        displayIeri = 0;
        displayPast = 0;
        if (quakes) {
            kept.reserve(quakes->size());
            for (std::size_t i = 0; i < quakes->size(); ++i) {
                const auto& event = (*quakes)[i];
                if (riri::passesMagnitude(event->magnitude, 0) &&
                    filter.matches(*event, std::nullopt, 0)) {
                    displayIeri += i < ieri ? 1 : 0;
                    displayPast += i < past ? 1 : 0;
                    kept.push_back(event);
                }
            }
        }
        quakesFiltered = std::move(kept);
    }
    using GenericEventListController::splitStoreEvents;
};

/// A world store filled once with the catalogue's newest 4,000 events.
struct Fixture {
    std::shared_ptr<riri::RiridodoriSingleton> store;
    std::shared_ptr<WorldList> list;
    std::shared_ptr<ui::Window> window;
    std::string error;

    riri::sim::BackendSimulator simulator;

    Fixture() {
        core::MainQueue::shared().adoptCurrentThread();
        // The stand-in serves the real week three times over, feeds capped at 4,000 events.
        if (!riri::bench::serveSharedWeek(simulator, kEvents, error)) {
            return;
        }
        store = riri::RiridodoriSingleton::create("world0.json", false, "any");
        std::promise<bool> done;
        store->refresh(
            [&](std::optional<riri::ServiceError> failure) { done.set_value(!failure); });
        if (!done.get_future().get() || !store->events()) {
            error = "store not filled";
            return;
        }
        core::MainQueue::shared().runUntilIdle();
        list = riri::GenericEventListController::create<WorldList>();
        window = std::make_shared<ui::Window>();
        ui::Application::shared().setWindow(window);
        window->setRootViewController(ui::NavigationController::create(list));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        store->setExtendedMode(true);
        list->setEqs(store);
        core::MainQueue::shared().runUntilIdle();
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ListDaySplit(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const auto events = f.store->events();
    for (auto _ : state) {
        const auto calendar = core::Calendar::current();
        const auto days = riri::ListDays::aroundNow(core::now(), calendar);
        const auto split = riri::splitByDay(*events, days);
        f.list->ieri = split.ieri;
        f.list->past = split.past;
        f.list->filterEvents();
        benchmark::DoNotOptimize(f.list->quakesFiltered);
    }
    state.counters["events"] = static_cast<double>(events->size());
}
BENCHMARK(BM_ListDaySplit)->Unit(benchmark::kMicrosecond);

void BM_ListFullReload(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    auto table = f.list->tableView();
    for (auto _ : state) {
        f.list->splitStoreEvents();  // split, filter, reload, and the rows laid out
        benchmark::DoNotOptimize(table->contentSize());
    }
    state.counters["rows"] = static_cast<double>(f.list->quakesFiltered->size());
}
BENCHMARK(BM_ListFullReload)->Unit(benchmark::kMicrosecond);

void BM_ListScreenfulOfRows(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    auto table = f.list->tableView();
    std::size_t cells = 0;
    for (auto _ : state) {
        table->reloadData();
        table->layoutIfNeeded();
        cells = table->visibleCells().size();
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_ListScreenfulOfRows)->Unit(benchmark::kMicrosecond);

}  // namespace
