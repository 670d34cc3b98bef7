// The world list bound to a store of 4,000 events of the real catalogue: the day split with
// the filter, a full reload of the table (split, filter and the layout of every row), the
// layout of one screenful of cells, and every row configured and laid out in reused cells.
// The store's own refresh is bench_store_refresh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <future>
#include <string>

#include "app/riridodori_singleton.hpp"
#include "bench/catalogue_backend.hpp"
#include "lists/day_split.hpp"
#include "lists/event_cell.hpp"
#include "lists/generic_event_list_controller.hpp"
#include "lists/world_list_filter.hpp"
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

/// The phone world list's filter (magnitude segment and territory) over the whole world.
class WorldList : public riri::GenericEventListController {
  public:
    void filterEvents() override {
        auto result = riri::WorldListFilter().apply(quakes.get(), ieri, past);
        quakesFiltered = std::move(result.quakesFiltered);
        displayIeri = result.displayIeri;
        displayPast = result.displayPast;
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
        // The application's own resources, gazetteer included: rows without a locality
        // look theirs up there, as they do in the application.
        ::setenv("RIRIDODORI_RESOURCES", RIRI_APP_RESOURCES, 0);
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

/// Every row of the list through one screenful of reused cells, as a scroll from top to
/// bottom would: reuse, texts, colours, flag, near indicator, side bars, then the layout.
void BM_ListConfigureEveryRow(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    constexpr std::size_t kScreenful = 15;
    std::vector<std::shared_ptr<riri::EventCell>> cells;
    for (std::size_t i = 0; i < kScreenful; ++i) {
        auto cell = std::make_shared<riri::EventCell>();
        cell->setFrame(platform::graphics::Rect(0, 0, 390, 50));
        cells.push_back(cell);
    }
    const auto& rows = *f.list->quakesFiltered;
    for (auto _ : state) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto& cell = *cells[i % kScreenful];
            cell.prepareForReuse();
            cell.event = rows[i];
            {
                std::lock_guard lock(cell.lock());
                cell.configure(*rows[i]);
            }
            cell.layoutIfNeeded();
        }
        // The rows' locality answers, as the main queue would deliver them.
        core::MainQueue::shared().runUntilIdle();
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["per_row"] = benchmark::Counter(
        static_cast<double>(rows.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListConfigureEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace
