#pragma once

#include <cstddef>
#include <memory>

namespace platform::core {

/// Faults in memory of the main thread's heap a share at a time, at turns of the main queue,
/// then hands it back to the heap, which keeps it while keepTouchedMemory() is in force: the
/// main thread's next large piece of work (a screen that places tens of thousands of markers)
/// finds its pages in place. In a virtual machine a page fault costs some 10 µs, and the
/// first such screen spent half its wait in them. Main queue only; let go, it frees what it
/// holds at once.
class HeapWarmup {
  public:
    /// Memory faulted in at one turn: some 5 ms of faults, so a frame beside it stays short.
    static constexpr std::size_t kBytesPerTurn = 2 << 20;
    /// The pause between two turns, so that frames come between them.
    static constexpr double kSecondsBetweenTurns = 0.02;

    explicit HeapWarmup(std::size_t bytes);
    ~HeapWarmup();
    HeapWarmup(const HeapWarmup&) = delete;
    HeapWarmup& operator=(const HeapWarmup&) = delete;

    /// Whether every page was touched and the memory handed back.
    bool done() const;

  private:
    struct State;
    /// The next share, at a later turn.
    static void scheduleStep(const std::weak_ptr<State>& weak);

    std::shared_ptr<State> state_;
};

}  // namespace platform::core
