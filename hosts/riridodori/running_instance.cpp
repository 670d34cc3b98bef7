#include "hosts/riridodori/running_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace riri::host {

RunningInstance::RunningInstance(const std::string& inboxFolder) {
    // Close-on-exec: a child (the desktop's opener) must not keep the lock after the
    // application ends.
    fd_ = ::open((inboxFolder + "/.running").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                 0600);
    if (fd_ < 0) {
        return;
    }
    int locked = 0;
    while ((locked = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked == 0) {
        claim_ = Claim::ours;
        return;
    }
    claim_ = errno == EWOULDBLOCK ? Claim::elsewhere : Claim::unavailable;
    ::close(fd_);
    fd_ = -1;
}

RunningInstance::~RunningInstance() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace riri::host
