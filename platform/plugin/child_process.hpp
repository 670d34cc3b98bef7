#pragma once

// What the two ways of running a plug-in apart share: the pipes to the child, its start,
// its limits and how its end reads as an outcome.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plugin/plugin_abi.h"
#include "platform/plugin/plugin_process.hpp"

namespace platform::plugin::detail {

/// The child writes its reply here, apart from stdout, which the plug-in may use itself.
inline constexpr int kReplyDescriptor = 3;

/// Exit statuses of a child.
inline constexpr int kExitReplied = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUnloadable = 3;

/// One file descriptor, closed with its owner.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

/// The host's ends of a started child's pipes.
struct ChildPipes {
    Descriptor input;        ///< the child's stdin
    Descriptor reply;        ///< the child's kReplyDescriptor
    Descriptor diagnostics;  ///< the child's stdout and stderr
};

/// The child's ends of its pipes, apart from the host's.
struct ChildEnds {
    Descriptor input;        ///< becomes its stdin
    Descriptor reply;        ///< becomes its kReplyDescriptor
    Descriptor diagnostics;  ///< becomes its stdout and stderr
};

/// Makes the pipes between a host and a child; false when the system has none to give.
bool makeChildPipes(ChildPipes& pipes, ChildEnds& ends);

/// Starts the worker executable (workerExecutablePath()) with `arguments` (after argv[0]),
/// its stdin, stdout and stderr and kReplyDescriptor on pipes, and limits its address space
/// to `addressSpace` bytes (0: none). A child that may outlive the host (`detached`) inherits none
/// of the host's other descriptors, so that it holds no pipe of whoever started the host. The
/// child's id, or -1 with the reason in `error`.
pid_t startWorker(const std::vector<std::string>& arguments, std::uint64_t addressSpace,
                  ChildPipes& pipes, std::string& error, bool detached = false);

/// The running executable's path; empty when it cannot be read.
std::string executablePath();

/// Makes `path` the worker executable of this process's calls.
void chooseWorkerExecutable(std::string path);

/// The executable that runs plug-ins' calls: the one a host chose
/// (PluginProcess::useWorkerExecutable), else the running one.
std::string workerExecutablePath();

bool writeAll(int fd, const char* data, std::size_t size);

/// Keeps what the child writes to stdout and stderr up to the cap; the rest is drained and
/// dropped, with one note, so a chatty child cannot fill the host's memory.
void keepDiagnostics(std::string& sink, const char* bytes, std::size_t count);

/// Sets the outcome, exit status and signal of a child that ended with `status` (waitpid's).
void settleEnd(int status, PluginCallResult& result);

/// Loads the plug-in at `libraryPath` in this process and checks its ABI version; null, with
/// the reason logged, when it cannot be used.
const RiriPluginInterface* loadPlugin(const std::string& libraryPath);

/// Whether this build limits a child's address space (not under sanitizers).
bool limitsAddressSpace();

}  // namespace platform::plugin::detail
