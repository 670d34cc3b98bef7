#pragma once

#include <cstddef>

namespace riri::test {

/// The process's resident memory in bytes (/proc/self/statm), 0 when it cannot be read.
std::size_t residentBytes();

/// The part of it that is anonymous memory (RssAnon of /proc/self/status: heaps, stacks,
/// mapped blocks), without the pages of program and library files; 0 when it cannot be read.
std::size_t anonymousResidentBytes();

/// True in builds whose allocator keeps freed memory on purpose (AddressSanitizer's
/// quarantine), where resident memory does not follow what the code releases.
constexpr bool allocatorKeepsFreedMemory() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace riri::test
