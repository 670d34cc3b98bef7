#include "platform/core/warm_heap.hpp"

#include <malloc.h>

namespace platform::core {

namespace {

/// Blocks up to this size come from the heap (glibc's largest threshold), and so are reused.
constexpr int kLargestHeapBlock = 32 << 20;
/// Free memory at the heap's top up to this size stays with the process.
constexpr int kKeptHeapTop = 256 << 20;

}  // namespace

void keepTouchedMemory() {
    ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, kKeptHeapTop);
}

}  // namespace platform::core
