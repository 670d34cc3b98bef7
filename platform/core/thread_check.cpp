/*
 * Tells whether the calling thread may run main-queue-only members. Two pieces of state decide it:
 * one process-wide thread id, and a per-thread count of live PrivateViewTree objects.
 */
#include "platform/core/thread_check.hpp"

#include <atomic>
#include <string>
#include <thread>

#include "platform/core/fatal_error.hpp"

namespace platform::core {

namespace {

// The first caller's thread becomes the main queue's thread until adoptMainQueueThread stores
// another id.
std::atomic<std::thread::id>& mainQueueThread() {
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}

// This is a count rather than a flag, so nested PrivateViewTree objects keep the permission until
// the outermost one is destroyed.
thread_local int privateViewTrees = 0;

}  // namespace

PrivateViewTree::PrivateViewTree() {
    ++privateViewTrees;
}

PrivateViewTree::~PrivateViewTree() {
    --privateViewTrees;
}

bool mayRunMainQueueMembers() {
    return privateViewTrees > 0 || isMainQueueThread();
}

bool isMainQueueThread() {
    return mainQueueThread().load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void adoptMainQueueThread() {
    mainQueueThread().store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void mainQueueRuleBroken(const char* function, const char* file, int line) {
    fatalError(std::string(function) + " runs only on the main queue (" + file + ":" +
               std::to_string(line) + ")");
}

}  // namespace platform::core
