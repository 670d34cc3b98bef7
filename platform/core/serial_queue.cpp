#include "platform/core/serial_queue.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"

namespace platform::core {

namespace {

void runReporting(const Block& block, const std::string& queueName) {
    try {
        block();
    } catch (const std::exception& error) {
        logError(queueName, "a block threw: ", error.what());
    } catch (...) {
        logError(queueName, "a block threw an unknown exception");
    }
}

void nameThisThread(const std::string& name) {
    // Linux limits thread names to 15 characters.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace

struct SerialQueue::Impl {
    explicit Impl(std::string name) : label(std::move(name)) {}

    void loop() {
        threadId.store(std::this_thread::get_id());
        nameThisThread(label);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return closing || !blocks.empty(); });
            if (closing) {
                return;
            }
            Block block = std::move(blocks.front());
            blocks.pop_front();
            lock.unlock();
            runReporting(block, label);
            block = nullptr;  // captures are released before the next block starts
            lock.lock();
        }
    }

    const std::string label;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Block> blocks;
    bool closing = false;
    std::atomic<std::thread::id> threadId{};
    std::thread thread;
};

SerialQueue::SerialQueue(std::string label) : impl_(std::make_shared<Impl>(std::move(label))) {
    // The thread keeps the state alive so that it can finish on its own when the queue is
    // destroyed from one of its blocks.
    impl_->thread = std::thread([state = impl_] { state->loop(); });
}

SerialQueue::~SerialQueue() {
    std::deque<Block> dropped;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->closing = true;
        dropped.swap(impl_->blocks);
    }
    impl_->wake.notify_all();
    dropped.clear();  // outside the lock: captures may enqueue when released
    if (isCurrent()) {
        impl_->thread.detach();
    } else {
        impl_->thread.join();
    }
}

void SerialQueue::async(Block block) {
    if (!block) {
        return;
    }
    // The block may destroy this queue before we return: hold the state ourselves and
    // touch nothing of `this` once the block is in.
    const std::shared_ptr<Impl> impl = impl_;
    {
        std::lock_guard lock(impl->mutex);
        if (impl->closing) {
            return;  // the block is destroyed on return, outside the lock
        }
        impl->blocks.push_back(std::move(block));
    }
    impl->wake.notify_one();
}

void SerialQueue::sync(Block block) {
    if (!block) {
        return;
    }
    if (isCurrent()) {
        block();
        return;
    }
    // A task dropped unrun (the queue is going away) breaks its promise, so the caller
    // gets an error instead of waiting for ever.
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(block));
    std::future<void> done = task->get_future();
    const std::shared_ptr<Impl> impl = impl_;
    {
        std::lock_guard lock(impl->mutex);
        if (!impl->closing) {
            impl->blocks.push_back([task] { (*task)(); });
        }
    }
    impl->wake.notify_one();
    task.reset();
    done.get();
}

bool SerialQueue::isCurrent() const {
    return impl_->threadId.load() == std::this_thread::get_id();
}

const std::string& SerialQueue::label() const {
    return impl_->label;
}

void SerialQueue::drain() {
    if (isCurrent()) {
        return;
    }
    sync([] {});
}

struct ConcurrentQueue::Impl {
    void loop() {
        currentPool = this;
        nameThisThread("global-queue");
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return closing || !blocks.empty(); });
            if (closing) {
                return;
            }
            Block block = std::move(blocks.front());
            blocks.pop_front();
            ++busy;
            lock.unlock();
            runReporting(block, "global queue");
            block = nullptr;
            lock.lock();
            --busy;
            if (busy == 0 && blocks.empty()) {
                idle.notify_all();
            }
        }
    }

    static thread_local const Impl* currentPool;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Block> blocks;
    std::size_t busy = 0;
    bool closing = false;
    std::vector<std::thread> workers;
};

thread_local const ConcurrentQueue::Impl* ConcurrentQueue::Impl::currentPool = nullptr;

ConcurrentQueue& ConcurrentQueue::global() {
    // Never destroyed: blocks may still be running while the process exits.
    alignas(ConcurrentQueue) static unsigned char storage[sizeof(ConcurrentQueue)];
    static ConcurrentQueue* const instance = ::new (storage) ConcurrentQueue();
    return *instance;
}

ConcurrentQueue::ConcurrentQueue() : impl_(std::make_unique<Impl>()) {
    const std::size_t width = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
    for (std::size_t i = 0; i < width; ++i) {
        impl_->workers.emplace_back([state = impl_.get()] { state->loop(); });
    }
}

ConcurrentQueue::~ConcurrentQueue() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->closing = true;
        impl_->blocks.clear();
    }
    impl_->wake.notify_all();
    for (auto& worker : impl_->workers) {
        worker.join();
    }
}

void ConcurrentQueue::async(Block block) {
    if (!block) {
        return;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->blocks.push_back(std::move(block));
    }
    impl_->wake.notify_one();
}

void ConcurrentQueue::drain() {
    if (Impl::currentPool == impl_.get()) {
        throw std::logic_error("ConcurrentQueue::drain called from the queue itself");
    }
    std::unique_lock lock(impl_->mutex);
    impl_->idle.wait(lock, [this] { return impl_->busy == 0 && impl_->blocks.empty(); });
}

std::size_t ConcurrentQueue::width() const {
    return impl_->workers.size();
}

}  // namespace platform::core
