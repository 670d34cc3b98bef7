#pragma once

#include <sys/resource.h>

#include <csignal>

namespace riri::testing {

/// While it lives, every write of this process into a regular file fails (EFBIG), as on a
/// full disk: the file-size limit drops to 0. Pipes and sockets are not affected, so the
/// backend stand-in and the test's output go on working.
class RefusedFileWrites {
  public:
    RefusedFileWrites() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the failed write returns instead
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~RefusedFileWrites() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    RefusedFileWrites(const RefusedFileWrites&) = delete;
    RefusedFileWrites& operator=(const RefusedFileWrites&) = delete;

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace riri::testing
