#pragma once

namespace platform::core {

/// True on the main queue's thread: the one that runs (or last ran) the queue, or adopted it;
/// before that, the thread that first asked. One cached id compared with the caller's.
bool isMainQueueThread();
/// Makes the calling thread the main queue's thread (MainQueue::run and adoptCurrentThread).
void adoptMainQueueThread();

/// For its lifetime, the calling thread builds a view tree that no other thread ever sees (a
/// map snapshot's map view): main-queue-only members may run on it for that tree.
class PrivateViewTree {
  public:
    PrivateViewTree();
    ~PrivateViewTree();
    PrivateViewTree(const PrivateViewTree&) = delete;
    PrivateViewTree& operator=(const PrivateViewTree&) = delete;
};
/// The main queue's thread, or a thread inside a PrivateViewTree.
bool mayRunMainQueueMembers();

/// Reports the function that broke the main-queue rule and aborts the process.
[[noreturn]] void mainQueueRuleBroken(const char* function, const char* file, int line);

// The caller's place comes from the macro below: the fuzz builds' clang has no
// std::source_location.
inline void checkMainQueue(const char* function, const char* file, int line) {
    if (!mayRunMainQueueMembers()) {
        mainQueueRuleBroken(function, file, line);
    }
}

}  // namespace platform::core

#ifndef RIRI_THREAD_CHECKS
#define RIRI_THREAD_CHECKS 1
#endif

/// Checks at the entry of a main-queue-only member that it runs on the main queue's thread.
/// On unless the build turns RIRI_THREAD_CHECKS off: NDEBUG builds check too, since a view
/// touched from a network thread is a race whatever the build type.
#if RIRI_THREAD_CHECKS
#define RIRI_CHECK_MAIN_QUEUE() \
    ::platform::core::checkMainQueue(__PRETTY_FUNCTION__, __FILE__, __LINE__)
#else
#define RIRI_CHECK_MAIN_QUEUE() static_cast<void>(0)
#endif
