#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::core {

/// Tells the main queue when files arrive in a few folders, and costs nothing in between:
/// the kernel's inotify, read on a thread of its own. A file arrives when it is moved in or
/// closed after writing (so a half-written file is never reported). Arrivals that come while
/// the main queue is busy are gathered into one call. The watch ends when this goes; no call
/// comes after that.
class FolderWatch {
  public:
    /// What arrived since the last call.
    struct Arrivals {
        /// Per watched folder (in the order given), the names of the files that arrived.
        std::vector<std::vector<std::string>> names;
        /// Some news was lost (the kernel's queue overflowed): look at the folders afresh.
        bool overflowed = false;
        /// A folder was removed or moved away and is no longer watched.
        bool lost = false;
    };
    using Handler = std::function<void(Arrivals)>;

    /// Starts watching; none (with a warning logged) when the folders cannot be watched.
    static std::unique_ptr<FolderWatch> start(const std::vector<std::string>& folders,
                                              Handler handler);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

  private:
    struct Shared;
    FolderWatch() = default;
    static void readEvents(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

}  // namespace platform::core
