#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace riri::bench {

/// Frame times, summarised as the 95th percentile and the worst frame beside the
/// mean: in wall-clock time (what a person waits for) and in the thread's CPU time (what the
/// frame costs, whatever else the machine runs; on a shared machine the wall clock also counts
/// the time other processes had the core).
class FrameTimes {
  public:
    template <typename Draw>
    void time(const Draw& draw) {
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = threadCpuMilliseconds();
        draw();
        cpu_.push_back(threadCpuMilliseconds() - cpuBegin);
        wall_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    void report(benchmark::State& state) const {
        if (wall_.empty()) {
            return;
        }
        state.counters["frames"] = static_cast<double>(wall_.size());
        summarise(state, wall_, "");
        summarise(state, cpu_, "cpu_");
    }

    /// Each frame's CPU time, in the order timed.
    const std::vector<double>& cpuMilliseconds() const { return cpu_; }

  private:
    static double threadCpuMilliseconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    static void summarise(benchmark::State& state, std::vector<double> frames,
                          const std::string& prefix) {
        std::sort(frames.begin(), frames.end());
        const auto at = [&](double share) {
            return frames[std::min(
                frames.size() - 1,
                static_cast<std::size_t>(share * static_cast<double>(frames.size())))];
        };
        double total = 0;
        for (const double frame : frames) {
            total += frame;
        }
        state.counters[prefix + "mean_ms"] = total / static_cast<double>(frames.size());
        state.counters[prefix + "p95_ms"] = at(0.95);
        state.counters[prefix + "worst_ms"] = frames.back();
        state.counters[prefix + "over_16ms"] = static_cast<double>(std::count_if(
            frames.begin(), frames.end(), [](double ms) { return ms > 1000.0 / 60; }));
    }

    std::vector<double> wall_;
    std::vector<double> cpu_;
};

}  // namespace riri::bench
