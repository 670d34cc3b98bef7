/*
 * Watches folders with inotify on a thread of its own and hands the files that arrive to a handler
 * on the main queue. The reader polls the inotify descriptor together with an eventfd that the
 * destructor signals to stop it. Events gather under a mutex into one pending Arrivals, and at
 * most one main-queue call is queued at a time to take it. Shared is held by the watch, the thread
 * and any queued call.
 */
#include "platform/core/folder_watch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"

namespace platform::core {

namespace {

// A file counts as arrived when its writer closes it or it is renamed into the folder. IN_ONLYDIR
// makes adding a watch fail on a path that is not a folder.
constexpr std::uint32_t kArrivalMask = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr std::uint32_t kWatchMask = kArrivalMask | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

/// One descriptor, closed with its owner.
class OwnedDescriptor {
  public:
    explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
    ~OwnedDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

}  // namespace

struct FolderWatch::Shared {
    OwnedDescriptor inotify;
    OwnedDescriptor stop;
    std::vector<int> watches;  // watch descriptor per folder
    Handler handler;
    std::thread thread;
    /// Cleared when the watch ends: a call already queued then does nothing.
    std::atomic<bool> alive{true};

    std::mutex mutex;
    Arrivals pending;     // guarded by mutex
    bool queued = false;  // guarded by mutex: a main-queue call will take `pending`

    Shared(int inotifyFd, int stopFd) : inotify(inotifyFd), stop(stopFd) {}
};

std::unique_ptr<FolderWatch> FolderWatch::start(const std::vector<std::string>& folders,
                                                Handler handler) {
    // Both descriptors are non-blocking, so the reader drains inotify until read fails.
    // OwnedDescriptor closes them when Shared goes, on the early returns below too.
    auto shared = std::make_shared<Shared>(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC),
                                           ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!shared->inotify.valid() || !shared->stop.valid()) {
        logWarning("folder watch", "cannot watch folders: ", std::strerror(errno));
        return nullptr;
    }
    for (const auto& folder : folders) {
        const int watch = ::inotify_add_watch(shared->inotify.get(), folder.c_str(), kWatchMask);
        if (watch < 0) {
            logWarning("folder watch", "cannot watch ", folder, ": ", std::strerror(errno));
            return nullptr;
        }
        shared->watches.push_back(watch);
    }
    shared->handler = std::move(handler);
    // There is one name list per folder, indexed like watches, so names[i] belongs to folders[i].
    shared->pending.names.resize(folders.size());
    std::unique_ptr<FolderWatch> watch(new FolderWatch());
    watch->shared_ = shared;
    shared->thread = std::thread([shared] { readEvents(shared); });
    return watch;
}

FolderWatch::~FolderWatch() {
    // This flag is cleared before the thread is woken, so a queued call that runs afterwards skips
    // the handler. The eventfd write wakes poll, and join waits for the reader to return.
    shared_->alive = false;
    const std::uint64_t one = 1;
    (void)!::write(shared_->stop.get(), &one, sizeof one);
    if (shared_->thread.joinable()) {
        shared_->thread.join();
    }
}

void FolderWatch::readEvents(const std::shared_ptr<Shared>& shared) {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        pollfd fds[2] = {{shared->inotify.get(), POLLIN, 0}, {shared->stop.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            logWarning("folder watch", "stopped: ", std::strerror(errno));
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        bool news = false;
        for (;;) {
            const auto length = ::read(shared->inotify.get(), buffer, sizeof buffer);
            if (length <= 0) {
                break;
            }
            std::lock_guard lock(shared->mutex);
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                // Each record is a header plus len bytes of padded name, and the next record
                // starts right after them.
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & IN_Q_OVERFLOW) != 0) {
                    shared->pending.overflowed = news = true;
                    continue;
                }
                if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
                    shared->pending.lost = news = true;
                    continue;
                }
                if ((event->mask & kArrivalMask) == 0 || event->len == 0 ||
                    (event->mask & IN_ISDIR) != 0) {
                    continue;
                }
                // The watch descriptor maps back to its folder's position. For example, an event
                // on watches[1] adds its name to names[1].
                for (std::size_t i = 0; i < shared->watches.size(); ++i) {
                    if (shared->watches[i] == event->wd) {
                        shared->pending.names[i].emplace_back(event->name);
                        news = true;
                    }
                }
            }
        }
        if (!news) {
            continue;
        }
        std::lock_guard lock(shared->mutex);
        // A call is already queued and will take what was just added, so one call covers many
        // bursts.
        if (shared->queued) {
            continue;
        }
        shared->queued = true;
        MainQueue::shared().async([shared] {
            Arrivals arrivals;
            {
                std::lock_guard taken(shared->mutex);
                // Pending is moved out and reset under the lock. Later arrivals wait for the next
                // call, which the reader queues once queued is false again.
                arrivals = std::move(shared->pending);
                shared->pending = {};
                shared->pending.names.resize(shared->watches.size());
                shared->queued = false;
            }
            if (shared->alive) {
                shared->handler(std::move(arrivals));
            }
        });
    }
}

}  // namespace platform::core
