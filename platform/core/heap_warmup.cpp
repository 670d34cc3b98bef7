#include "platform/core/heap_warmup.hpp"

#include <unistd.h>

#include <algorithm>

#include "platform/core/main_queue.hpp"
#include "platform/core/thread_check.hpp"

namespace platform::core {

struct HeapWarmup::State {
    std::unique_ptr<char[]> block;
    std::size_t size = 0;
    std::size_t touched = 0;
    DelayedCall next;

    /// Touches the next share; frees the whole once every page was touched.
    void step() {
        static const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t end = std::min(size, touched + kBytesPerTurn);
        // Written through volatile: a store the compiler may drop would fault nothing in.
        volatile char* const pages = block.get();
        for (; touched < end; touched += pageSize) {
            pages[touched] = 0;
        }
        if (touched >= size) {
            block.reset();
        }
    }
};

HeapWarmup::HeapWarmup(std::size_t bytes) : state_(std::make_shared<State>()) {
    RIRI_CHECK_MAIN_QUEUE();
    if (bytes == 0) {
        return;
    }
    // Left unwritten: the allocation itself faults nothing in.
    state_->block = std::make_unique_for_overwrite<char[]>(bytes);
    state_->size = bytes;
    scheduleStep(state_);
}

HeapWarmup::~HeapWarmup() {
    state_->next.cancel();
}

bool HeapWarmup::done() const {
    return !state_->block;
}

void HeapWarmup::scheduleStep(const std::weak_ptr<State>& weak) {
    auto state = weak.lock();
    if (!state || !state->block) {
        return;
    }
    state->next = MainQueue::shared().asyncAfter(HeapWarmup::kSecondsBetweenTurns, [weak] {
        if (auto held = weak.lock()) {
            held->step();
            scheduleStep(weak);
        }
    });
}

}  // namespace platform::core
